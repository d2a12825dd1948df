// Shows the frame before the one its timeline stands on (a replay from the timeline's
// start), unless it stands before its first frame.
#pragma once
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionPrevFrame : public CQW_ZAction {
public:
    explicit CQW_ZActionPrevFrame(CQW_ZBinSpriteBookMark* timeline = nullptr) : CQW_ZAction(timeline) {}
    int DoAction(CQW_ZFlashFile* movie) override;
};
