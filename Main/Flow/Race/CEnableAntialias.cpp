/*
 * Applies the settings' configuration changes when a model and its settings exist, then posts
 * "PROCEED" either way.
 */
#include "Main/Flow/Race/CEnableAntialias.h"

#include "Main/Flow/Race/RaceFlow.h"
#include "Main/Model/CDUXSettings.h"

void CGDController::CEnableAntialias::OnEnter() {
    CDUX_GameModel* model = RaceFlow::ModelOf(this);
    if (CDUXSettings* settings = model ? model->GetSettings() : nullptr) settings->ApplyCfgChanges();
    Post(this, "PROCEED");
}
