#include "tools/samplerace/CSampleMenuView.h"

#include <strings.h>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "Main/App/QuibPlayerSettings.h"
#include "Main/Overlay/CQW_PadDisconnectedAddOn.h"
#include "Main/Overlay/OverprintCallback.h"
#include "Platform/Host/RunLimit.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZView.h"

const char* const CSampleMenuView::MENU_MOVIE = "Menu\\sample_menu.vxf";
const char* const CSampleMenuView::OPTIONS_FILE = "Data\\ZOptions.xml";
const char* const CSampleMenuView::MENU_MAP_FILE = "Data\\QuibMenuScript.tml";
const char* const CSampleMenuView::STD_SOUND_LIBRARY = "Sfx\\Common.xml";
const char* const CSampleMenuView::SOUND_LIST = "Sfx\\List.xml";
const char* const CSampleMenuView::COMMON_GRAPHICS_LIBRARY = "Common.lib";
const char* const CSampleMenuView::GRAPHICS_LIST = "GfxPak\\Common.xml";
const char* const CSampleMenuView::COMMON_TEXTS = "Menu\\Text\\Common.xml";
const char* const CSampleMenuView::COMMON_EXTRA_TEXTS = "Menu\\Text\\CommonExtra.xml";

namespace {

// The view of every movie the launcher starts: the default behaviour, and a log line
// for each transition that goes on to the flow.
class CSampleMenuScreen : public CQW_ZView {
public:
    // The menus lie over everything the race's movies show (their layers are 0 to 3, the
    // race main movie's fade on 2): the launcher's race runs behind its menu from the
    // start, and what belongs to the race must not cover the menu. The top layer keeps
    // the menu above every race movie opened before it and the race main movie opened
    // after it; only the race's pad notice, opened later on the same layer, goes over it.
    explicit CSampleMenuScreen(CQW_ZFlashFile* movie) : CQW_ZView(movie) {
        if (m_poFile) m_poFile->SetLayer(CQW_ZFlashFile::eLAYER_3);
    }
    void InitWindow() override {
        CQW_ZView::InitWindow();
        // The menus lie over the world: their background quad is transparent and would
        // cost a whole screen of pixels every frame for nothing.
        if (CQW_ZDisplayList* list = m_poFile ? m_poFile->GetDisplayList() : nullptr) list->SetBackgroundPainting(false);
    }
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) override {
        NOX::CLog::OnConsole("CSampleMenuView: menu event %s\n", t->szName);
        return false;
    }
};

}  // namespace

CQW_ZView* CSampleMenuView::MakeView(CQW_ZFlashFile* movie, const char* name) {
    // The race's movies get the game's overlay views, and the head-up views' Nunchuk
    // notices the game's own (shown only while the Nunchuk is out).
    if (CQW_ZView* overlay = OverprintCallback(movie, name)) return overlay;
    if (name && (strncasecmp(name, "Menu\\NunchukDisconnected1.", 26) == 0 ||
                 strncasecmp(name, "Menu\\NunchukDisconnected2.", 26) == 0))
        return NOX_NEW CQW_PadDisconnectedAddOn(movie);
    return NOX_NEW CSampleMenuScreen(movie);
}

void CSampleMenuView::Configure(NOX::CEngine* engine) {
    NOX::SEngineParams params;
    float width = 640.0f, height = 480.0f;
    if (engine && engine->GetEngineParameters(&params) && params.uiWidth && params.uiHeight) {
        width = static_cast<float>(params.uiWidth);
        height = static_cast<float>(params.uiHeight);
    }
    QuibPlayerSettings::SetScreenGeometry(width, height);
    if (!CQW_ZPlayerCfg::LoadOptions(OPTIONS_FILE)) {
        NOX::CLog::OnConsole("CSampleMenuView: the player options \"%s\" are missing or incomplete\n", OPTIONS_FILE);
    }
    QuibPlayerSettings::SetFrontEndPools();
}

bool CSampleMenuView::Load(NOX::CEngine* engine, bool menu) {
    Unload();
    if (!engine) return false;
    // The player reads everything through the game's file layer (the audio manager has
    // usually put it up already).
    if (!CEnFile::IsStaticResourcesAllocated()) {
        CEnFile::AllocStaticResources();
        m_bInstalledFiles = true;
    }
    CQW_Z2dManager::Register();
    NOX::CCamera::Register();
    Configure(engine);

    // The menu map for every pad: the player's input reads its commands by that map.
    if (NOX::CInputManager* input = engine->GetInputManager()) {
        for (int pad = 0; pad < 4; ++pad) {
            if (!input->LoadActionMap(MENU_MAP_FILE, nullptr, pad, pad)) {
                NOX::CLog::OnConsole("CSampleMenuView: the menu map \"%s\" cannot be read for pad %d\n", MENU_MAP_FILE,
                                     pad);
            }
        }
    }

    m_poPlayer = NOX_NEW CQW_ZPlayer(engine);
    if (!m_poPlayer || !m_oFlow.Build(&CSampleMenuView::OnEnter, this)) {
        NOX::CLog::OnConsole("CSampleMenuView: no memory for the menu player\n");
        Unload();
        return false;
    }
    m_poPlayer->SetStateMachine(m_oFlow.GetMachine());
    m_poPlayer->AttachCBView(&CSampleMenuView::MakeView);
    if (!m_poPlayer->GetSndMng().LoadStdLibrary(STD_SOUND_LIBRARY, false)) {
        NOX::CLog::OnConsole("CSampleMenuView: the menus' sounds \"%s\" are missing; the menu is silent\n",
                             STD_SOUND_LIBRARY);
    }
    m_poPlayer->GetSndMng().LoadFileList(SOUND_LIST);
    m_poPlayer->GetTxtMng().LoadCommonLibrary(COMMON_GRAPHICS_LIBRARY);
    m_poPlayer->GetTxtMng().LoadFileList(GRAPHICS_LIST);
    m_poPlayer->GetTextMng().LoadDictionary(COMMON_TEXTS);
    m_poPlayer->GetTextMng().LoadDictionary(COMMON_EXTRA_TEXTS);
    m_poPlayer->GetInputMng().SetEnabledOnlyDefPad(0);

    if (!menu) {
        NOX::CLog::OnConsole("CSampleMenuView: no sample menu; the player plays the race's movies alone\n");
        return true;
    }
    if (!m_poPlayer->Load(MENU_MOVIE)) {
        NOX::CLog::OnConsole("CSampleMenuView: the sample menu \"%s\" cannot be opened\n", MENU_MOVIE);
        Unload();
        return false;
    }
    NOX::CLog::OnConsole("CSampleMenuView: showing \"%s\" over the world\n", MENU_MOVIE);
    return true;
}

void CSampleMenuView::Update(float dt) {
    if (!m_poPlayer) return;
    m_oFlow.Tick();
    // The flow may have ended the program or closed the menu; the player goes on
    // framing what is left (nothing, once the menu is gone).
    if (m_poPlayer) m_poPlayer->Frame(dt);
}

bool CSampleMenuView::IsMenuMovie(const CQW_ZFlashFile* movie) {
    return movie && dynamic_cast<const CSampleMenuScreen*>(movie->GetView()) != nullptr;
}

CQW_ZFlashFile* CSampleMenuView::FirstMenuMovie() const {
    for (CQW_ZFlashFile* movie = m_poPlayer ? m_poPlayer->GetFirstFile() : nullptr; movie; movie = movie->GetNext())
        if (IsMenuMovie(movie)) return movie;
    return nullptr;
}

bool CSampleMenuView::IsMenuShown() const { return FirstMenuMovie() != nullptr; }

void CSampleMenuView::UnloadMenu() {
    // The race's movies stay: they belong to the race, which closes them.
    while (CQW_ZFlashFile* movie = FirstMenuMovie()) {
        m_poPlayer->Unload(movie->GetLoadIndex());
        // A movie that would not leave the list must not hold the loop.
        if (FirstMenuMovie() == movie) break;
    }
}

void CSampleMenuView::Unload() {
    if (m_poPlayer) {
        m_poPlayer->SetStateMachine(nullptr);
        NOX::NoxDelete(m_poPlayer, NOX::gmem, __FILE__, __LINE__, __func__);
        m_poPlayer = nullptr;
        CQW_ZPlayerCfg::UnloadOptions();
    }
    m_oFlow.Release();
    if (m_bInstalledFiles && CEnFile::IsStaticResourcesAllocated()) CEnFile::FreeStaticResources();
    m_bInstalledFiles = false;
}

void CSampleMenuView::OnEnter(void* user, CSampleMenuFlow::EState state) {
    CSampleMenuView* view = static_cast<CSampleMenuView*>(user);
    switch (state) {
    case CSampleMenuFlow::eSTATE_WORLD:
        NOX::CLog::OnConsole("CSampleMenuView: the flow enters the world; the menu closes\n");
        view->UnloadMenu();
        break;
    case CSampleMenuFlow::eSTATE_QUIT:
        NOX::CLog::OnConsole("CSampleMenuView: the flow quits\n");
        Host::RequestLeave();
        break;
    default:
        break;
    }
}
