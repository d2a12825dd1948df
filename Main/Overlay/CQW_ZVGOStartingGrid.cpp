/*
 * Runs the view shown over the starting grid before a race. RegisterObj binds the movie's bars,
 * texts, lights and fade; Reset lays out a camera path along the cars for each player and fills in
 * the driver texts. Frame then advances the camera states and queues movie actions when a state
 * reports a result, and the movie answers through FrameLabel, which moves the cameras on and
 * starts the race. The static pad notification flag and the graphics priorities are changed on the
 * way and have to be put back.
 */
#include "Main/Overlay/CQW_ZVGOStartingGrid.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_StartingGridParam.h"
#include "Core/NoxNew.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Talent.h"
#include "Main/FrontEnd/CDUX_ZOMultiText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_Layout.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"

namespace {

// The index ties everything together: bar i, text block i and vehicle i of the race belong to each
// other.
const char* const kBarNames[CQW_ZVGOStartingGrid::kBars] = {"MOV_pos_1", "MOV_pos_2", "MOV_pos_3", "MOV_pos_4",
                                                             "MOV_pos_5", "MOV_pos_6", "MOV_pos_7", "MOV_pos_8"};
// The constructor adds the fields in this order and BarTexts fetches them by the eField_ values,
// so the two must agree.
const char* const kFieldNames[CQW_ZVGOStartingGrid::kFields] = {"txt_name", "txt_talent", "txt_lvl", "txt_level"};
const char* const kLightNames[CQW_ZVGOStartingGrid::kLights] = {"IMG_semaphoreOff", "IMG_semaphore3", "IMG_semaphore2",
                                                                "IMG_semaphore1", "IMG_semaphoreGo"};

constexpr int kQuickRace = 3;
const QWchar kEmpty[] = u"";
// The menu commands that cut the opening flight short.
constexpr int kSkipCommand = 32;  // "QW_BUTTON6"
constexpr int kOkCommand = 22;    // "QW_BUTTON_OK"

// Null without a game model or a selected race; the callers then assume one player and no career
// drivers.
CQW_RPG_Race* SelectedRace() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
}

// Accepts a null race and an entry without a vehicle, so callers need to test only the result.
CQW_BaseVehicle* Car(CAbsRace* race, int i) {
    const CAbsVehicleData* data = race ? race->GetVData(i) : nullptr;
    return data ? data->m_poVehicle : nullptr;
}

CQW_GraphicsManager* Graphics(CAbsRace* race) {
    CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    return vm ? vm->GetGraphicsManager() : nullptr;
}

}  // namespace

CQW_ZVGOStartingGrid::CQW_ZVGOStartingGrid(CQW_ZFlashFile* file)
    : CQW_GameMain(file), m_apoTexts(), m_oLightGroup("MOV_semaforo"), m_bNoticesHeld(false), m_iLabelCountdown(-1),
      m_iLastGridState(0) {
    m_oFade.SetName("IMG_fade_black");
    for (int i = 0; i < kLights; ++i) m_aoLights[i].SetName(kLightNames[i]);
    for (int i = 0; i < kBars; ++i) {
        m_aoBars[i].SetName(kBarNames[i]);
        m_aoBars[i].SetMode(CQW_ZOGO_RPGFlag::eMode_BarAndName);
        // The view owns these blocks and the destructor frees them. An allocation may fail, which
        // is why users of m_apoTexts test the entry first.
        m_apoTexts[i] = NOX_NEW CDUX_ZOMultiText(kBarNames[i], 0, false);
        if (!m_apoTexts[i]) continue;
        // Every field starts empty: "txt_level" is never written.
        for (const char* field : kFieldNames)
            if (CQW_ZTextEntry* text = m_apoTexts[i]->GetField(m_apoTexts[i]->AddField(field))) text->SetText(kEmpty, false);
    }
    if (m_poFile && m_poFile->GetDisplayList()) m_poFile->GetDisplayList()->SetStaticTexts(true);
}

CQW_ZVGOStartingGrid::~CQW_ZVGOStartingGrid() {
    for (CDUX_ZOMultiText*& texts : m_apoTexts) {
        if (texts) NOX::NoxDelete(texts, NOX::gmem, __FILE__, __LINE__, __func__);
        texts = nullptr;
    }
}

CQW_ZTextEntry* CQW_ZVGOStartingGrid::GetBarText(int bar, int field) const {
    return bar >= 0 && bar < kBars && m_apoTexts[bar] ? m_apoTexts[bar]->GetField(field) : nullptr;
}

CQW_ZMovieInterface* CQW_ZVGOStartingGrid::GetBarField(int bar, int field) const {
    return bar >= 0 && bar < kBars && m_apoTexts[bar] ? m_apoTexts[bar]->GetInterface(field) : nullptr;
}

int CQW_ZVGOStartingGrid::GetPlayers() const {
    const CQW_RPG_Race* race = SelectedRace();
    return race && race->IsMultiplayer() ? 2 : 1;
}

CCameraMng* CQW_ZVGOStartingGrid::CameraOf(int player) const { return s_poRace ? s_poRace->GetCameraMng(player) : nullptr; }

void CQW_ZVGOStartingGrid::RestorePriorities() {
    if (CQW_GraphicsManager* graphics = Graphics(s_poRace)) graphics->SetPriorityDefaultValues();
}

// The label counts only when play is false. Actions come from the movie file's own pools; without
// a file, or when a pool yields nothing, the request is dropped.
void CQW_ZVGOStartingGrid::Queue(bool play, const char* label) {
    CQW_ZAllocator* pools = m_poFile ? m_poFile->GetAllocator() : nullptr;
    if (!pools) return;
    if (play) {
        if (CQW_ZAction* action = pools->NewActionPlay(nullptr)) m_poFile->AddAction(action);
        return;
    }
    if (CQW_ZActionGoToLabel* go = pools->NewActionGoToLabel(nullptr)) {
        go->SetLabel(label);
        m_poFile->AddAction(go);
    }
}

// Both ends start at 0, the mean, so front is never negative and back never positive. The order of
// the values matters: if the margin were 2, the values 1 and 1.5 would give a front of 3, because
// 1.5 no longer exceeds it. Ends closer together than kMinExtent are spread by moving the back 1
// further away.
void CQW_ZVGOStartingGrid::GridExtent(const float* projections, int n, float& front, float& back) {
    front = 0.0f;
    back = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float p = projections[i];
        // Compared with the front as already moved out by the margin.
        if (p > front) front = p + kFrontMargin;
        if (p < back) back = p;
    }
    if (std::fabs(front - back) < kMinExtent) back -= 1.0f;
}

// Places both ends on the line through the mean position along the direction, which must have unit
// length for the projections to be distances. Cars at 10 and 2 along it have the mean 6 and the
// projections 4 and -4, so the first end lies at 10 plus the front margin and the second at 2.
// With frontPlayer set, the second end is measured back from the front instead of from the last
// car.
void CQW_ZVGOStartingGrid::GridEnds(const NOX::GVector3* positions, int n, const NOX::GVector3& direction,
                                    bool frontPlayer, NOX::GVector3& first, NOX::GVector3& second) {
    NOX::GVector3 mean(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i) mean = mean + positions[i];
    // Without positions the mean stays at the origin instead of dividing by zero.
    if (n > 0) mean = mean * (1.0f / static_cast<float>(n));
    float projections[kBars];
    // The projections array holds kBars entries, so further positions count towards the mean but
    // not the extent.
    const int count = n < kBars ? n : kBars;
    for (int i = 0; i < count; ++i) projections[i] = (positions[i] - mean).Dot(direction);
    float front = 0.0f;
    float back = 0.0f;
    GridExtent(projections, count, front, back);
    first = mean + direction * front;
    second = mean + direction * (frontPlayer ? front - kFirstPlayerEnd : back);
}

void CQW_ZVGOStartingGrid::InitWindow() {
    // The changed priority stays in force until RestorePriorities runs, on entering the blend or
    // at the labels "FRM_changeview" and "FRM_noflash".
    if (CQW_GraphicsManager* graphics = Graphics(s_poRace)) graphics->SetPriorityMaxLod0(6);
    m_iLastGridState = 0;
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
    CQW_GameMain::InitWindow();
    Reset();
}

void CQW_ZVGOStartingGrid::UninitWindow() {
    // The flag is static and outlives the view, so it is raised here even when the window closes
    // before the movie reaches the label that would do it.
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
    CQW_GameMain::UninitWindow();
}

void CQW_ZVGOStartingGrid::Reset() {
    m_bNoticesHeld = false;
    CAbsRace* race = s_poRace;
    const CQW_RPG_Race* selected = SelectedRace();
    const bool twoPlayers = selected && selected->IsMultiplayer();
    const int players = twoPlayers ? 2 : 1;
    const int cars = race ? race->GetNumVehicles() : 0;
    for (int player = 0; player < players; ++player) {
        // A player whose layout did not open gave the race no camera manager.
        CCameraMng* cameras = CameraOf(player);
        if (!cameras) continue;
        CQW_StartingGridParam* grid = cameras->GetStartingGrid();
        grid->Reset();
        m_iLastGridState = grid->GetState();
        // Without cars there is nothing to lay a path along: the grid state is reset but not
        // initialised.
        if (cars <= 0) continue;
        const CQW_BaseVehicle* lead = Car(race, 0);
        const CQW_PhysicsComponent* leadBody = lead ? lead->GetPhysicsComponent() : nullptr;
        if (!leadBody) continue;
        NOX::GVector3 positions[kBars];
        int n = 0;
        for (int i = 0; i < cars && n < kBars; ++i) {
            const CQW_BaseVehicle* car = Car(race, i);
            // Cars without a physics component are left out, so n can be smaller than the number
            // of cars. It is at least 1, because the lead car was checked above.
            if (const CQW_PhysicsComponent* body = car ? car->GetPhysicsComponent() : nullptr) positions[n++] = body->GetCM();
        }
        NOX::GVector3 first, second;
        // The lead car's third axis gives the direction of the grid. In a two-player race only the
        // first player gets the end measured from the front; the second player's path runs to the
        // back.
        GridEnds(positions, n, leadBody->m_aAxis[2], twoPlayers && player == 0, first, second);
        grid->Initialize(twoPlayers, first, second, cameras);
    }
    if (cars > 0) BarTexts(cars);
}

// Fills one text block per car and switches off the fields of the blocks left over. With 6 cars
// and 8 bars, blocks 0 to 5 are written and 6 and 7 hidden.
void CQW_ZVGOStartingGrid::BarTexts(int cars) {
    CQW_RPG_Race* selected = SelectedRace();
    for (int v = 0; v < cars && v < kBars; ++v) {
        if (!m_apoTexts[v]) continue;
        const CQW_BaseVehicle* car = Car(s_poRace, v);
        const CQW_PhysicsComponent* body = car ? car->GetPhysicsComponent() : nullptr;
        // A car the career has no driver for keeps its texts empty.
        const CQW_RPG_Driver* driver = selected && body ? selected->GetGridDriver(body->m_iIndex) : nullptr;
        if (!driver) continue;
        CQW_ZTextEntry* name = m_apoTexts[v]->GetField(eField_Name);
        name->SetText(driver->GetName(), true);
        name->m_bChanged = 1;
        // The talent is given as a row of the "TALENTS" table rather than as literal text; a
        // driver without one keeps the empty field.
        if (const CQW_RPG_Talent* talent = driver->GetTalent())
            m_apoTexts[v]->GetField(eField_Talent)->SetText("TALENTS", static_cast<u16>(talent->iTextRow));
        m_apoTexts[v]->GetField(eField_Lvl)->SetInteger(driver->GetLevel(), 0, 0);
    }
    for (int v = cars < 0 ? 0 : cars; v < kBars; ++v) {
        for (int f = 0; f < kFields; ++f) {
            if (CQW_ZMovieInterface* field = GetBarField(v, f)) {
                field->SetEnabled(false);
                field->SetVisible(false);
            }
        }
    }
}

// The second target is the vehicle at index 0, whichever bar is aimed.
void CQW_ZVGOStartingGrid::AimBar(int bar, int car) {
    CQW_BaseVehicle* opponent = Car(s_poRace, car);
    CQW_BaseVehicle* own = Car(s_poRace, 0);
    m_aoBars[bar].SetTarget(opponent, own);
}

void CQW_ZVGOStartingGrid::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    const int cars = s_poRace ? s_poRace->GetNumVehicles() : 0;
    const CQW_RPG_Race* selected = SelectedRace();
    bool taken = false;
    // A bar may also accept objects under names other than its own. Only its own name, for a bar
    // that has a car, aims and activates it and ends the search; other accepted objects go on to
    // the text block of the same index.
    for (int i = 0; i < kBars && !taken; ++i) {
        CQW_ZOGO_RPGFadingFlag& bar = m_aoBars[i];
        if (bar.RegisterObj(obj, name)) {
            if (i < cars && strcasecmp(name, kBarNames[i]) == 0) {
                AimBar(i, i);
                bar.SetActive(true);
                bar.SetMode(CQW_ZOGO_RPGFlag::eMode_BarAndName);
                // A quick race shows no driver bars.
                if (selected && selected->GetDynastyMode() == kQuickRace) {
                    bar.SetActive(false);
                    obj->SetEnabled(false);
                    obj->SetVisible(false);
                }
                break;
            }
            if (i >= cars) {
                // A bar without a car is aimed at vehicle 0 and kept inactive.
                AimBar(i, 0);
                bar.SetMode(CQW_ZOGO_RPGFlag::eMode_BarAndName);
                bar.SetActive(false);
            }
        }
        if (m_apoTexts[i] && m_apoTexts[i]->RegisterObj(obj, name)) taken = true;
    }
    // Reached after the loop however it ended, so an object taken by a bar or a text block is
    // offered here as well.
    if (m_oFade.SetCallbackObj(obj)) return;
    for (CQW_ZOGOImage& light : m_aoLights)
        if (light.SetCallbackObj(obj)) return;
    if (strcasecmp(name, "MOV_semaforo") == 0) m_oLightGroup.SetCallbackObj(obj);
}

void CQW_ZVGOStartingGrid::Frame(float dt) {
    // A countdown of 1 set by a glide falls to 0 in the next frame and queues the label in the one
    // after; -1 means that nothing is waiting.
    if (m_iLabelCountdown == 0) {
        Queue(false, "FRM_noflash");
        m_iLabelCountdown = -1;
    } else if (m_iLabelCountdown > 0) {
        --m_iLabelCountdown;
    }

    const CQW_ZPlacedObj* fade = m_oFade.GetCallbackObj();
    const bool fadeShowing = fade && fade->IsVisible();
    // Acts only when the fade appears or disappears, so the notification flag is not rewritten
    // every frame and values set elsewhere last until the next change.
    if (m_bNoticesHeld && !fadeShowing) {
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
        m_bNoticesHeld = false;
    } else if (!m_bNoticesHeld && fadeShowing) {
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
        m_bNoticesHeld = true;
    }

    CAbsRace* race = s_poRace;
    const int cars = race ? race->GetNumVehicles() : 0;
    // Bars beyond the car count are not touched and stay as RegisterObj left them.
    for (int i = 0; i < cars && i < kBars; ++i) m_aoBars[i].SetActive(CQW_Layout::s_bEnableDraw);

    // A pause stops the camera flight and the skip keys, while the countdown, the fade check and
    // the bars above carry on.
    if (race && !race->IsInPause()) {
        const int players = GetPlayers();
        CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
        for (int p = 0; p < players; ++p) {
            CCameraMng* cameras = CameraOf(p);
            if (!cameras) continue;
            CQW_StartingGridParam* grid = cameras->GetStartingGrid();
            const int state = grid->GetState();
            if (state == CQW_StartingGridParam::STATE_RACE || state == CQW_StartingGridParam::STATE_IDLE) continue;
            // Compared with the last state seen, so the priorities are restored on entering the
            // blend rather than throughout it. The state must be stored after this test.
            if (state == CQW_StartingGridParam::STATE_BLEND && m_iLastGridState != CQW_StartingGridParam::STATE_BLEND)
                RestorePriorities();
            m_iLastGridState = state;
            const bool early = state == CQW_StartingGridParam::STATE_HOLD || state == CQW_StartingGridParam::STATE_FLY;
            // The flight can be skipped only while holding or flying. Skipping lets the movie play
            // on and leaves out this player's camera step for the frame; the camera state itself
            // moves on when the movie reports its labels.
            if (early && player &&
                (player->GetInputMng().GetKeyState(0, kSkipCommand) != 0.0f ||
                 player->GetInputMng().GetKeyState(0, kOkCommand) != 0.0f)) {
                CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
                Queue(true, nullptr);
                continue;
            }
            const int result = grid->Frame(dt, cameras);
            // Every player's camera has been advanced by now, but only the last player's result
            // drives the movie, which both players share. Otherwise two players would queue the
            // same action twice.
            if (p != players - 1) continue;
            if (result == CQW_StartingGridParam::RESULT_GLIDE)
                m_iLabelCountdown = 1;
            else if (result == CQW_StartingGridParam::RESULT_CUT)
                Queue(true, nullptr);
        }
    }
    // Runs without a race and during a pause too.
    MainFrame(dt);
}

void CQW_ZVGOStartingGrid::FrameLabel(const char* label) {
    if (!label) return;
    CAbsRace* race = s_poRace;
    const int players = GetPlayers();
    if (strcasecmp(label, "FRM_GO") == 0) {
        // A player without a camera manager still starts the race.
        for (int p = 0; p < players; ++p) {
            // The order matters here: the camera leaves its current state first, then the race
            // starts, and only then is the camera's grid part told of the start.
            CCameraMng* cameras = CameraOf(p);
            if (cameras) cameras->GetStartingGrid()->GoToNextState(cameras);
            if (race) race->StartRace();
            if (cameras) cameras->GetStartingGrid()->StartRace(cameras);
        }
    } else if (strcasecmp(label, "FRM_changeview") == 0) {
        // The priorities go back to their defaults before any camera changes state.
        RestorePriorities();
        for (int p = 0; p < players; ++p)
            if (CCameraMng* cameras = CameraOf(p)) cameras->GetStartingGrid()->GoToNextState(cameras);
    } else if (strcasecmp(label, "FRM_noflash") == 0) {
        // Frame sends the movie to this label after a glide. It ends the opening: priorities
        // return to their defaults, pad notifications come back on and the race is prepared for
        // its start, which itself waits for "FRM_GO".
        RestorePriorities();
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
        if (race) race->BeforeStartRace(true);
    }
}
