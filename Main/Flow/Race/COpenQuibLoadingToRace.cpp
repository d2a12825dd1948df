/*
 * Chooses the movie and stops the race before the screen is opened.
 */
#include "Main/Flow/Race/COpenQuibLoadingToRace.h"

void CGDController::COpenQuibLoadingToRace::OnEnter() {
    m_pszMovie = CDUX_GameModel::GetRandomLoadingScreen();
    if (CGDController* controller = Of(this)) controller->SetRaceRunState(eRR_Stopped);
    OpenMovie();
}
