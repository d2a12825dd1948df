// A tip shown once: text "TIP_DIALOG" row index with an "OK" button, marked as shown in
// the game model when it is left. A tip already shown posts "PROCEED" and opens nothing;
// so does tip 5 while the driver is at level 1, without marking it, so that it comes up
// once the driver has gone further.
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CZDialog.h"

class CGDController::CZTipDialog : public CQW_GDController::CZDialog {
public:
    void OnEnter() override;
    void OnExit() override;

    int m_iTipIndex = -1;

private:
    // Tip 5 waits while the driver is at level 1.
    bool IsHeldBack() const;
};
