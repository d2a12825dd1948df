// A question answered "NO" ("BTN_CHOICE1") or "YES" ("BTN_CHOICE2").
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CZDialog.h"

class CGDController::CZDialogNoYes : public CQW_GDController::CZDialog {
public:
    void OnEnter() override;
};
