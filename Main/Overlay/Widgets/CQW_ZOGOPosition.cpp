/*
 * Keeps three rows in step with the race: each frame the positions and neighbour names are read
 * afresh from the vehicle manager, then a running gap may cover a name with its time clip. Execute
 * only records a gap and starts its timer; Frame does the showing and the counting down. Row 0
 * stands for the car ahead, 1 for the own car and 2 for the one behind, in texts, position buffers
 * and time clips alike. Driver names come from the selected career race and are looked up by
 * vehicle index.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOPosition.h"

#include <strings.h>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GenericLib/QWFormat.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

namespace {

const char* const kRowNames[CQW_ZOGOPosition::kRowTexts] = {"TXT_POS_0",  "TXT_POS_1",  "TXT_POS_2",
                                                            "TXT_NAME_0", "TXT_NAME_1", "TXT_NAME_2"};
const char* const kTimeNames[CQW_ZOGOPosition::kRows] = {"MOV_Time_0", "MOV_Time_1", "MOV_Time_2"};
const QWchar kPositionCharacters[] = u"0123456789:-+";
const QWchar kNoName[] = u"";

CQW_RPG_Race* SelectedRace() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    return dynasty ? dynasty->GetSelectedRace() : nullptr;
}

}  // namespace

CQW_ZOGOPosition::CQW_ZOGOPosition()
    : CQW_ZOGO_GenericChallengeObject(kName, false), m_iNames(0), m_awPositions(), m_oAhead(), m_oBehind(),
      m_poCar(nullptr), m_poRace(CQW_RaceView::s_poRace) {
    for (CDUX_ZOTextEntry& name : m_aoNames) name.CQW_ZTextEntry::SetText("EMPTY_STRING2", 0);
    for (int row = 0; row < kRows; ++row) {
        // The second character is already zero from the initialiser list, so each buffer is a
        // finished string such as "2" before any frame runs.
        m_awPositions[row][0] = static_cast<QWchar>(u'0' + row);
        m_aoTimes[row].SetName(kTimeNames[row]);
        // The gap clips stay enabled (hidden until a gap shows): a disabled clip never
        // places its texts, so the gap would have nothing to show in.
        m_aoTimes[row].InitForUse(true);
    }
    for (int i = 0; i < kRowTexts; ++i) m_aoRows[i].SetName(kRowNames[i]);
    // A name row shows nothing until the race gives it a neighbour (a layout opened
    // before its race, or with none, showed the undefined text there).
    for (int i = eText_Name0; i <= eText_Name2; ++i) m_aoRows[i].GetText().SetText(kNoName, false);
    if (m_poRace) m_poRace->AddListener(this);
    if (const CQW_RPG_Race* race = SelectedRace()) {
        const int runners = race->GetTotalNumberOfRunners();
        // Held to 0..kNames: 12 runners fill 8 names, 5 fill 5, and a negative count fills none.
        m_iNames = runners < kNames ? (runners > 0 ? runners : 0) : kNames;
        for (int i = 0; i < m_iNames; ++i) {
            const QWchar* name = race->GetGridDriverName(i);
            m_aoNames[i].SetText(name ? name : kNoName, true);
        }
    }
}

// The IObject base takes the widget out of the race's listeners.
CQW_ZOGOPosition::~CQW_ZOGOPosition() = default;

CQW_BaseVehicleManager* CQW_ZOGOPosition::Vehicles() const {
    return m_poRace ? m_poRace->GetBaseVehicleMng() : nullptr;
}

// The vehicle's index in the race, also used as its grid slot for the name; -1 without a race, a
// car or its data, which ShowName turns into an empty name.
int CQW_ZOGOPosition::OwnIndex() const {
    const CAbsVehicleData* data = m_poRace && m_poCar ? m_poRace->GetVData(m_poCar) : nullptr;
    return data ? data->m_iIndex : -1;
}

void CQW_ZOGOPosition::SetInfo(CQW_BaseVehicle* car, CQW_ZView* view) {
    m_poCar = car;
    for (CQW_ZOGOTime& time : m_aoTimes) time.SetInfo(car, view);
    // This is where row 1 gets its name: SetPositionInfo renews just the neighbours' names.
    ShowName(1, OwnIndex());
}

bool CQW_ZOGOPosition::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (strcasecmp(name, kName) == 0) {
        SetCallbackObj(obj);
        if (!m_bInUse) {
            obj->SetVisible(false);
            obj->SetEnabled(false);
        }
        return true;
    }
    for (int i = 0; i < kRowTexts; ++i) {
        if (strcasecmp(name, kRowNames[i]) != 0) continue;
        m_aoRows[i].SetCallbackObj(obj);
        if (i == eText_Name0 || i == eText_Name2) {
            // Every driver's name laid out now, so that no frame lays one out later.
            for (int slot = 0; slot < m_iNames; ++slot) {
                obj->SetTextMode(eTEXTMODE_STATIC_SHARED, nullptr);
                obj->CreateText(m_aoNames[slot]);
            }
            CDUX_ZOTextEntry::ShowIn(obj, &m_aoRows[i].GetText());
        } else if (i <= eText_Pos2) {
            obj->SetTextMode(eTEXTMODE_DYNAMIC, kPositionCharacters);
            m_aoRows[i].GetText().SetText(m_awPositions[i], false);
            m_aoRows[i].GetText().m_bChanged = 1;
            CDUX_ZOTextEntry::ShowIn(obj, &m_aoRows[i].GetText());
        }
        return true;
    }
    for (CQW_ZOGOTime& time : m_aoTimes)
        if (time.RegisterObj(obj, name)) {
            obj->SetVisible(false);
            return true;
        }
    return false;
}

// With 3 names filled, slot 2 lends its name's own characters, slot 5 shows the placeholder entry
// set in the constructor, and -1 or 9 gives an empty text.
void CQW_ZOGOPosition::ShowName(int row, int slot) {
    CQW_ZTextEntry& text = m_aoRows[eText_Name0 + row].GetText();
    if (slot >= 0 && slot < m_iNames) text.SetText(m_aoNames[slot].m_pwszLiteral, false);
    else if (slot >= 0 && slot < kNames) text.SetText(m_aoNames[slot]);
    else text.SetText(kNoName, false);
    text.m_bChanged = 1;
    if (CQW_ZPlacedObj* obj = Obj(eText_Name0 + row)) CDUX_ZOTextEntry::ShowIn(obj, &text);
}

void CQW_ZOGOPosition::SetPosition(int row, int position) {
    // One digit: a larger position keeps its first digit rather than overrunning.
    QWsnwprintf(m_awPositions[row], kPositionSize, u"%d", position);
    // The pointer stays the same while the digit behind it changes, so the entry has to be marked
    // changed by hand.
    m_aoRows[row].GetText().SetText(m_awPositions[row], false);
    m_aoRows[row].GetText().m_bChanged = 1;
}

// Race positions count from 0 in the play component and from 1 here. Third of five gives rows 2, 3
// and 4; the leader's upper row and the last car's lower row are hidden instead. The neighbour
// names are made visible again on each call, so it has to run before ShowGap, which may hide them.
void CQW_ZOGOPosition::SetPositionInfo() {
    CQW_BaseVehicleManager* vehicles = Vehicles();
    const CQW_PlayComponent* play = m_poCar ? m_poCar->GetPlayComponent() : nullptr;
    if (!vehicles || !play) return;
    const int p = play->GetRacePosition() + 1;
    const int n = vehicles->GetNumVehicles();
    const int own = OwnIndex();
    if (p >= 2) {
        if (TimeObj(0) && Obj(eText_Name0)) {
            Show(Obj(eText_Pos0), true);
            Show(Obj(eText_Name0), true);
        }
        const int a = vehicles->GetPrevVehicle(own, false);
        if (!Obj(eText_Pos0)) return;
        SetPosition(0, p - 1);
        ShowName(0, a);
    } else if (p == 1) {
        Show(Obj(eText_Pos0), false);
        if (Obj(eText_Name0)) {
            SetPosition(0, 0);
            ShowName(0, 0);
            Show(Obj(eText_Name0), false);
        }
    }
    if (p + 1 <= n) {
        if (TimeObj(2) && Obj(eText_Name2)) {
            Show(Obj(eText_Pos2), true);
            Show(Obj(eText_Name2), true);
        }
        const int b = vehicles->GetNextVehicle(own, false);
        if (!Obj(eText_Pos2)) return;
        SetPosition(2, p + 1);
        ShowName(2, b);
    } else {
        Show(Obj(eText_Pos2), false);
        if (Obj(eText_Name2)) {
            SetPosition(2, 0);
            ShowName(2, 2);
            Show(Obj(eText_Name2), false);
        }
    }
    if (Obj(eText_Pos1)) SetPosition(1, p);
}

// The timer is tested before dt is taken off, so the pass that finds it at 0 or below still puts
// the name back and only then goes idle. A gap that includes whole laps shows no time: the name
// stays while the timer runs out.
void CQW_ZOGOPosition::ShowGap(SGap& gap, int row, int neighbour, float dt) {
    if (gap.iState != eGap_Showing) return;
    CQW_ZPlacedObj* time = TimeObj(row);
    CQW_ZPlacedObj* name = Obj(eText_Name0 + row);
    if (neighbour >= 0) {
        if (gap.iLaps == 0) {
            // Ahead is shown as negative: a gap of 1.25 becomes "-" with 00, 01 and 25, and the
            // same gap behind gets "+".
            m_aoTimes[row].SetTime(row == 0 ? -gap.fGap : gap.fGap, true);
            Show(time, gap.fTimer > 0.0f);
            Show(name, gap.fTimer <= 0.0f);
        } else {
            Show(name, true);
            Show(time, false);
        }
    } else {
        Show(time, false);
    }
    if (gap.fTimer > 0.0f) gap.fTimer -= dt;
    else gap.iState = eGap_Idle;
}

void CQW_ZOGOPosition::Frame(float dt) {
    SetPositionInfo();
    if (!Obj(eText_Pos1)) return;
    // A clip still visible after its timer ran out is swapped back for the name. Row 1 has a time
    // clip too but no gap of its own, so it is restored along with row 0.
    if (m_oAhead.fTimer <= 0.0f && TimeObj(0) && TimeObj(0)->IsVisible()) {
        Show(Obj(eText_Name0), true);
        Show(TimeObj(0), false);
        Show(Obj(eText_Name1), true);
        Show(TimeObj(1), false);
    }
    if (m_oBehind.fTimer <= 0.0f && TimeObj(2) && TimeObj(2)->IsVisible()) {
        Show(Obj(eText_Name2), true);
        Show(TimeObj(2), false);
    }
    CQW_BaseVehicleManager* vehicles = Vehicles();
    const int own = OwnIndex();
    const int ahead = vehicles ? vehicles->GetPrevVehicle(own, false) : -1;
    const int behind = vehicles ? vehicles->GetNextVehicle(own, false) : -1;
    ShowGap(m_oAhead, 0, ahead, dt);
    ShowGap(m_oBehind, 2, behind, dt);
}

void CQW_ZOGOPosition::ShowWithRunningGaps() {
    CQW_ZPlacedObj* obj = GetCallbackObj();
    if (!obj) return;
    obj->SetVisible(true);
    auto hide = [](CQW_ZOGOTime& time) {
        if (CQW_ZPlacedObj* clip = time.GetCallbackObj()) clip->SetVisible(false);
    };
    if (m_oAhead.fTimer <= 0.0f) {
        hide(m_aoTimes[0]);
        hide(m_aoTimes[1]);
    }
    if (m_oBehind.fTimer <= 0.0f) hide(m_aoTimes[2]);
    // A step of 0 fills the rows without using up any of a running hold.
    Frame(0.0f);
    obj->SetEnabled(true);
}

void CQW_ZOGOPosition::Execute(IObject* sender, int event, intptr_t data) {
    if (!sender || sender != m_poRace || !data) return;
    const CAbsVehicleData* c = nullptr;
    // The meaning of data depends on the event: a split carries a report that points to the car's
    // data, a lap carries the car's data itself. Any other event leaves c null and is dropped.
    if (event == CAbsRace::eEvent_Split) c = reinterpret_cast<const CAbsRace::SSplitReport*>(data)->poData;
    else if (event == CAbsRace::eEvent_Lap) c = reinterpret_cast<const CAbsVehicleData*>(data);
    CQW_BaseVehicleManager* vehicles = Vehicles();
    if (!c || !vehicles) return;
    const int own = OwnIndex();
    int ahead = -1;
    if (c->m_iIndex == own) {
        if (vehicles->GetPrevVehicle(c->m_iIndex, false) < 0) return;
        m_oAhead.fGap = vehicles->GetPreviousPlayerTimeDistance(c->m_iIndex, ahead, m_oAhead.iLaps);
        m_oAhead.iState = eGap_Showing;
        m_oAhead.fTimer = CQW_ZOGOTime::kHoldTime;
    } else if (own >= 0 && vehicles->GetPrevVehicle(c->m_iIndex, false) == own) {
        // The gap is measured from the car behind to the one before it, which the test above found
        // to be the own car. That test needs own >= 0, since a car with nobody ahead gives a
        // negative index that could equal OwnIndex's -1.
        m_oBehind.fGap = vehicles->GetPreviousPlayerTimeDistance(c->m_iIndex, ahead, m_oBehind.iLaps);
        m_oBehind.iState = eGap_Showing;
        m_oBehind.fTimer = CQW_ZOGOTime::kHoldTime;
    }
}
