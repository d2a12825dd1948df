// A movie started from the copy a COpenQuibMFiles above holds in memory, closed on exit
// (when the player still has it). Posts nothing.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"
#include "Platform/Types.h"

class CQW_GDController::COpenQuibM : public CFSMState {
public:
    void OnEnter() override;
    void OnExit() override;
    virtual void SetBackgroundVisible(bool visible) { m_bBackgroundVisible = visible; }

    u32 m_uiHandle = 0;
    const char* m_pszMovie = nullptr;  // not owned
    bool m_bBackgroundVisible = true;
};
