// The race the in-race overlay's tests run under, standing in for the flow's race group
// until it exists: the game's race object (its race world and vehicle manager, cars from
// settings with the human ones marked, no track loaded) stored in
// CQW_RaceView::s_poRace, the career race of the mode a test asks selected in the game
// model, and the overlay movies the selected race names kept in the menu player's memory
// (twice each, so that both halves of a split screen can show one). Race events and car
// states are scripted by the test (Fire). On destruction it closes what it opened and puts
// back the shared race, the layout's player, the pad-notice switch, the dialogs' pad,
// the camera-manager pool, the attached spline and the cameras' tables and the player's
// remembered camera (a camera cycle changes it) as it found them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/RaceClasses.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/World/CGameWorld.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/CQW_Layout.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/CameraLib/CameraTablesScope.h"

namespace OverlayTest {

// The game's race object with the track's name given and, as the game's race once its
// track is loaded, each camera manager it takes attached to its world and driving an
// engine camera of it.
class OverlayRaceObject : public CAbsRace {
public:
    bool AddCameraMng(CCameraMng* manager) override {
        NOX::CWorld* world = GetWorld();
        if (manager && world && manager->GetWorld() != world) manager->AttachTo(world, nullptr);
        if (manager && !manager->GetEngineCamera()) manager->Init();
        return CAbsRace::AddCameraMng(manager);
    }
    // Counts the starts, noting the race main view's slots and whether the race had a
    // listener at each.
    void StartRace() override {
        CQW_GameMain* main = CQW_GameMain::GetInstance();
        startSlots.push_back(main ? main->GetSlotCount() : -1);
        startListened.push_back(GetListenerList() != nullptr);
        CAbsRace::StartRace();
    }
    // Counts the readying of the cars before the start, with its recording flag.
    void BeforeStartRace(bool record) override {
        beforeStart.push_back(record);
        CAbsRace::BeforeStartRace(record);
    }
    std::vector<int> startSlots;
    std::vector<bool> startListened;
    std::vector<bool> beforeStart;
};

class OverlayRace {
public:
    // The oval's track file: its ".cam" lies beside it on the sample disc.
    static constexpr const char* kOvalTrack = "Data\\Tracks\\Oval\\Oval.bin";
    // Its guidance spline, which the television cameras follow.
    static constexpr const char* kOvalSpline = "Data\\Tracks\\Oval\\Oval.spl";

    OverlayRace()
        : m_savedRace(CQW_RaceView::s_poRace), m_savedPlayer(CQW_Layout::s_iPlayer),
          m_savedNotice(CQW_ZPlayerCfg::s_bPadNotificationEnabled), m_savedDialogPad(CDUX_ZVDialog::s_iEnabledPad),
          m_savedSpline(CCameraMng::m_poSpline), m_savedSplineLength(CCameraMng::m_fSplineLength),
          m_savedAttach(CCameraMng::m_bSplineAttach), m_savedAllocated(CCameraMng::bAllocatedStatic),
          m_hadSounds(true) {
        for (int i = 0; i < CCameraMng::kPoolSize; ++i) m_savedPool[i] = CCameraMng::GetPoolEntry(i).poManager;
    }
    ~OverlayRace() { End(); }
    OverlayRace(const OverlayRace&) = delete;
    OverlayRace& operator=(const OverlayRace&) = delete;

    // Selects in the model the first career (or two-player) race of that mode; false
    // when the career has none.
    static bool Select(CDUX_GameModel& model, int mode, bool multiplayer) {
        CQW_RPG_DynastyMode& d = *model.GetRPGSystem()->GetDynastyMode();
        d.SetMultiplayerMode(multiplayer);
        const int n = multiplayer ? d.GetNOfMultiplayerRaces() : d.GetNOfCareerRaces();
        for (int i = 0; i < n; ++i) {
            CQW_RPG_Race* r = multiplayer ? d.GetMultiplayerRace(i) : d.GetCareerRace(i);
            if (r->GetDynastyMode() != mode) continue;
            CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
            s.iMode = r->GetDynastyMode();
            s.iSeason = r->GetSeason();
            s.iChampionship = r->GetChampionship();
            s.iChallengeType = r->GetChallengeType();
            s.iChallengeEventType = r->GetChallengeEventType();
            s.iTournamentType = r->GetTournamentType();
            s.iEventId = r->GetEventId();
            return d.GetSelectedRace() == r;
        }
        return false;
    }

    // The race of cars cars, car i human-driven when bit i of humans is set, on track,
    // its drivers' guidance spline read from spline (none when null).
    void Create(int cars, unsigned int humans, const char* track = kOvalTrack, NOX::CInputManager* input = nullptr,
                const char* spline = kOvalSpline) {
        RegisterRaceClasses();
        m_hadSounds = CQW_SoundManager::s_poSoundManager != nullptr;
        m_settings = CAbsRaceSettings();
        m_settings.m_iNumVehicles = cars;
        m_settings.m_iNumLaps = 2;
        m_settings.m_fTimeLimit = -1.0f;
        m_settings.m_fFinishTimeout = -1.0f;
        m_settings.m_uiRaceKind = raceKind;
        for (int i = 0; i < CAbsRaceSettings::kMaxVehicles; ++i) {
            m_cfgs[i] = CVehicleCfg();
            m_records[i] = SCompetitorRaceData();
            m_cfgs[i].m_poRaceData = &m_records[i];
            m_cfgs[i].m_uiFlags = (humans >> i) & 1u ? CVehicleCfg::kFlagHuman : 0;
            m_settings.m_apVehicleCfg[i] = i < cars ? &m_cfgs[i] : nullptr;
        }
        race = new OverlayRaceObject;
        ASSERT_TRUE(race->Create(&m_settings, nullptr, input));
        if (CQW_ObstacleManager* obstacles = race->GetBaseVehicleMng()->GetObstacleManager())
            obstacles->SetTrackName(track);
        if (spline) race->GetBaseVehicleMng()->GetAIManager()->LoadSpline(spline);
        // The flow opens the race's movies once the race is initialised.
        race->Init();
        CQW_RaceView::s_poRace = race;
    }

    // The overlay movies of the model's selected race kept in the player's memory: one
    // copy of each layout and end-race movie the model names for its slots.
    void KeepMovies(CQW_ZPlayer& player, const CDUX_GameModel& model) {
        std::vector<std::string> kept;
        for (int slot = 0; slot < CQW_GameMain::kSlots; ++slot)
            for (const char* name : {model.GetGOLayout(slot), model.GetGORaceResults(slot)}) {
                if (!name || std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
                kept.push_back(name);
                m_resident.push_back(player.LoadInMemory(name, true));
            }
        m_player = &player;
    }
    // Keeps one more movie in memory.
    void Keep(CQW_ZPlayer& player, const char* name) {
        m_resident.push_back(player.LoadInMemory(name, true));
        m_player = &player;
    }

    // The race's event, as the race fires it.
    void Fire(int event, intptr_t data = 0) { race->Fire(event, data); }
    intptr_t Car(int i) const { return reinterpret_cast<intptr_t>(race->GetVData(i)); }

    // The movies out of memory, the race gone (the shared race cleared first) and every
    // static back.
    void End() {
        if (m_player)
            for (u32 id : m_resident) m_player->UnloadFromMemory(id);
        m_resident.clear();
        m_player = nullptr;
        if (race) {
            if (CQW_RaceView::s_poRace == race) CQW_RaceView::s_poRace = nullptr;
            race->RemoveAllListener();
            delete race;
            race = nullptr;
        }
        if (!m_hadSounds) CQW_SoundManager::ReleaseManager();
        m_hadSounds = true;
        // Managers the views left in the pool go.
        for (int i = 0; i < CCameraMng::kPoolSize; ++i) {
            CCameraMng* manager = CCameraMng::GetPoolEntry(i).poManager;
            if (!manager || manager == m_savedPool[i]) continue;
            CCameraMng::DisableAutoFreeResource();
            while (CCameraMng::GetPoolEntry(i).poManager == manager) CCameraMng::ReleaseCameraMng(manager);
        }
        CCameraMng::m_poSpline = m_savedSpline;
        CCameraMng::m_fSplineLength = m_savedSplineLength;
        CCameraMng::m_bSplineAttach = m_savedAttach;
        CCameraMng::bAllocatedStatic = m_savedAllocated;
        CQW_RaceView::s_poRace = m_savedRace;
        CQW_Layout::s_iPlayer = m_savedPlayer;
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = m_savedNotice;
        CDUX_ZVDialog::s_iEnabledPad = m_savedDialogPad;
    }

    OverlayRaceObject* race = nullptr;
    // The kind of the next race Create makes (a time attack races a ghost car).
    unsigned int raceKind = 0;

private:
    CameraTest::CameraTablesScope m_cameras;
    CAbsRaceSettings m_settings{};
    CVehicleCfg m_cfgs[CAbsRaceSettings::kMaxVehicles]{};
    SCompetitorRaceData m_records[CAbsRaceSettings::kMaxVehicles]{};
    CQW_ZPlayer* m_player = nullptr;
    std::vector<u32> m_resident;
    CAbsRace* m_savedRace;
    int m_savedPlayer;
    u8 m_savedNotice;
    int m_savedDialogPad;
    CQW_HermiteCurveGraph* m_savedSpline;
    float m_savedSplineLength;
    bool m_savedAttach;
    bool m_savedAllocated;
    bool m_hadSounds;
    CCameraMng* m_savedPool[CCameraMng::kPoolSize];
};

}  // namespace OverlayTest
