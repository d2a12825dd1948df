// What the boot screens share: each ends by queueing one named transition on its own
// movie, and only while the movie has none waiting, so repeated frames and repeated
// input never stack requests; and each switches the menu music.
#pragma once

class CQW_ZFlashFile;

namespace BootScreens {

// An accepted transition of the movie waits to be carried out.
bool HasPendingTransition(const CQW_ZFlashFile* movie);
// Queues name at the views' high priority unless one is waiting.
void QueueOnce(CQW_ZFlashFile* movie, const char* name);
// The jukebox's usage (-1: every stream stops); nothing without an audio manager.
void SetMusicUsage(int usage);

}  // namespace BootScreens
