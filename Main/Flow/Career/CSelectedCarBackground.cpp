/*
 * Shows the career driver's car in the menu scene, and provides a second background that hides
 * that preview while active. Entry runs the base background first, then sets camera, fades and
 * rotation, and last selects the car and its paintwork. Both states share the one preview owned by
 * the background manager and skip their work on it when there is no manager.
 */
#include "Main/Flow/Career/CSelectedCarBackground.h"

#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

namespace {

CQW_BackgroundCarModel* Preview() {
    CQW_BackgroundMng* manager = CQW_GDController::BackgroundMng();
    return manager ? &manager->GetCarModelMng() : nullptr;
}

}  // namespace

int CGDController::CSelectedCarBackground::Paintwork(CQW_RPG_System& career) {
    const CQW_RPG_Driver* driver = career.GetPlayerDriver();
    if (driver && driver->GetTeam()) return driver->GetTeam()->iPaintwork;
    const CQW_RPG_DUX_Teams& teams = *career.GetTeams();
    const CQW_RPG_Team* rookie = nullptr;
    for (int i = 0; i < teams.GetNOfTeams(); ++i) {
        const CQW_RPG_Team* team = teams.GetTeam(i);
        // The lowest id wins whatever the list order: with Rookie ids 3 and then 1, team 3 is
        // taken first and replaced by team 1.
        if (team && team->iSeason == 0 && (!rookie || team->iId < rookie->iId)) rookie = team;
    }
    return rookie ? rookie->iPaintwork : 0;
}

// With a size ratio of 1.5 on both axes, 457 becomes 685.5 and is cut to 685, and 100 becomes 150.
void CGDController::CSelectedCarBackground::BrandCenter(int* x, int* y) {
    *x = static_cast<int>(static_cast<float>(kBrandX) * CQW_ZPlayerCfg::s_vSizeRatio.x);
    *y = static_cast<int>(static_cast<float>(kBrandY) * CQW_ZPlayerCfg::s_vSizeRatio.y);
}

void CGDController::CSelectedCarBackground::OnEnter() {
    CBackground::OnEnter();
    CQW_BackgroundCarModel* car = Preview();
    CGDController* controller = Of(this);
    if (!car || !controller) return;
    car->SetCamera(kCamera);
    car->Enable3DCarFade(true, true, kFadeTime);
    car->Enable3DCarRotation(0, kRotationSpeed);
    car->EnableBrandFade(true, true, kFadeTime);
    int x = 0, y = 0;
    BrandCenter(&x, &y);
    car->SetBrandCenter(x, y);
    CQW_RPG_System& career = *controller->GetGameModel()->GetRPGSystem();
    const int paintwork = Paintwork(career);
    car->ChangeSelection(career.GetDynastyMode()->GetCurEquipedCarId(), true, paintwork);
    car->ChangeSelectionColor(paintwork, 0);
}

void CGDController::CHideSelectedCarBackground::OnEnter() {
    CBackground::OnEnter();
    if (CQW_BackgroundCarModel* car = Preview()) ++car->iHideCount;
}

// Takes back exactly one entry, so enter and exit have to stay paired or the count never returns
// to its old value.
void CGDController::CHideSelectedCarBackground::OnExit() {
    CBackground::OnExit();
    if (CQW_BackgroundCarModel* car = Preview()) --car->iHideCount;
}
