/*
 * Jumps to the current frame plus one, so at frame 3 of 10 it shows 4.
 */
#include "QuibPlayer/Views/CQW_ZActionNextFrame.h"

int CQW_ZActionNextFrame::DoAction(CQW_ZFlashFile* movie) {
    const int frame = TimelineFrame(movie);
    if (frame < TimelineFrameCount(movie)) JumpAndShow(movie, static_cast<unsigned int>(frame + 1), FrameStep(movie));
    return 1;
}
