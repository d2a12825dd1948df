/*
 * Makes s_poRace a second name for the running race's own pointer, so storing or clearing either
 * changes both, and passes non-null placed objects on by name.
 */
#include "Main/Overlay/CQW_RaceView.h"

#include "GameLib/Race/CQW_RunningRace.h"
#include "Main/App/IQW_App.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CAbsRace*& CQW_RaceView::s_poRace = CQW_RunningRace::s_poRace;

void CQW_RaceView::RegisterObj(CQW_ZPlacedObj* obj) {
    if (obj) RegisterObj(obj, obj->GetName());
}

void CQW_RaceView::RegisterObj(CQW_ZCallbackObj*, const char*) {}

CDUX_GameModel* CQW_RaceView::GetGameModel() {
    return IQW_App::s_poApp ? IQW_App::s_poApp->GetGameModel() : nullptr;
}
