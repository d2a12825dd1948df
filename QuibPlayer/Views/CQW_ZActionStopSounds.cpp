/*
 * Hands the request to the movie; without one it still answers 1.
 */
#include "QuibPlayer/Views/CQW_ZActionStopSounds.h"

#include "QuibPlayer/Player/CQW_ZFlashFile.h"

int CQW_ZActionStopSounds::DoAction(CQW_ZFlashFile* movie) {
    if (movie) movie->StopSounds();
    return 1;
}
