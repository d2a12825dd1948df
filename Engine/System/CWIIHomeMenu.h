// The engine's system world: held apart from the world list, updated and drawn after
// every other world. It draws no scene. It watches the remotes for a press of the HOME
// button, shows the console's HOME menu (HBM) while it is open, with the game paused
// and silent meanwhile, and hands the user's choice (back to the game, the console's
// menu, reset) to the system listener. It owns the disc-error thread, starts it, and
// holds the main thread in its update while that thread shows a disc error.
//
// The platform start makes it by class id (0xBABE154F) and initialises it with the
// engine; the engine module registers the class before the program starts.
#pragma once
#include <atomic>

#include "Core/CGrowableArray.h"
#include "Core/GString.h"
#include "Engine/System/CCheckErrorsThread.h"
#include "Engine/World/CWorld.h"
#include "Platform/DVD/DVD.h"
#include "Platform/GX/GXStruct.h"
#include "Platform/HBM/HBM.h"
#include "Platform/KPAD/KPAD.h"

namespace NOX {

class CEngine;
class CRenderDevice;

class CWIIHomeMenu : public CWorld {
public:
    static constexpr u32 kClassId = 0xBABE154Fu;
    static constexpr int kChannels = 4;
    static constexpr int kSamples = 16;

    // The seven data blocks (external-memory heap, 32-byte aligned).
    enum EDataBlock {
        DATA_LAYOUT,
        DATA_SPEAKER_SOUNDS,
        DATA_MESSAGES,
        DATA_CONFIG,
        DATA_BUTTON_SOUNDS,
        DATA_WORK,
        DATA_SOUND_WORK,
        DATA_BLOCK_COUNT,
    };
    static const u32 kDataBlockSizes[DATA_BLOCK_COUNT];
    // The files' exact sizes (the layout archive, the speaker sounds, the messages, the
    // configuration, the button sounds).
    static const u32 kFileSizes[5];

    // Puts the class in the world registry.
    static void Register();
    // A new world through the engine allocator, recorded in g_oHomeMenuWorld.
    static CWorld* Create();

    // Render mode by the TV format (an unknown one stops the console); both flags clear,
    // no paused entity, every remote sample zeroed; starts the movie decoder.
    CWIIHomeMenu();
    // Destroys the menu and its sounds and stops the disc-error thread (the engine it
    // watches is going away). The data blocks stay allocated.
    ~CWIIHomeMenu() override;

    unsigned int GetClassId() const override { return kClassId; }

    // Gives the engine to the world-state helper and the disc-error thread, starts the
    // thread, initialises the world and allocates the data blocks. 1; -1 when the world
    // or the data blocks cannot be had.
    int Initialize(CEngine* engine);
    using CWorld::Initialize;

    // Waits while a disc error is shown, then watches for the HOME button (see the .cpp).
    // Returns 1.
    int Update(const float& time, const float& step) override;
    // Draws the menu while it is open. Returns 1.
    int Render(CRenderDevice* device, const float& time, const float& step) override;

    // The system world's update with both times 0 (the race loader calls it between its
    // loading steps).
    static void UpdateHomeMenu();
    // The listener's disc-error bit: cleared, and set while its enable bit allows.
    static void ResetDiskError();
    static void SetDiskError();

    void GoToHomeMenu();
    void ReturnFromHomeMenu();
    void DrawHomeMenu(CRenderDevice* device);
    // Reads the five files into their blocks and creates the menu, once. A file that is
    // there but not of its size ends the program (status 255); one that is not there
    // leaves the program without a HOME menu (logged once, never looked for again).
    void LoadData();
    // 1 when all seven blocks were had; 0 (none kept) otherwise.
    int AllocateData();
    void InitGX();
    void SetAdjustValue(HBMDataInfo* data, bool wide);
    void InitControllerData(HBMControllerData* data);

    bool IsInHomeMenu() const { return m_bInHomeMenu; }
    bool IsDataLoaded() const { return m_bDataLoaded; }
    bool IsDataAbsent() const { return m_bDataAbsent; }
    u32 IsPAL() const { return m_uiPAL; }
    u8 GetLanguage() const { return m_ucLanguage; }
    void* GetDataBlock(EDataBlock block) const { return m_apData[block]; }
    const HBMDataInfo& GetMenuData() const { return m_oMenuData; }
    const HBMControllerData& GetControllerData() const { return m_oControllerData; }
    const GXRenderModeObj* GetRenderMode() const { return m_pRenderMode; }
    const CGrowableArray<u32>& GetPausedEntities() const { return m_aPausedEntities; }
    u32 GetSavedSwapInterval() const { return m_uiSavedSwapInterval; }

    // The disc-error thread, built before the program starts.
    static CCheckErrorsThread s_oCheckErrorsThread;
    // The HOME-menu files' folder and names.
    static const GString sHomeDir;
    static const GString sJapanese, sEnglish, sGerman, sFrench, sSpanish, sItalian, sDutch;
    static const GString sSpkSeBuf, sMsgBuf, sConfig, sSound_data;

private:
    // Copies the input backend's samples of the channels that answer; a channel that does
    // not answer has its samples cleared. Answers whether HOME went down since the last
    // frame on a remote that answers.
    bool ReadRemotes();

    HBMDataInfo m_oMenuData;
    HBMControllerData m_oControllerData;
    CEngine* m_pEngine;
    // The engine handed to the world-state helper and the error thread, which outlive the
    // menu: taken back when the menu goes so they never reach a freed engine.
    CEngine* m_pRegisteredEngine;
    const GXRenderModeObj* m_pRenderMode;
    void* m_apData[DATA_BLOCK_COUNT];
    bool m_bDataLoaded;
    bool m_bDataAbsent;  // a file was not there: no menu in this program
    bool m_bInHomeMenu;
    u32 m_uiPAL;
    CGrowableArray<u32> m_aPausedEntities;
    u32 m_uiSavedSwapInterval;
    bool m_bMovieWasPlaying;
    s32 m_aiProbe[kChannels];
    u32 m_auiDeviceType[kChannels];
    KPADStatus m_aSamples[kChannels][kSamples + 1];
    s32 m_aiSampleCount[kChannels];
    bool m_abPointerWasEnabled[kChannels];
    bool m_abHomeHeld[kChannels];  // HOME was held in the channel's newest sample
    u8 m_ucLanguage;
    bool m_bMuted;  // the menu muted the sounds
};

// The one HOME-menu world, or null.
extern CWIIHomeMenu* g_oHomeMenuWorld;
// Set by the disc check's completion when the disc answered well.
extern std::atomic<bool> sDoDVDTest;
// Completion of the disc check.
void WiiDVDCallback(s32 result, DVDCommandBlock* block);

}  // namespace NOX
