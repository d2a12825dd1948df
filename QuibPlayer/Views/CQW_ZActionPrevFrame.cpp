/*
 * Jumps to the current frame minus one; at frame 0 nothing moves.
 */
#include "QuibPlayer/Views/CQW_ZActionPrevFrame.h"

int CQW_ZActionPrevFrame::DoAction(CQW_ZFlashFile* movie) {
    const int frame = TimelineFrame(movie);
    if (frame > 0) JumpAndShow(movie, static_cast<unsigned int>(frame - 1), FrameStep(movie));
    return 1;
}
