// The application's start-up steps that set up a library each: audio, the menu action
// maps and the menu movie player.
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "Main/App/CQW_App.h"
#include "Main/App/QuibPlayerSettings.h"
#include "Main/Flow/CGDController.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Platform/OS/OS.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "TonalLib/CQW_AudioManager.h"

void CQW_App::InitAudio() { CQW_AudioManager::InitManager(g_pEngine, false, false); }

void CQW_App::InitInput() {
    m_poInputManager = g_pEngine ? g_pEngine->GetInputManager() : nullptr;
    if (!m_poInputManager) return;
    // Both players get the menu map, whether or not their remote is connected yet.
    m_poInputManager->LoadActionMap(kMenuScriptFile, kMenuScriptName, 0, 0);
    m_poInputManager->LoadActionMap(kMenuScriptFile, kMenuScriptName, 1, 1);
    // On this host a player may hold a game controller instead: the GameCube port of the
    // player's number reads the same map beside the remote's (the menus find the
    // remote's, which answers for both).
    for (int player = 0; player < 2; ++player)
        m_poInputManager->LoadActionMap(kMenuScriptFile, kMenuScriptName, NOX::CWIIInputManager::kRemotes + player,
                                        player);
}

void CQW_App::InitQuibPlayer() {
    NOX::SEngineParams params;
    if (!g_pEngine || g_pEngine->GetEngineParameters(&params) != 1)
        NOX::CLog::OnConsole("CQW_App: no display parameters, the menus have no screen size\n");
    QuibPlayerSettings::SetScreenGeometry(static_cast<float>(params.uiWidth), static_cast<float>(params.uiHeight));
    CQW_ZPlayerCfg::LoadOptions("Data\\ZOptions.xml");
    // After the options, so that these win over the file.
    QuibPlayerSettings::SetFrontEndPools();

    m_poQuibPlayer = NOX_NEW CQW_ZPlayer(g_pEngine);
    if (!m_poQuibPlayer)
        OSPanic(__FILE__, __LINE__, "CQW_App: no memory for the menu player, the game cannot start");
    m_poQuibPlayer->SetStateMachine(m_poController);
    m_poQuibPlayer->GetInputMng().SetVirtualPad(m_poVirtualPad);
    m_poQuibPlayer->AttachCBView(&ZMainCallback);

    m_poQuibPlayer->GetSndMng().LoadStdLibrary("Sfx\\Common.xml", false);
    m_poQuibPlayer->GetSndMng().LoadFileList("Sfx\\List.xml");
    m_poQuibPlayer->GetTxtMng().LoadCommonLibrary("Common.lib");
    m_poQuibPlayer->GetTxtMng().LoadFileList("GfxPak\\Common.xml");
    m_poQuibPlayer->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
    m_poQuibPlayer->GetTextMng().LoadDictionary("Menu\\Text\\CommonExtra.xml");
    m_poQuibPlayer->GetInputMng().SetEnabledOnlyDefPad(0);
}
