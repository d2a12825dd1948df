/*
 * Passes a stop-sounds action on to the movie, and returns 1 even without one.
 */
#include "QuibPlayer/CQW_ZActionStopSounds.h"

#include "QuibPlayer/CQW_ZFlashFile.h"

int CQW_ZActionStopSounds::DoAction(CQW_ZFlashFile* movie) {
    if (movie) movie->StopSounds();
    return 1;
}
