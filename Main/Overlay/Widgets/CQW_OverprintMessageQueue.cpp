/*
 * Turns race events about one car into short notices on the overlay. Execute sorts the events by
 * kind, Produce fills a free pool message with the kind's times and XP, and Enqueue merges it with
 * one of the same kind or appends it to the waiting list. Frame moves the most urgent waiting
 * message to m_poShown, and DisplayMessage writes that one to the movie's texts. A message is
 * free, waiting or shown, one at a time, and its time stamps are readings of m_fClock, which Frame
 * advances. Nothing is accepted until RegisterObj has taken a text and found the dictionary.
 */
#include "Main/Overlay/Widgets/CQW_OverprintMessageQueue.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GenericLib/QWFormat.h"
#include "GenericLib/QWHash.h"
#include "GenericLib/QWString.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

namespace {

// The position in this array is the eText_ value that RegisterObj switches on, so the names must
// keep the order of those constants.
const char* const kTextNames[CQW_OverprintMessageQueue::kTexts] = {"TXT_queue1", "TXT_queue2", "TXT_queue3",
                                                                   "TXT_nome_team", "TXT_bonus"};
constexpr const char* kMessagesKey = "OVERPRINT_MESSAGES";
const QWchar kDigitsAndTimes[] = u"0123456789+- xX";
const QWchar kXPPrefix[] = u"0123456789+- ";
// The career's XP table entry of each kind, and whether its XP is paid per whole second
// of the streak that has just ended.
const int kXPEntries[OverprintMessages::kKinds] = {9, 10, 11, 12, 13, 14, 16, 17};

// Each link from the game model to the race may be absent; the result is then null, and the queue
// awards no XP.
CQW_RPG_Race* SelectedRace() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    return dynasty ? dynasty->GetSelectedRace() : nullptr;
}

// Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
int Trunc(float f) { return static_cast<int>(f); }
// XP truncated toward zero, held within the 32-bit range: a product past it (a huge team
// multiplier) saturates instead of overflowing the conversion.
int TruncXP(float f) {
    // Only NaN differs from itself; it has no integer value and becomes 0.
    if (!(f == f)) return 0;
    // This is the largest float below 2^31, as floats of that size lie 128 apart. It and
    // everything above it give the largest int.
    if (f >= 2147483520.0f) return 2147483647;
    if (f <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(f);
}

// Null for a missing object, a missing character or a character of another type; the type test is
// what makes the cast valid.
CQW_ZEditText* EditText(CQW_ZPlacedObj* obj) {
    CQW_ZCharacter* c = obj ? obj->GetCharacter() : nullptr;
    return c && c->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT ? static_cast<CQW_ZEditText*>(c) : nullptr;
}

}  // namespace

// Static, so all queues share this array and each registration of the XP text rewrites it.
QWchar CQW_OverprintMessageQueue::s_awXPCharacters[64] = u"0123456789+- ";

// Fetches the career race and its driver's team once and keeps them, so the race should be
// selected before the queue is built. The waiting list starts empty, and the queue stays disabled
// until RegisterObj takes a text.
CQW_OverprintMessageQueue::CQW_OverprintMessageQueue()
    : m_uMask(kAllKinds), m_apPool(), m_poShown(nullptr), m_poFirst(nullptr), m_poLast(nullptr), m_fClock(0.0f),
      m_poData(nullptr), m_poVehicle(nullptr), m_poRace(nullptr), m_poCareerRace(SelectedRace()),
      m_abSwitch{true, true, true, true, true}, m_poTeam(nullptr), m_awCount(), m_awXP(), m_awBonus(),
      m_poDictionary(nullptr), m_bDisplay(false), m_bEnabled(false) {
    for (int i = 0; i < kTexts; ++i) m_aoTexts[i].SetName(kTextNames[i]);
    for (CQW_OverprintMessage*& msg : m_apPool) {
        msg = NOX_NEW CQW_OverprintMessage;
        // A failed allocation leaves a null slot, which Produce passes over.
        if (msg) msg->Free();
    }
    const CQW_RPG_Driver* driver = m_poCareerRace ? m_poCareerRace->GetPlayerDriver() : nullptr;
    m_poTeam = driver ? driver->GetTeam() : nullptr;
    // The result is not needed: if the file cannot be read, the records keep their defaults, such
    // as 3 s on screen and 15 s of waiting.
    OverprintMessages::ReadProperties(OverprintMessages::kFile, m_aoProps);
}

CQW_OverprintMessageQueue::~CQW_OverprintMessageQueue() {
    // The shown and the waiting messages are pool entries too, so this loop frees them all and the
    // list needs no walk of its own.
    for (CQW_OverprintMessage*& msg : m_apPool) NOX::NOX_SAFE_DELETE(msg);
    m_poShown = m_poFirst = m_poLast = nullptr;
    m_poData = nullptr;
    // The IObject base takes the queue out of the race's listeners (the race may be
    // gone already, so it is not reached through the kept pointer).
    m_poRace = nullptr;
    // The texts' objects stop showing the queue's entries before they go.
    for (CDUX_ZOText& text : m_aoTexts)
        if (CQW_ZPlacedObj* obj = text.GetCallbackObj())
            if (obj->GetTextEntry() >= &m_aoMessages[0] && obj->GetTextEntry() <= &m_aoMessages[OverprintMessages::kKinds - 1])
                obj->SetTextEntry(nullptr);
}

// Moves the listening to the given race and looks up the vehicle data that Execute compares events
// with. A null race or vehicle leaves m_poData null, and Execute then ignores every event. When
// the race changes, the former one must still exist, because RemoveListener is called on it.
void CQW_OverprintMessageQueue::SetInfo(CQW_BaseVehicle* vehicle, CAbsRace* race) {
    if (m_poRace && m_poRace != race) m_poRace->RemoveListener(this);
    m_poRace = race;
    m_poVehicle = vehicle;
    m_poData = race && vehicle ? race->GetVData(vehicle) : nullptr;
    if (race) race->AddListener(this);
}

// Takes an object only if its name, in any letter case, is one of the five text names; false
// leaves it to the next taker. The dictionary is picked up before the name is checked, so even a
// refused object can supply it. Taking a single text is enough to enable the queue.
bool CQW_OverprintMessageQueue::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (!m_poDictionary && obj->GetDisplayList() && obj->GetDisplayList()->GetMovie())
        m_poDictionary = obj->GetDisplayList()->GetMovie()->GetTextDictionary();
    int text = -1;
    for (int i = 0; i < kTexts; ++i)
        if (strcasecmp(name, kTextNames[i]) == 0) text = i;
    if (text < 0) return false;
    CDUX_ZOText& widget = m_aoTexts[text];
    // Has to be read before SetCallbackObj, after which the widget has an object; the widget's
    // text mode is thus set for its first object only.
    const bool first = widget.GetCallbackObj() == nullptr;
    switch (text) {
    case eText_Count:
    case eText_Bonus:
        if (first) widget.SetTextMode(eTEXTMODE_DYNAMIC, kDigitsAndTimes);
        widget.SetCallbackObj(obj);
        break;
    case eText_Message:
        if (first) widget.SetTextMode(eTEXTMODE_STATIC_SHARED, nullptr);
        obj->SetTextMode(eTEXTMODE_STATIC_SHARED, nullptr);
        widget.SetCallbackObj(obj);
        // Every message's text laid out now, so that a change of message only selects one.
        for (int k = 0; k < OverprintMessages::kKinds; ++k) {
            m_aoMessages[k].CQW_ZTextEntry::SetText(kMessagesKey, static_cast<u16>(k));
            obj->CreateText(m_aoMessages[k]);
        }
        break;
    case eText_XP: {
        if (first) widget.SetTextMode(eTEXTMODE_DYNAMIC, s_awXPCharacters);
        widget.SetCallbackObj(obj);
        // The unit's letters join the digits so that their glyphs are ready too.
        QWsnwprintf(s_awXPCharacters, sizeof(s_awXPCharacters) / sizeof(QWchar), u"%s%s", kXPPrefix,
                    m_poDictionary ? m_poDictionary->GetString(static_cast<s32>(QBID(kMessagesKey)), kUnitRow) : u"");
        break;
    }
    case eText_Team:
        widget.SetCallbackObj(obj);
        if (m_poTeam) widget.GetText().SetText("TEAMS", static_cast<u16>(m_poTeam->GetTextRow()));
        else widget.GetText().SetText("EMPTY_STRING2", 0);
        break;
    default: break;
    }
    m_bEnabled = true;
    return true;
}

// Lets through only events sent by the race being listened to whose data is this car's vehicle
// data, so the achievements of other cars produce no notice.
void CQW_OverprintMessageQueue::Execute(IObject* sender, int event, intptr_t data) {
    if (!sender || sender != m_poRace || !m_poData || data != reinterpret_cast<intptr_t>(m_poData)) return;
    switch (event) {
    case CAbsRace::eEvent_CleanLap: SignalCleanLap(); break;
    case CAbsRace::eEvent_RecordLap: SignalLapRecord(); break;
    case CAbsRace::eEvent_Overtake: SignalOvertake(); break;
    case CAbsRace::eEvent_CunningOvertake: SignalOvertakeAfterDrafting(); break;
    case CAbsRace::eEvent_KnockOut: SignalKnockout(); break;
    case CAbsRace::eEvent_Intimidation: SignalIntimidation(); break;
    case CAbsRace::eEvent_Slipstream: SignalDrafting(); break;
    // Leading is signalled when the lead ends, since ValueOf pays it by the seconds held in
    // m_fLeadTime.
    case CAbsRace::eEvent_LeadLost: Signal1stPosition(); break;
    default: break;
    }
}

// Gives 1.0 when there is no team or the entry lies outside the team's table. DisplayMessage takes
// 1.0 to mean that there is no bonus to show.
float CQW_OverprintMessageQueue::TeamMultiplier(int entry) const {
    return m_poTeam && entry >= 0 && entry < CQW_RPG_Team::kXPMults ? m_poTeam->afXPMult[entry] : 1.0f;
}

// Multiplies the race's XP table entry by the driver's, the in-game and the team's multipliers and
// cuts the product to a whole number; a streak kind is then paid that amount per whole second. An
// entry of 10 with multipliers 1, 1 and 1.5 gives 15, and a lead of 7.8 s makes it 15 * 7 = 105.
// Without a driver or an XP row the value is 0.
uint32_t CQW_OverprintMessageQueue::ValueOf(int kind) const {
    if (kind < 0 || kind >= OverprintMessages::kKinds) return 0;
    const int entry = kXPEntries[kind];
    const CQW_RPG_Driver* driver = m_poCareerRace ? m_poCareerRace->GetPlayerDriver() : nullptr;
    const int32_t* row = m_poCareerRace ? m_poCareerRace->GetXPRow() : nullptr;
    if (!driver || !row) return 0;
    const CQW_RPG_Team* team = driver->GetTeam();
    const float teamMult = team && entry < CQW_RPG_Team::kXPMults ? team->afXPMult[entry] : 1.0f;
    const int xp = TruncXP(static_cast<float>(row[entry]) * driver->GetXPMult() * m_poCareerRace->GetInGameXPMult() * teamMult);
    const CQW_PlayComponent* play = m_poVehicle ? m_poVehicle->GetPlayComponent() : nullptr;
    // Negative marks a kind that is paid once. A streak kind without a play component gets 0
    // instead, which brings its XP to 0.
    float streak = -1.0f;
    if (kind == OverprintMessages::eLeading) streak = play ? play->m_fLeadTime : 0.0f;
    else if (kind == OverprintMessages::eIntimidation) streak = play ? play->m_fIntimidateTime : 0.0f;
    else if (kind == OverprintMessages::eDrafting) streak = play ? play->m_fDraftTime : 0.0f;
    if (streak < 0.0f) return static_cast<uint32_t>(xp);
    return static_cast<uint32_t>(xp) * static_cast<uint32_t>(Trunc(streak));
}

// Copies the kind's properties into a free pool message and passes it to Enqueue. The event is
// dropped silently when the pool is used up, the queue is not ready or the kind's mask bit is
// clear. kind indexes the tables unchecked, so it must lie between 0 and kKinds - 1.
void CQW_OverprintMessageQueue::Produce(int kind) {
    CQW_OverprintMessage* msg = nullptr;
    for (CQW_OverprintMessage* m : m_apPool)
        if (m && m->IsFree()) {
            msg = m;
            break;
        }
    if (!msg) return;
    // Leaving here costs no pool entry: iKind is still negative, and only the assignment further
    // down takes the message out of the free state.
    if (!m_bEnabled || !m_poDictionary || !(m_uMask & (1u << kind))) return;
    const SQW_OverprintMessageProperties& p = m_aoProps[kind];
    msg->fEnqueueTime = m_fClock;
    msg->fDesiredTime = p.fDesiredTime;
    msg->fMinimumTime = p.fMinimumTime;
    msg->fLifeTime = p.fLifeTime;
    msg->bAccumulate = p.bAccumulation;
    msg->iPriority = p.iPriority;
    msg->iKind = kind;
    msg->uCount = 1;
    msg->uValue = ValueOf(kind);
    msg->fMultiplier = TeamMultiplier(kXPEntries[kind]);
    Enqueue(msg);
}

// Takes msg over, so the caller must not use it afterwards: it either joins the end of the list or
// gives its value to a message of the same kind and returns to the pool. A waiting message with
// count 2 and 20 XP that meets a new one worth 10 becomes count 3 and 30 XP.
void CQW_OverprintMessageQueue::Enqueue(CQW_OverprintMessage* msg) {
    if (!msg) return;
    if (!m_bEnabled || !m_poDictionary) {
        ReturnToPool(msg);
        return;
    }
    // The kind on screen takes its repeats whatever its accumulation says, and shows
    // again for its whole time.
    if (m_poShown && m_poShown->iKind == msg->iKind) {
        ++m_poShown->uCount;
        m_poShown->uValue += msg->uValue;
        m_poShown->fEnqueueTime = m_poShown->fStartTime = m_fClock;
        ReturnToPool(msg);
        return;
    }
    if (!m_poFirst) {
        msg->poPrev = msg->poNext = nullptr;
        m_poFirst = m_poLast = msg;
        return;
    }
    if (msg->bAccumulate)
        for (CQW_OverprintMessage* w = m_poFirst; w; w = w->poNext)
            if (w->iKind == msg->iKind) {
                ++w->uCount;
                w->uValue += msg->uValue;
                // The waiting time starts again with each merge, so a kind that keeps recurring
                // does not expire, yet it keeps its place in the list.
                w->fEnqueueTime = m_fClock;
                ReturnToPool(msg);
                return;
            }
    msg->poPrev = m_poLast;
    msg->poNext = nullptr;
    m_poLast->poNext = msg;
    m_poLast = msg;
}

// Joins the neighbours and moves m_poFirst or m_poLast when msg stood at an end; removing the sole
// message leaves both null. msg must be in the list, because one with two null links from
// elsewhere would empty it.
void CQW_OverprintMessageQueue::Unlink(CQW_OverprintMessage* msg) {
    if (msg->poPrev) msg->poPrev->poNext = msg->poNext;
    else m_poFirst = msg->poNext;
    if (msg->poNext) msg->poNext->poPrev = msg->poPrev;
    else m_poLast = msg->poPrev;
    msg->poPrev = msg->poNext = nullptr;
}

// Draws first, then advances the clock and settles what comes next, so a message chosen here
// appears at the following call. While one is on screen the waiting messages are neither dropped
// nor chosen; their expiry is checked once the screen is free.
void CQW_OverprintMessageQueue::Frame(float dt) {
    if (!m_bEnabled) return;
    DisplayMessage();
    m_fClock += dt;
    if (m_poShown) {
        // With a desired time of 3 s, a message started at clock 10 stays while the clock is at
        // most 13.
        if (m_fClock <= m_poShown->fStartTime + m_poShown->fDesiredTime) return;
        ReturnToPool(m_poShown);
        m_poShown = nullptr;
    }
    CQW_OverprintMessage* chosen = nullptr;
    for (CQW_OverprintMessage* w = m_poFirst; w;) {
        // Read now because Unlink clears the links of w.
        CQW_OverprintMessage* next = w->poNext;
        // With a life of 15 s, a message queued at clock 20 is dropped at the first check past 35.
        if (m_fClock > w->fEnqueueTime + w->fLifeTime) {
            Unlink(w);
            ReturnToPool(w);
        } else if (!chosen || w->iPriority > chosen->iPriority) {
            // Only a strictly higher priority replaces the choice, so the earliest of equals wins:
            // priorities 2, 3, 3 select the second message.
            chosen = w;
        }
        w = next;
    }
    if (!chosen) return;
    // Taken off the list before it becomes the shown one, so neither the expiry check nor
    // Enqueue's search of the waiting messages meets it again.
    Unlink(chosen);
    chosen->fStartTime = m_fClock;
    m_poShown = chosen;
}

void CQW_OverprintMessageQueue::SetLiteral(int text, const QWchar* buffer) {
    CQW_ZTextEntry& entry = m_aoTexts[text].GetText();
    entry.SetText(buffer, false);
    // The callers pass the same member buffers each time with new contents, so the entry is marked
    // as changed by hand.
    entry.m_bChanged = 1;
    if (CQW_ZPlacedObj* obj = Obj(text)) CDUX_ZOTextEntry::ShowIn(obj, &entry);
}

// Rewrites the texts from m_poShown at each call, so repeats merged into it while it is on screen
// show up at once. The message, count and XP texts each work without the others, and m_abSwitch
// decides whether a filled text is visible.
void CQW_OverprintMessageQueue::DisplayMessage() {
    if (!m_bDisplay || !m_poShown) {
        for (int i = 0; i < kTexts; ++i) Show(Obj(i), false);
        return;
    }
    const CQW_OverprintMessage& m = *m_poShown;
    // The team's name and the bonus are placed as a pair, so both objects must be there.
    if (m.fMultiplier != 1.0f && Obj(eText_Team) && Obj(eText_Bonus)) {
        // Bounded: a large multiplier is cut to the field rather than overrunning it.
        QWsnwprintf(m_awBonus, kBufferUnits, u" x %0.1f", static_cast<double>(m.fMultiplier));
        SetLiteral(eText_Bonus, m_awBonus);
        Show(Obj(eText_Team), m_abSwitch[eText_Team]);
        Show(Obj(eText_Bonus), m_abSwitch[eText_Bonus]);
        AlignToCenter(&m_aoTexts[eText_Team], &m_aoTexts[eText_Bonus]);
    }
    if (CQW_ZPlacedObj* obj = Obj(eText_Message)) {
        m_aoTexts[eText_Message].CopyText(m_aoMessages[m.iKind]);
        Show(obj, m_abSwitch[eText_Message]);
    }
    if (CQW_ZPlacedObj* obj = Obj(eText_Count)) {
        if (m.uCount <= 1) {
            // The hidden count still gets a blank because the alignment below measures its text;
            // an old "3 x " would push the message off centre.
            QWsnwprintf(m_awCount, kBufferUnits, u" ");
            SetLiteral(eText_Count, m_awCount);
            Show(obj, false);
        } else {
            QWsnwprintf(m_awCount, kBufferUnits, u"%u x ", m.uCount);
            SetLiteral(eText_Count, m_awCount);
            Show(obj, m_abSwitch[eText_Count]);
        }
        if (Obj(eText_Message)) AlignToCenter(&m_aoTexts[eText_Count], &m_aoTexts[eText_Message]);
    }
    if (CQW_ZPlacedObj* obj = Obj(eText_XP)) {
        const QWchar* unit =
            m_poDictionary ? m_poDictionary->GetString(static_cast<s32>(QBID(kMessagesKey)), kUnitRow) : u"";
        // Bounded: a long unit text is cut to the field.
        QWsnwprintf(m_awXP, kBufferUnits, u"%u %s", m.uValue, unit);
        SetLiteral(eText_XP, m_awXP);
        Show(obj, m_abSwitch[eText_XP]);
    }
}

// Centres two edit texts as a pair on the logical screen width, keeping the gap between their
// fields and their heights. For a width of 640, texts of 40 and 100 and a gap of 10, the margin is
// (640 - 150) / 2 = 245: the first field ends at 285 and the second starts at 295. If either
// object is missing or is no edit text, nothing moves.
void CQW_OverprintMessageQueue::AlignToCenter(CQW_ZCallbackInterface* first, CQW_ZCallbackInterface* second) {
    CQW_ZPlacedObj* a = first ? first->GetCallbackObj() : nullptr;
    CQW_ZPlacedObj* b = second ? second->GetCallbackObj() : nullptr;
    CQW_ZEditText* ta = EditText(a);
    CQW_ZEditText* tb = EditText(b);
    if (!a || !b || !ta || !tb) return;
    const float x1 = a->HasTransform() ? a->GetTransform().m[3][0] : 0.0f;
    const float x2 = b->HasTransform() ? b->GetTransform().m[3][0] : 0.0f;
    const float y1 = a->HasTransform() ? a->GetTransform().m[3][1] : 0.0f;
    const float y2 = b->HasTransform() ? b->GetTransform().m[3][1] : 0.0f;
    const TQW_Rect<float>& r1 = ta->GetRect();
    const TQW_Rect<float>& r2 = tb->GetRect();
    // Distance from the first field's right edge to the second's left edge where they stand now:
    // positions 100 and 160 with a right edge of 50 and a left edge of 0 give 160 - 150 = 10.
    const int gap = Trunc(static_cast<float>(Trunc(x2) + Trunc(r2.left)) - (static_cast<float>(Trunc(x1)) + r1.right));
    const int w1 = Trunc(ta->GetTextRect(a).right);
    const int w2 = Trunc(tb->GetTextRect(b).right);
    const int half = gap / 2;
    const int margin = (Trunc(CQW_ZPlayerCfg::s_vLogicalSize.x) - (w1 + gap + w2)) / 2;
    // A position is the object's origin, so the field's own edge is taken off: to end at 285, a
    // field whose right edge is 50 goes to 235.
    a->SetPosition(static_cast<float>(Trunc(static_cast<float>(margin + w1) - r1.right)), y1);
    // Halving and doubling makes the gap even, so 7 becomes 6. With whole-number edges the next
    // call measures 6 again, and repeated calls do not shrink it further.
    b->SetPosition(static_cast<float>(margin + w1 + 2 * half - Trunc(r2.left)), y2);
}

// Only the texts composed in DisplayMessage have a buffer; the message and the team are set by key
// and row, so they give null.
const QWchar* CQW_OverprintMessageQueue::GetBuffer(int text) const {
    switch (text) {
    case eText_Count: return m_awCount;
    case eText_XP: return m_awXP;
    case eText_Bonus: return m_awBonus;
    default: return nullptr;
    }
}
