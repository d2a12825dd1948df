// Shows the next frame of its timeline, unless it stands on its last frame.
#pragma once
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionNextFrame : public CQW_ZAction {
public:
    explicit CQW_ZActionNextFrame(CQW_ZBinSpriteBookMark* timeline = nullptr) : CQW_ZAction(timeline) {}
    int DoAction(CQW_ZFlashFile* movie) override;
};
