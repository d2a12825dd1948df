// Plays its timeline: clears the timeline's stopped flag.
#pragma once
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionPlay : public CQW_ZAction {
public:
    explicit CQW_ZActionPlay(CQW_ZBinSpriteBookMark* timeline = nullptr) : CQW_ZAction(timeline) {}
    // Nothing when the next action follows on the same timeline.
    int DoAction(CQW_ZFlashFile* movie) override;
};
