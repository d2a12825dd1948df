/*
 * Turns raw pad values into a per-frame queue of press, repeat and release messages, and shows the
 * pad notification movies. InitFrame notices connection changes, reads each command, queues
 * messages and lets ResolveConflicts thin out the queue. It also clears the notification requests,
 * so a request has to be made again after InitFrame to still be active when PadNotification runs.
 * PadNotification gives each kind of request to Step, which opens, moves or closes that kind's
 * movie so that one notification has precedence at a time.
 */
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"

#include <cstring>

#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Input/CInputManager.h"
#include "QuibPlayer/Config/CQW_ZPadDialogMng.h"
#include "QuibPlayer/Config/CQW_ZPadLayoutMng.h"
#include "QuibPlayer/Config/CQW_ZPadMessageMng.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZVPadMessage.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

const char CQW_ZInputMng::kActionMapName[] = "QUIB_MENU_SCRIPT";

// Row c must hold command c: the pad states are filled by row but GetKeyState reads them by
// command, and DirectionGroup relies on the same numbers.
const CQW_ZInputMng::SCommandInfo CQW_ZInputMng::s_asCommandInfo[kCommands] = {
    {"QW_POV_UP", 0},        {"QW_POV_DOWN", 1},      {"QW_POV_LEFT", 2},      {"QW_POV_RIGHT", 3},
    {"QW_POV_X", 4},         {"QW_POV_Y", 5},         {"QW_JOY1_UP", 6},       {"QW_JOY1_DOWN", 7},
    {"QW_JOY1_LEFT", 8},     {"QW_JOY1_RIGHT", 9},    {"QW_JOY1_X", 10},       {"QW_JOY1_Y", 11},
    {"QW_JOY2_UP", 12},      {"QW_JOY2_DOWN", 13},    {"QW_JOY2_LEFT", 14},    {"QW_JOY2_RIGHT", 15},
    {"QW_JOY2_X", 16},       {"QW_JOY2_Y", 17},       {"QW_L1_TRIGGER", 18},   {"QW_L2_TRIGGER", 19},
    {"QW_R1_TRIGGER", 20},   {"QW_R2_TRIGGER", 21},   {"QW_BUTTON_OK", 22},    {"QW_BUTTON_CANCEL", 23},
    {"QW_BUTTON_START", 24}, {"QW_BUTTON_BACK", 25},  {"QW_BUTTON_SELECT", 26}, {"QW_BUTTON1", 27},
    {"QW_BUTTON2", 28},      {"QW_BUTTON3", 29},      {"QW_BUTTON4", 30},      {"QW_BUTTON5", 31},
    {"QW_BUTTON6", 32},      {"QW_BUTTON7", 33},      {"QW_BUTTON8", 34},      {"QW_BUTTON9", 35},
};

namespace {

// The direction group of a direction command: 0 up, 1 down, 2 left, 3 right, -1 an axis
// (of the same group as anything).
int DirectionGroup(u8 command) {
    switch (command) {
    case 0: case 6: case 12: return 0;
    case 1: case 7: case 13: return 1;
    case 2: case 8: case 14: return 2;
    case 3: case 9: case 15: return 3;
    default: return -1;
    }
}

// Buttons that may be pressed together: OK with START, CANCEL with BACK.
bool Compatible(u8 a, u8 b) {
    const auto okGroup = [](u8 c) { return c == CQW_ZInputMng::eCMD_OK || c == CQW_ZInputMng::eCMD_START; };
    const auto backGroup = [](u8 c) { return c == CQW_ZInputMng::eCMD_CANCEL || c == CQW_ZInputMng::eCMD_BACK; };
    // A command pairs with itself only inside these two groups, so two QW_BUTTON1 messages are not
    // compatible, while two OK messages are.
    return (okGroup(a) && okGroup(b)) || (backGroup(a) && backGroup(b));
}

}  // namespace

CQW_ZInputMng::CQW_ZInputMng()
    : m_poPlayer(nullptr), m_uiMessageCount(0), m_asMessages(), m_abDefaultPads(), m_bReady(0),
      m_bNotificationConfigured(0), m_asRequests(), m_asDisplays(), m_poInput(nullptr), m_asPads() {
    for (int i = 0; i < kPads; ++i) m_abDefaultPads[i] = CQW_ZPlayerCfg::s_asDefZPad[i];
    UpdateNotificationConfigured();
}

// The flag is a snapshot: it holds only when all three tables exist and have entries, and must be
// computed again after they change.
void CQW_ZInputMng::UpdateNotificationConfigured() {
    m_bNotificationConfigured = CQW_ZPlayerCfg::s_poPadLayoutMng && CQW_ZPlayerCfg::s_poPadLayoutMng->m_iCount > 0 &&
                                CQW_ZPlayerCfg::s_poPadDialogMng && CQW_ZPlayerCfg::s_poPadDialogMng->m_iCount > 0 &&
                                CQW_ZPlayerCfg::s_poPadMessageMng && CQW_ZPlayerCfg::s_poPadMessageMng->m_iCount > 0;
}

s32 CQW_ZInputMng::ActionValue(const void* action) {
    return action ? static_cast<const NOX::CInputManager::Action*>(action)->m_iValue : 0;
}

bool CQW_ZInputMng::IsPadConnected(int pad) const {
    return m_poInput && pad >= 0 && pad < kPads && m_poInput->IsDeviceConnected(kActionMapName, pad);
}

// Binds the pad's commands to their actions and forgets presses and repeat timers. A command that
// was pressed gets no release message from here.
void CQW_ZInputMng::ResetInput(int pad) {
    if (pad < 0 || pad >= kPads) return;
    SPad& p = m_asPads[pad];
    p.bConnected = IsPadConnected(pad) ? 1 : 0;
    const int map = p.bConnected ? m_poInput->FindActionMap(kActionMapName, pad) : -1;
    for (int c = 0; c < kCommands; ++c) {
        SCommandState& s = p.asCommands[c];
        s.bPressed = 0;
        s.fRepeatTimer = 0.0f;
        s.uiSecond = 0;
        s.poAction = nullptr;
        s.fLatch = 0.0f;
        if (!p.bConnected) continue;
        const u64 hash = NOX::Hash64(s_asCommandInfo[c].szAction);
        if (map >= 0 && m_poInput->ActionExist(map, hash)) s.poAction = m_poInput->GetActionByHash(map, hash);
        // A control held now stays latched until it reads 0 once.
        s.fLatch = s.poAction ? static_cast<float>(ActionValue(s.poAction)) : -1.0f;
    }
}

void CQW_ZInputMng::Append(s8 pad, u8 command, u8 repeat, u8 released) {
    // A message beyond the limit is dropped without notice; AddMessage reports the same case by
    // returning false.
    if (m_uiMessageCount >= kMaxMessages) return;
    SInputMessage& m = m_asMessages[m_uiMessageCount++];
    m.pad = pad;
    m.command = command;
    m.repeat = repeat;
    m.released = released;
}

bool CQW_ZInputMng::AddMessage(const SInputMessage& message) {
    if (m_uiMessageCount >= kMaxMessages) return false;
    m_asMessages[m_uiMessageCount++] = message;
    return true;
}

// Messages queued before this call are kept and take part in the conflict check together with the
// new ones.
void CQW_ZInputMng::InitFrame(float dt) {
    for (int pad = 0; pad < kPads; ++pad) {
        const u8 connected = IsPadConnected(pad) ? 1 : 0;
        // Runs only on a change of connection, before the commands are read, so a newly connected
        // pad has its actions bound and its held controls latched in the same frame.
        if (connected != m_asPads[pad].bConnected) ResetInput(pad);
    }
    for (int pad = 0; pad < kPads; ++pad) {
        SPad& p = m_asPads[pad];
        if (!p.bConnected) continue;
        for (int c = 0; c < kCommands; ++c) {
            SCommandState& s = p.asCommands[c];
            const s32 value = ActionValue(s.poAction);
            if (s.fLatch != 0.0f) {
                // The frame in which the value reaches 0 still ends here; a press can be reported
                // from the following frame on.
                if (s.poAction) s.fLatch = static_cast<float>(value);
                continue;
            }
            if (s.poAction && value > kPressThreshold) {
                // The first press finds the timer at 0, sends repeat 0 and waits kFirstRepeat.
                // While held, the timer runs down by dt, and the frame that finds it at 0 or below
                // sends repeat 1 and waits the shorter-lived state's kNextRepeat from then on.
                if (s.fRepeatTimer <= 0.0f) {
                    s.fRepeatTimer = s.bPressed ? kNextRepeat : kFirstRepeat;
                    Append(static_cast<s8>(pad), s_asCommandInfo[c].ucCommand, s.bPressed, 0);
                    s.bPressed = 1;
                } else {
                    s.fRepeatTimer -= dt;
                }
            } else {
                // Clearing the timer lets the next press be reported at once, however soon it
                // follows.
                s.fRepeatTimer = 0.0f;
                if (s.bPressed) {
                    s.bPressed = 0;
                    Append(static_cast<s8>(pad), s_asCommandInfo[c].ucCommand, 0, 1);
                }
            }
        }
    }
    m_bReady = 1;
    // Must come before this frame's requests are made, since it drops them all; a request not
    // renewed makes Step close its movie.
    for (SPadRequest& r : m_asRequests) r.bActive = 0;
    ResolveConflicts();
}

// Each pad is judged separately, and directions separately from buttons. The first message of each
// sort stays the reference for later ones even after it has been marked removed. Messages with a
// pad or command out of range are left in the queue untouched.
void CQW_ZInputMng::ResolveConflicts() {
    int firstDirection[kPads], firstButton[kPads];
    for (int i = 0; i < kPads; ++i) firstDirection[i] = firstButton[i] = -1;
    bool removed[kMaxMessages] = {};
    for (u32 i = 0; i < m_uiMessageCount; ++i) {
        const SInputMessage& m = m_asMessages[i];
        if (m.pad < 0 || m.pad >= kPads || m.command >= kCommands) continue;
        if (m.command <= eCMD_LAST_DIRECTION) {
            int& first = firstDirection[m.pad];
            if (first < 0) {
                first = static_cast<int>(i);
                continue;
            }
            // One direction message per pad survives at most. QW_POV_UP then QW_JOY1_UP are both
            // group 0, so the first stays; QW_POV_UP then QW_POV_DOWN are groups 0 and 1, so both
            // go. An axis has group -1 and never removes the first.
            removed[i] = true;
            const int a = DirectionGroup(m_asMessages[first].command), b = DirectionGroup(m.command);
            if (a >= 0 && b >= 0 && a != b) removed[first] = true;
        } else {
            int& first = firstButton[m.pad];
            if (first < 0) {
                first = static_cast<int>(i);
                continue;
            }
            // OK followed by START keeps both; OK followed by CANCEL drops both. With OK, START,
            // CANCEL, the comparison is with OK alone, so START is what remains.
            if (!Compatible(m_asMessages[first].command, m.command)) {
                removed[i] = true;
                removed[first] = true;
            }
        }
    }
    // Packs the survivors in place, keeping their order; kept never passes i, so no unread message
    // is overwritten.
    u32 kept = 0;
    for (u32 i = 0; i < m_uiMessageCount; ++i)
        if (!removed[i]) m_asMessages[kept++] = m_asMessages[i];
    m_uiMessageCount = kept;
}

float CQW_ZInputMng::GetKeyState(int pad, int command) const {
    // Screens pass pads and commands of their own; anything outside the tables reads 0.
    if (pad < 0 || pad >= kPads || command < 0 || command >= kCommands) return 0.0f;
    // Reads the action directly, past latch, threshold and repeat timer: a value of 127 gives 1.0,
    // and a control that is still latched reports its value here.
    const void* action = m_asPads[pad].asCommands[command].poAction;
    return action ? static_cast<float>(ActionValue(action)) / 127.0f : 0.0f;
}

void CQW_ZInputMng::SetEnabledOnlyDefPad(int pad) {
    // A number outside the pads, such as -1, matches none and turns them all off.
    for (int i = 0; i < kPads; ++i) m_abDefaultPads[i] = i == pad ? 1 : 0;
}

void CQW_ZInputMng::CloseDisplay(SPadDisplay& display) {
    // The stored pointer is only compared until the player confirms that this load index still
    // holds the same movie; calling it earlier could touch freed memory. The display is cleared in
    // either case.
    if (display.poMovie && m_poPlayer && m_poPlayer->GetFile(display.uiLoadIndex) == display.poMovie) {
        display.poMovie->RequestClose();
    }
    display.poMovie = nullptr;
    display.iLayoutId = 0;
    display.iAreaIndex = 0;
    display.uiLoadIndex = 0;
}

void CQW_ZInputMng::MoveToArea(CQW_ZFlashFile* movie, s32 layoutId, s32 area) {
    const CQW_ZPadLayoutMng* layouts = CQW_ZPlayerCfg::s_poPadLayoutMng;
    const CQW_ZPadLayoutMng::SLayout* layout = layouts ? layouts->FindLayout(layoutId) : nullptr;
    // An unknown layout or area leaves the movie where it is.
    if (!layout || area < 0 || area >= layout->iAreaCount) return;
    if (CQW_ZDisplayList* list = movie->GetDisplayList())
        list->SetOffset(layout->pAreas[area].fPosX, layout->pAreas[area].fPosY);
}

// Brings one kind's movie in line with its request. The result tells whether the request is
// active, not whether a movie is showing, so a request whose movie fails to load still holds back
// the lower priorities.
bool CQW_ZInputMng::Step(int kind, bool lowerActive) {
    SPadRequest& r = m_asRequests[kind];
    SPadDisplay& d = m_asDisplays[kind];
    const bool single = kind < eMSG_ANY_PAD;
    // A movie that left the player meanwhile (the game may unload every movie) is no longer
    // shown; it is known by its load index, since its memory may have gone or been reused.
    if (d.poMovie && m_poPlayer && m_poPlayer->GetFile(d.uiLoadIndex) != d.poMovie) d.poMovie = nullptr;
    if (d.poMovie) {
        // After closing for a changed layout, poMovie is null and the block below can load the new
        // layout's movie in the same call. A changed area alone only moves the movie.
        if (!r.bActive || d.iLayoutId != r.iLayoutId || (single && lowerActive)) {
            CloseDisplay(d);
        } else if (d.iAreaIndex != r.iAreaIndex) {
            MoveToArea(d.poMovie, r.iLayoutId, r.iAreaIndex);
            d.iAreaIndex = r.iAreaIndex;
        }
    }
    if (!d.poMovie && r.bActive && !(single && lowerActive) && m_poPlayer) {
        const CQW_ZPadDialogMng* dialogs = CQW_ZPlayerCfg::s_poPadDialogMng;
        const CQW_ZPadDialogMng::SDialog* dialog = dialogs ? dialogs->FindByLayout(r.iLayoutId) : nullptr;
        // Index 0 stands for no movie; the display then stays empty and the load is tried again on
        // the next call while the request lasts.
        const u32 index = dialog && dialog->szName ? m_poPlayer->Load(dialog->szName) : 0;
        CQW_ZFlashFile* movie = index ? m_poPlayer->GetFile(index) : nullptr;
        if (movie) {
            d.poMovie = movie;
            d.uiLoadIndex = index;
            d.iLayoutId = r.iLayoutId;
            d.iAreaIndex = r.iAreaIndex;
            MoveToArea(movie, r.iLayoutId, r.iAreaIndex);
            CQW_ZVPadMessage* view = NOX_NEW CQW_ZVPadMessage(movie, dialog->szTxtItem, false);
            if (view) {
                if (CQW_ZTransitionMng* t = movie->GetTransitionMng()) t->SetExitAnimations(false);
                movie->SetLayer(CQW_ZFlashFile::eLAYER_3);
                // The game's factory may have given the movie a view of its own: the
                // pad message's takes its place.
                if (CQW_ZView* old = movie->GetView()) {
                    // Detached first, so the movie no longer points at the old view while that
                    // view shuts down.
                    movie->SetView(nullptr);
                    old->UninitWindow();
                }
                movie->SetView(view);
                view->InitWindow();
                m_poPlayer->ReinsertFile(movie);
                const CQW_ZPadMessageMng* messages = CQW_ZPlayerCfg::s_poPadMessageMng;
                // Looks up the message under 1 for a single pad, -1 for another pad and 0 for any
                // pad.
                const CQW_ZPadMessageMng::SMessage* message =
                    messages ? messages->FindByPads(single ? 1 : kind == eMSG_ANOTHER_PAD ? -1 : 0) : nullptr;
                CQW_ZTextEntry& text = view->GetText();
                // The request's own pad names the missing pad (its row of the text).
                const u16 row = single && r.cPad >= 0 ? static_cast<u16>(r.cPad) : 0;
                const s32 id = message ? static_cast<s32>(message->uiTextId) : 0;
                // Compared before the new values are stored; afterwards the difference could no
                // longer be seen.
                if (text.m_bLiteral || text.m_iTextId != id || text.m_usRow != row) text.m_bChanged = 1;
                text.m_bLiteral = 0;
                text.m_iTextId = id;
                text.m_usRow = row;
                view->SetPadNumber(single ? static_cast<s16>(r.cPad >= 0 ? r.cPad : 0) : -1);
            }
        }
    }
    return r.bActive != 0;
}

// Single pads come first, then another pad, then any pad. With notifications disabled, every
// display is closed.
void CQW_ZInputMng::PadNotification() {
    const bool enabled = CQW_ZPlayerCfg::s_bPadNotificationEnabled != 0;
    bool shown = false;
    if (enabled) {
        bool lowerActive = false;
        for (int pad = 0; pad < kPads; ++pad) {
            // Every pad is stepped even after an active one is found, because Step also closes
            // movies. If pads 0 and 1 both have requests, pad 0's movie shows and pad 1's is
            // closed; once pad 0's request ends, pad 1's can load.
            const bool active = Step(eMSG_SINGLE_PAD0 + pad, lowerActive);
            lowerActive = lowerActive || active;
        }
        shown = lowerActive;
    } else {
        for (int pad = 0; pad < kPads; ++pad) CloseDisplay(m_asDisplays[eMSG_SINGLE_PAD0 + pad]);
    }
    if (shown || !enabled) {
        CloseDisplay(m_asDisplays[eMSG_ANOTHER_PAD]);
    } else {
        // Called without an active request too, so that a movie left from an earlier frame gets
        // closed.
        shown = Step(eMSG_ANOTHER_PAD, false);
    }
    if (shown || !enabled) {
        CloseDisplay(m_asDisplays[eMSG_ANY_PAD]);
    } else {
        Step(eMSG_ANY_PAD, false);
    }
}
