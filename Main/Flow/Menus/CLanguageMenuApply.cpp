#include "Main/Flow/Menus/CLanguageMenuApply.h"

#include "Main/Model/CDUXSettings.h"

void CGDController::CLanguageMenuApply::OnEnter() {
    Post(this, "PROCEED");
    CGDController* controller = Of(this);
    CDUXSettings* settings = controller ? controller->GetGameModel()->GetSettings() : nullptr;
    if (!settings) return;
    settings->ChangeLanguage();
    // Taking the record for writing also takes the snapshot: the language screen that
    // compared with it is closed by now.
    settings->GetGameOptionsCfg()->bGameOptionsChanged = 1;
}
