// Preloads the menus for every state below it: the menu album, a save-manager
// reference, the menu files, pages and graphics libraries of three lists, the career's
// gear and award textures, and the menu player's extra pools. All but the album is given
// back on exit. Posts "PROCEED".
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"
#include "Main/FrontEnd/CQW_QuibPreloader.h"

class CAbsSaveGameMng;

class CQW_GDController::CQibMenuPreload : public CFSMState {
public:
    // A machine torn down while the menus are up (the game closed on a menu) never
    // leaves this state: the save manager's reference goes back here instead.
    ~CQibMenuPreload() override;
    void OnEnter() override;
    void OnExit() override;

    CQW_QuibPreloader m_oPreloader;  // its destructor empties the three lists
    const char* m_pszFilesList = nullptr;
    const char* m_pszPagesList = nullptr;
    const char* m_pszTexturesList = nullptr;
    bool m_bHoldSaveManager = false;
    CAbsSaveGameMng* m_poSaveManager = nullptr;
};
