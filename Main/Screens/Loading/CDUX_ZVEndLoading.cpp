/*
 * Opens and closes through the base view, adding the jukebox usage after opening and a reset of
 * the shared positions before closing.
 */
#include "Main/Screens/Loading/CDUX_ZVEndLoading.h"

#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

float CDUX_ZVEndLoading::s_fContinueBtnXPos = -1.0f;
float CDUX_ZVEndLoading::s_fContinueBtnYPos = -1.0f;
float CDUX_ZVEndLoading::s_fWhiteBoxXPos = -1.0f;
float CDUX_ZVEndLoading::s_fWhiteBoxYPos = -1.0f;

namespace {
constexpr int32_t kMenuUsage = 0;
}

CDUX_ZVEndLoading::CDUX_ZVEndLoading(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {}

void CDUX_ZVEndLoading::InitWindow() {
    CDUX_ZView::InitWindow();
    // With no manager or jukebox the usage is skipped and the view still opens.
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) {
        if (CQW_JukeBox* jukebox = audio->GetJukeBox()) jukebox->SetUsage(kMenuUsage);
    }
}

void CDUX_ZVEndLoading::UninitWindow() {
    // The statics outlive the view, so stale positions would otherwise remain for the next one.
    s_fContinueBtnXPos = s_fContinueBtnYPos = -1.0f;
    s_fWhiteBoxXPos = s_fWhiteBoxYPos = -1.0f;
    CDUX_ZView::UninitWindow();
}
