// The offer of a new season: the text of key "NEW_SEASON" at the row of the current
// season type, button 1 (keep the old season) row 3, button 2 (start the new one) row 4.
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CZDialog.h"

class CGDController::CZDialogNewSeason : public CQW_GDController::CZDialog {
public:
    static constexpr const char* kKey = "NEW_SEASON";

    void OnEnter() override;
};
