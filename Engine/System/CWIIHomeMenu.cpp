#include "Engine/System/CWIIHomeMenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Core/CWIIFileSystem.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Core/TSingleton.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Engine/System/CWIISystemListener.h"
#include "Engine/System/WorldStateHelper.h"
#include "Platform/GX/GX.h"
#include "Platform/MTX/MTX.h"
#include "Platform/OS/OS.h"
#include "Platform/SC/SC.h"
#include "Platform/THP/THP.h"
#include "Platform/THP/THPPlayer.h"
#include "Platform/VI/VI.h"
#include "Platform/WPAD/WPAD.h"

namespace NOX {

CWIIHomeMenu* g_oHomeMenuWorld = nullptr;
std::atomic<bool> sDoDVDTest{false};

CCheckErrorsThread CWIIHomeMenu::s_oCheckErrorsThread;
const GString CWIIHomeMenu::sHomeDir("HomeMenuData/HomeButton2");
const GString CWIIHomeMenu::sJapanese("/homeBtn.arc");
const GString CWIIHomeMenu::sEnglish("/homeBtn_ENG.arc");
const GString CWIIHomeMenu::sGerman("/homeBtn_GER.arc");
const GString CWIIHomeMenu::sFrench("/homeBtn_FRA.arc");
const GString CWIIHomeMenu::sSpanish("/homeBtn_SPA.arc");
const GString CWIIHomeMenu::sItalian("/homeBtn_ITA.arc");
const GString CWIIHomeMenu::sDutch("/homeBtn_NED.arc");
const GString CWIIHomeMenu::sSpkSeBuf("/SpeakerSe.arc");
const GString CWIIHomeMenu::sMsgBuf("/home.csv");
const GString CWIIHomeMenu::sConfig("/config.txt");
const GString CWIIHomeMenu::sSound_data("/HomeButtonSe.arc");

const u32 CWIIHomeMenu::kDataBlockSizes[DATA_BLOCK_COUNT] = {432160, 59424, 4544, 64, 367552, 524288, 100096};
const u32 CWIIHomeMenu::kFileSizes[5] = {432160, 59424, 4528, 35, 367542};

namespace {

constexpr s32 kMoviePlaying = 2;
constexpr u32 kWaitMs = 10;
// The command block of the disc check.
DVDCommandBlock s_oDiskCheckBlock;

CWIISystemListener* Listener() { return TSingleton<CWIISystemListener>::GetInstance(); }

IBehaviourBase* BehaviourOf(CEntity* entity) {
    CAIBase* ai = entity ? entity->GetAI() : nullptr;
    return ai ? ai->GetBehaviour() : nullptr;
}

// A HOME-menu file that is there but damaged ends the program, as on the console.
[[noreturn]] void MissingFile(const GString& path, u32 expected) {
    CLog::OnConsole("CWIIHomeMenu: \"%s\" is missing or not %u bytes long\n", path.c_str(), expected);
    SysBreak();
    // Another thread (the disc-error thread) still runs: the process ends at once, with
    // the status of exit(-1), without the static teardown.
    std::fflush(nullptr);
    std::_Exit(-1);
}

enum EReadResult { READ_WHOLE, READ_ABSENT, READ_DAMAGED };

EReadResult ReadWhole(const GString& path, void* block, u32 expected) {
    CWIIFileSystem* fs = g_pWIIFileSystem;
    if (!fs) return READ_ABSENT;  // an engine without a file system has no disc to read
    if (!block) return READ_DAMAGED;
    GFile* file = fs->fopen(path.c_str(), GFILEOPENMODE_READ);
    if (!file) return READ_ABSENT;
    const bool ok = fs->fsize(file) == expected && fs->fread(block, 1, expected, file) == expected;
    fs->fclose(file);
    return ok ? READ_WHOLE : READ_DAMAGED;
}

// The engine module registers the HOME-menu world before the program starts, so that
// every program built on the engine starts with its system world.
struct SHomeMenuRegistration {
    SHomeMenuRegistration() { CWIIHomeMenu::Register(); }
};
SHomeMenuRegistration s_HomeMenuRegistration;

}  // namespace

void WiiDVDCallback(s32 result, DVDCommandBlock*) { sDoDVDTest.store(result == 0); }

void CWIIHomeMenu::Register() {
    if (TRegistry<CWorld>* worlds = TRegistry<CWorld>::GetInstance()) worlds->Register(kClassId, &Create);
}

CWorld* CWIIHomeMenu::Create() {
    CWIIHomeMenu* world = NOX_NEW CWIIHomeMenu;
    g_oHomeMenuWorld = world;
    return world;
}

CWIIHomeMenu::CWIIHomeMenu()
    : m_oMenuData(),
      m_oControllerData(),
      m_pEngine(nullptr),
      m_pRegisteredEngine(nullptr),
      m_pRenderMode(nullptr),
      m_bDataLoaded(false),
      m_bDataAbsent(false),
      m_bInHomeMenu(false),
      m_uiPAL(0),
      m_uiSavedSwapInterval(0),
      m_bMovieWasPlaying(false),
      m_ucLanguage(1),
      m_bMuted(false) {
    switch (VIGetTvFormat()) {
        case VI_NTSC:
            m_pRenderMode = &GXNtsc480IntDf;
            m_uiPAL = 0;
            break;
        case VI_PAL:
        case VI_MPAL:
        case VI_EURGB60:
            m_pRenderMode = &GXPal528IntDf;
            m_uiPAL = 1;
            break;
        default:
            OSPanic("WIIHomeMenu", 100, "VIGetTvFormat()t: invalid TV format\n");
    }
    for (void*& block : m_apData) block = nullptr;
    for (int c = 0; c < kChannels; ++c) {
        m_aiProbe[c] = WPAD_ERR_NO_CONTROLLER;
        m_auiDeviceType[c] = 0;
        m_aiSampleCount[c] = 0;
        m_abPointerWasEnabled[c] = false;
        m_abHomeHeld[c] = false;
    }
    std::memset(m_aSamples, 0, sizeof m_aSamples);
    InitControllerData(&m_oControllerData);
    THPInit();
}

CWIIHomeMenu::~CWIIHomeMenu() {
    // The disc-error thread watches this world's engine, which is going away.
    s_oCheckErrorsThread.Stop();
    if (m_pRegisteredEngine) {
        // Only a helper that exists: the menu going builds none.
        WorldStateHelper* helper =
            TSingleton<WorldStateHelper>::PeekSlot() ? TSingleton<WorldStateHelper>::GetInstance() : nullptr;
        if (helper && helper->GetEngine() == m_pRegisteredEngine) helper->SetEngine(nullptr);
        if (s_oCheckErrorsThread.GetEngine() == m_pRegisteredEngine) s_oCheckErrorsThread.SetEngine(nullptr);
    }
    if (m_bDataLoaded) {
        HBMDelete();
        HBMDeleteSound();
    }
    // The menu library has let go of the blocks: they go back to the heap, so that an
    // engine made later finds the room again.
    for (void*& block : m_apData) {
        if (block) CExtMemAllocatorBase::Free(block, "WIIHomeMenu", 0, "~CWIIHomeMenu");
        block = nullptr;
    }
    if (g_oHomeMenuWorld == this) g_oHomeMenuWorld = nullptr;
}

int CWIIHomeMenu::Initialize(CEngine* engine) {
    if (WorldStateHelper* helper = TSingleton<WorldStateHelper>::GetInstance()) helper->SetEngine(engine);
    s_oCheckErrorsThread.SetEngine(engine);
    m_pRegisteredEngine = engine;
    s_oCheckErrorsThread.Start();
    int result = CWorld::Initialize();
    if (result == 1) {
        m_pEngine = engine;
        if (AllocateData() == 0) result = -1;
    }
    return result;
}

int CWIIHomeMenu::AllocateData() {
    const u8 language = SCGetLanguage();
    m_ucLanguage = language > SC_LANG_DUTCH ? static_cast<u8>(SC_LANG_ENGLISH) : language;
    if (m_apData[0]) return 1;
    CExtMemAllocatorBase::Init();
    MEMHeapHandle heap = CExtMemAllocatorBase::s_ExtMemHandle;
    bool all = heap != nullptr;
    for (int i = 0; all && i < DATA_BLOCK_COUNT; ++i) {
        m_apData[i] = MEMAllocFromExpHeapEx(heap, kDataBlockSizes[i], 32);
        all = m_apData[i] != nullptr;
    }
    if (all) return 1;
    // The menu needs every block: without one it never loads, and the others go back.
    CLog::OnConsole("CWIIHomeMenu: no memory for the HOME menu's data\n");
    for (void*& block : m_apData) {
        if (block) MEMFreeToExpHeap(heap, block);
        block = nullptr;
    }
    return 0;
}

void CWIIHomeMenu::LoadData() {
    if (m_bDataLoaded || m_bDataAbsent) return;
    for (void* block : m_apData) {
        if (!block) return;
    }
    const GString* layouts[] = {&sJapanese, &sEnglish, &sGerman, &sFrench, &sSpanish, &sItalian, &sDutch};
    if (m_ucLanguage > SC_LANG_DUTCH) m_ucLanguage = SC_LANG_JAPANESE;
    const GString* names[5] = {layouts[m_ucLanguage], &sSpkSeBuf, &sMsgBuf, &sConfig, &sSound_data};
    const EDataBlock blocks[5] = {DATA_LAYOUT, DATA_SPEAKER_SOUNDS, DATA_MESSAGES, DATA_CONFIG, DATA_BUTTON_SOUNDS};
    for (int i = 0; i < 5; ++i) {
        const GString path = sHomeDir + *names[i];
        const EReadResult read = ReadWhole(path, m_apData[blocks[i]], kFileSizes[i]);
        if (read == READ_ABSENT) {
            // A program whose disc carries no HOME-menu files (a test, a build without the
            // menu's data) plays on without the menu: the HOME button does nothing. Said
            // once; the files are not looked for again.
            CLog::OnConsole("CWIIHomeMenu: \"%s\" is not there: no HOME menu\n", path.c_str());
            m_bDataAbsent = true;
            return;
        }
        if (read != READ_WHOLE) MissingFile(path, kFileSizes[i]);
    }

    m_oMenuData.layoutBuf = m_apData[DATA_LAYOUT];
    m_oMenuData.spkSeBuf = m_apData[DATA_SPEAKER_SOUNDS];
    m_oMenuData.msgBuf = m_apData[DATA_MESSAGES];
    m_oMenuData.configBuf = m_apData[DATA_CONFIG];
    m_oMenuData.mem = m_apData[DATA_WORK];
    m_oMenuData.sound_callback = nullptr;
    m_oMenuData.backFlag = 0;
    m_oMenuData.region = m_ucLanguage;
    m_oMenuData.cursor = 0;
    m_oMenuData.messageFlag = 0;
    m_oMenuData.configBufSize = kFileSizes[3];
    m_oMenuData.memSize = kDataBlockSizes[DATA_WORK];
    m_oMenuData.pAllocator = nullptr;
    SetAdjustValue(&m_oMenuData, SCGetAspectRatio() == SC_ASPECT_RATIO_16x9);
    m_bDataLoaded = true;
    InitControllerData(&m_oControllerData);

    HBMCreate(&m_oMenuData);
    HBMInit();
    HBMSetAdjustFlag(TRUE);
    HBMCreateSound(m_apData[DATA_BUTTON_SOUNDS], m_apData[DATA_SOUND_WORK], kDataBlockSizes[DATA_SOUND_WORK]);
}

void CWIIHomeMenu::SetAdjustValue(HBMDataInfo* data, bool wide) {
    if (!data) return;
    // The menu is laid out for a 4:3 picture; a 16:9 television stretches it by 832/608,
    // so on a wide console it is drawn that much narrower.
    data->adjust.x = wide ? 608.0f / 832.0f : 1.0f;
    data->adjust.y = 1.0f;
    data->frameDelta = m_uiPAL ? 1.2f : 1.0f;
}

void CWIIHomeMenu::InitControllerData(HBMControllerData* data) {
    if (!data) return;
    for (HBMKPadData& pad : data->wiiCon) {
        pad.kpad = nullptr;
        pad.pos.x = 0.0f;
        pad.pos.y = 0.0f;
        pad.use_devtype = 0;
    }
}

bool CWIIHomeMenu::ReadRemotes() {
    bool pressed = false;
    for (int c = 0; c < kChannels; ++c) {
        u32 type = 0;
        m_aiProbe[c] = WPADProbe(c, &type);
        m_auiDeviceType[c] = type;
        if (m_aiProbe[c] != WPAD_ERR_NONE) {
            // A remote that dropped out keeps nothing: its last samples must not read as
            // a HOME button still held. What HOME last was stays: the input backend
            // repeats a remote's last state until it reports again, and that repeat must
            // not read as a new press when the remote comes back.
            std::memset(m_aSamples[c], 0, sizeof m_aSamples[c]);
            m_aiSampleCount[c] = 0;
            continue;
        }
        s32 n = g_oWIIInputManager.GetSampleCount(c);
        if (n > kSamples) n = kSamples;
        if (n < 0) n = 0;
        const KPADStatus* samples = g_oWIIInputManager.GetSamples(c);
        std::memcpy(m_aSamples[c], samples, sizeof(KPADStatus) * kSamples);
        m_aiSampleCount[c] = n;
        // The press is the moment HOME goes down, oldest sample first: a button held over
        // several frames opens the menu once.
        for (s32 i = n - 1; i >= 0; --i) {
            const bool held = (m_aSamples[c][i].hold & WPAD_BUTTON_HOME) != 0;
            if (held && !m_abHomeHeld[c]) pressed = true;
            m_abHomeHeld[c] = held;
        }
    }
    return pressed;
}

int CWIIHomeMenu::Update(const float&, const float&) {
    CCheckErrorsThread& errors = s_oCheckErrorsThread;
    if (m_pEngine) errors.SetRenderDevice(m_pEngine->GetRenderDevice());
    errors.WaitUntilInStep();
    // 1. While a disc error is shown the game stands still here.
    errors.ApplyAudioRequests(m_pEngine);
    if (!errors.IsSleeping()) {
        errors.SetMainThreadWaiting(true);
        while (!errors.IsSleeping()) {
            errors.ApplyAudioRequests(m_pEngine);
            OSSleepMilliseconds(kWaitMs);
        }
        errors.ApplyAudioRequests(m_pEngine);
        // The main thread draws again, and moves the lockstep clock again.
        GXSetCurrentGXThread();
        VIHostSetLockstepDriver();
        errors.SetMainThreadWaiting(false);
    }

    // 2. Loading screens and saves keep the HOME button off.
    CWIISystemListener* listener = Listener();
    if (!listener || !(listener->GetEnabled() & CWIISystemListener::ENABLE_HOME_BUTTON)) return 1;

    // 3.
    LoadData();
    if (!m_bDataLoaded) return 1;

    // 4, 5. A press of HOME opens the menu.
    const bool pressed = ReadRemotes();
    if (!m_bInHomeMenu && pressed) GoToHomeMenu();

    // 6. While the menu is open the disc is touched now and then, so that a drive
    // problem shows as a drive state the disc-error thread reports.
    if (m_bInHomeMenu) {
        const s32 state = DVDGetCommandBlockStatus(&s_oDiskCheckBlock);
        if (state != DVD_STATE_WAITING && state != DVD_STATE_BUSY) DVDCheckDiskAsync(&s_oDiskCheckBlock, &WiiDVDCallback);
        if (sDoDVDTest.load()) {
            const GString path = sHomeDir + GString("/homeBtn_ENG.arc");
            DVDFileInfo file;
            std::memset(&file, 0, sizeof file);
            if (DVDOpen(path.c_str(), &file)) {
                DVDSeekPrio(&file, 0, DVD_PRIO_MEDIUM);
                DVDClose(&file);
            }
            sDoDVDTest.store(false);
        }
    }
    return 1;
}

int CWIIHomeMenu::Render(CRenderDevice* device, const float&, const float&) {
    if (m_bInHomeMenu && device) DrawHomeMenu(device);
    return 1;
}

void CWIIHomeMenu::UpdateHomeMenu() {
    if (!g_oHomeMenuWorld) return;
    const float zero = 0.0f;
    g_oHomeMenuWorld->Update(zero, zero);
}

void CWIIHomeMenu::ResetDiskError() {
    if (CWIISystemListener* listener = Listener()) listener->ResetDiskError();
}

void CWIIHomeMenu::SetDiskError() {
    if (CWIISystemListener* listener = Listener()) listener->SetDiskError();
}

void CWIIHomeMenu::GoToHomeMenu() {
    // 1. Rumble off.
    for (s32 c = 0; c < kChannels; ++c) WPADControlMotor(c, WPAD_MOTOR_STOP);
    // 2. The movie pauses.
    m_bMovieWasPlaying = THPPlayerGetState() == kMoviePlaying;
    THPPlayerPause();
    // 3. Every remote's pointer on, for the menu's cursor.
    for (s32 c = 0; c < kChannels; ++c) m_abPointerWasEnabled[c] = WPADIsDpdEnabled(c) != FALSE;
    for (s32 c = 0; c < kChannels; ++c) KPADEnableDPD(c);
    // 4. The game's behaviours stop; those stopped already are left alone.
    m_aPausedEntities.clear();
    if (m_pEngine) {
        CEntityManager* entities = m_pEngine->GetEntityManager();
        for (unsigned int i = 0; i < entities->GetSize(); ++i) {
            IBehaviourBase* behaviour = BehaviourOf(entities->GetAt(i));
            if (behaviour && behaviour->IsUpdateEnabled()) {
                m_aPausedEntities.push_back(i);
                behaviour->EnableUpdate(false);
            }
        }
    }
    // 5.
    if (WorldStateHelper* worlds = TSingleton<WorldStateHelper>::GetInstance()) worlds->DisableWorlds();
    LoadData();
    m_bInHomeMenu = true;
    // 6. Silence.
    if (m_pEngine && m_pEngine->GetAudioDevice() && g_pWIIAudioDevice) {
        g_pWIIAudioDevice->MuteAllChannels();
        m_bMuted = true;
    }
    // 7. A frame may be presented at every retrace while the menu is open.
    if (CRenderDevice* device = m_pEngine ? m_pEngine->GetRenderDevice() : nullptr) {
        m_uiSavedSwapInterval = device->GetSwapInterval();
        device->SetSwapInterval(1);
    }
    CLog::OnConsole("CWIIHomeMenu: the HOME menu opens\n");
}

void CWIIHomeMenu::ReturnFromHomeMenu() {
    // 1. The controllers are read again.
    if (m_pEngine) m_pEngine->GetInputManager()->SetReadDevices(true);
    // 2. The pointers as they were.
    for (s32 c = 0; c < kChannels; ++c) {
        if (m_abPointerWasEnabled[c]) KPADEnableDPD(c);
        else KPADDisableDPD(c);
    }
    // 3. The behaviours the menu stopped go on, if they still exist.
    if (m_pEngine) {
        CEntityManager* entities = m_pEngine->GetEntityManager();
        for (u32 index : m_aPausedEntities) {
            if (index >= entities->GetSize()) continue;
            CEntity* entity = entities->GetAt(index);
            CAIBase* ai = entity ? entity->GetAI() : nullptr;
            IBehaviourBase* behaviour = ai ? ai->GetBehaviour() : nullptr;
            if (behaviour) behaviour->EnableUpdate(true);
        }
    }
    m_aPausedEntities.clear();
    // 4, 5.
    if (WorldStateHelper* worlds = TSingleton<WorldStateHelper>::GetInstance()) worlds->RestoreWorldsEnable();
    if (m_bMuted) {
        if (g_pWIIAudioDevice) g_pWIIAudioDevice->ResetAllChannels();
        m_bMuted = false;
    }
    // 6.
    m_bInHomeMenu = false;
    if (m_bMovieWasPlaying) THPPlayerPlay();
    HBMInit();
    // 7.
    if (CRenderDevice* device = m_pEngine ? m_pEngine->GetRenderDevice() : nullptr) {
        device->SetSwapInterval(m_uiSavedSwapInterval);
    }
    CLog::OnConsole("CWIIHomeMenu: back to the game\n");
}

void CWIIHomeMenu::DrawHomeMenu(CRenderDevice* device) {
    // 1. What each remote shows the menu.
    for (int c = 0; c < kChannels; ++c) {
        HBMKPadData& pad = m_oControllerData.wiiCon[c];
        pad.use_devtype = m_auiDeviceType[c];
        const s32 probe = m_aiProbe[c];
        const bool reported = probe == WPAD_ERR_NONE || probe == WPAD_ERR_BUSY || probe == WPAD_ERR_TRANSFER ||
                              probe == -4 || probe == -7;
        if (!reported) {
            pad.kpad = nullptr;
            continue;
        }
        KPADStatus* sample = &m_aSamples[c][0];
        if (probe == WPAD_ERR_BUSY) {
            const u8 type = sample->dev_type;
            const s8 error = sample->wpad_err;
            std::memset(sample, 0, sizeof *sample);
            sample->dev_type = type;
            sample->wpad_err = error;
        }
        pad.kpad = sample;
        if (sample->dpd_valid_fg > 0) pad.pos = sample->pos;
    }

    // 2. The user's choice.
    HBMUpdateSound();
    HBMCalc(&m_oControllerData);
    switch (HBMGetSelectBtnNum()) {
        case HBM_SELECT_HOMEBTN:
            ReturnFromHomeMenu();
            break;
        case HBM_SELECT_BTN1:
            OSReport("Return to WiiMenu.\n");
            CWIISystemListener::SystemReturnToMenuCallback();
            // The listener acts at the next frame; a request it drops leaves the menu
            // open for another choice.
            HBMInit();
            break;
        case HBM_SELECT_BTN2:
            CWIISystemListener::SystemResetCallback();
            HBMInit();
            break;
        default:
            break;
    }

    // 3, 4. The menu over the frame.
    const GXRenderModeObj& mode = *m_pRenderMode;
    GXSetViewport(0.0f, 0.0f, mode.fbWidth, mode.efbHeight, 0.0f, 1.0f);
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    InitGX();
    Mtx44 projection;
    C_MTXOrtho(projection, 228.0f, -228.0f, -304.0f, 304.0f, 0.0f, 500.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    HBMDraw();

    // The graphics processor was programmed behind the device's back.
    device->ResetDrawCaches();
    device->InvalidateRenderStates();
    device->SetViewport(device->GetViewport());
    device->SetTransform(eTRANSFORM_PROJECTION, device->GetTransform(eTRANSFORM_PROJECTION));
}

void CWIIHomeMenu::InitGX() {
    const GXRenderModeObj& mode = *m_pRenderMode;
    GXSetColorUpdate(GX_TRUE);
    GXClearVtxDesc();
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCurrentMtx(GX_PNMTX1);
    GXSetViewport(0.0f, 0.0f, mode.fbWidth, mode.efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, mode.fbWidth, mode.efbHeight);
    // The display copy stays the render device's: its destination has the display's
    // height, which differs from the frame buffer's in the PAL modes.
}

}  // namespace NOX
