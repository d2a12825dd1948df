// A message with one button, "OK"; without a text of its own it says "PRESS_OK_TO".
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CZDialog.h"

class CGDController::CZDialogOk : public CQW_GDController::CZDialog {
public:
    void OnEnter() override;
};
