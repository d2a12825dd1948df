/*
 * Gives the boot screens null-tolerant access to a movie's transition queue and to the jukebox:
 * where a link of the chain is missing, the call does nothing or answers false.
 */
#include "Main/Screens/Boot/BootSupport.h"

#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

namespace BootScreens {

bool HasPendingTransition(const CQW_ZFlashFile* movie) {
    const CQW_ZTransitionMng* transitions = movie ? movie->GetTransitionMng() : nullptr;
    return transitions && transitions->GetAcceptedCount() > 0;
}

void QueueOnce(CQW_ZFlashFile* movie, const char* name) {
    CQW_ZTransitionMng* transitions = movie ? movie->GetTransitionMng() : nullptr;
    // The waiting request wins: a second name is dropped, not queued behind it, so callers may ask
    // again every frame.
    if (!transitions || transitions->GetAcceptedCount() > 0) return;
    transitions->AddTransition(name, CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
}

void SetMusicUsage(int usage) {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_JukeBox* jukebox = audio ? audio->GetJukeBox() : nullptr) jukebox->SetUsage(usage);
}

}  // namespace BootScreens
