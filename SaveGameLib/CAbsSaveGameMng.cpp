/*
 * Shares one manager by counting references: GetManager makes it when there is none and adds one,
 * Release takes one off and destroys it with the last, so every successful GetManager needs one
 * Release.
 */
#include "SaveGameLib/CAbsSaveGameMng.h"

#include "Core/NoxNew.h"
#include "SaveGameLib/CQW_WIISaveGameMng.h"

CAbsSaveGameMng* CAbsSaveGameMng::ms_poMng = nullptr;
int CAbsSaveGameMng::m_iRef = 0;

CAbsSaveGameMng::~CAbsSaveGameMng() {}

CAbsSaveGameMng* CAbsSaveGameMng::GetManager() {
    if (!ms_poMng) {
        CQW_WIISaveGameMng* manager = NOX_NEW CQW_WIISaveGameMng();
        if (!manager) return nullptr;
        ms_poMng = manager;
        m_iRef = 0;
        manager->Init();
    }
    ++m_iRef;
    return ms_poMng;
}

void CAbsSaveGameMng::Release() {
    // The test sees the count before it drops: 2 becomes 1 and returns, 1 goes on to destroy.
    if (m_iRef-- > 1) return;
    CAbsSaveGameMng* manager = ms_poMng;
    ms_poMng = nullptr;
    m_iRef = 0;
    NOX::NOX_SAFE_DELETE(manager);
}
