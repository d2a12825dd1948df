// Stops every sound of the movie, whatever timeline the action stands in. Made with the
// engine allocator, not in the action pool.
#pragma once
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionStopSounds : public CQW_ZAction {
public:
    explicit CQW_ZActionStopSounds(CQW_ZBinSpriteBookMark* timeline = nullptr) : CQW_ZAction(timeline) {}
    int DoAction(CQW_ZFlashFile* movie) override;
};
