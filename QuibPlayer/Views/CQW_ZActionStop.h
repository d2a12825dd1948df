// Stops its timeline: the timeline shows the same frame until something plays it again.
#pragma once
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionStop : public CQW_ZAction {
public:
    explicit CQW_ZActionStop(CQW_ZBinSpriteBookMark* timeline = nullptr) : CQW_ZAction(timeline) {}
    int DoAction(CQW_ZFlashFile* movie) override;
};
