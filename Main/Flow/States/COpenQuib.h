// A menu movie opened from its file for as long as the state (or one below it) is
// active. With the open event set it posts "QUIBOPEN" once the movie is open, which the
// graphs send into a child (a tip), so the movie stays up under the child.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"
#include "Platform/Types.h"

class CQW_GDController::COpenQuib : public CFSMState {
public:
    void OnEnter() override;
    void OnExit() override;
    // Whether the movie draws its own background rectangle.
    virtual void SetBackgroundVisible(bool visible) { m_bBackgroundVisible = visible; }
    // Kept for the builders; nothing reads it.
    virtual void SetCaching(bool caching) { m_bCaching = caching; }

    u32 m_uiHandle = 0;
    const char* m_pszMovie = nullptr;  // not owned: the builder's literal
    bool m_bBackgroundVisible = true;
    bool m_bCaching = true;
    bool m_bOpenEvent = false;

protected:
    // Opens the movie and sets its background painting; a movie that did not open is
    // logged and the state goes on without one.
    void OpenMovie();
};
