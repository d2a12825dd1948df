/*
 * Runs a side panel with a scrolling list, opened and closed by commands and paced by the labels
 * of its animation. CommandFilter starts a change: right shows and plays the panel, up or down
 * marks a pending step, left plays the panel on. FrameLabel finishes it: FRM_OPENED makes the
 * panel ready, FRM_REST applies the step, FRM_END hides the panel and returns the focus to the
 * head. m_iCurrent and m_iCursorRow together decide which item a row shows, and m_bReady admits
 * one step at a time. RegisterObj must bind the panel object before it accepts objects inside it.
 */
#include "Main/FrontEnd/CDUX_ZOSubMenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "InputLib/SInputMessage.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZListWalker.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"

namespace {

const char kUpArrow[] = "BTN_UP";
const char kDownArrow[] = "BTN_DOWN";
const char kInnerLeftArrow[] = "BTN_sx";
const char kMarkName[] = "MOV_new_sm";
// The item flag of a mark walker: any non-null pointer marks the item new.
char g_newMark = 1;

// Each direction has two command codes, six apart: 0 and 6 are both up.
bool IsUp(int c) { return c == 0 || c == 6; }
bool IsDown(int c) { return c == 1 || c == 7; }
bool IsLeft(int c) { return c == 2 || c == 8; }
bool IsRight(int c) { return c == 3 || c == 9; }

CQW_ZFlashFile* MovieOf(const CQW_ZPlacedObj* obj) {
    return obj && obj->GetDisplayList() ? obj->GetDisplayList()->GetMovie() : nullptr;
}

}  // namespace

CDUX_ZOSubMenu::CDUX_ZOSubMenu(unsigned int id, CDUX_ZView* view, const char* name, CQW_ZCallbackInterface* head)
    : CQW_ZCallbackInterface(""),
      m_uiId(id),
      m_szPanelName(),
      m_poHead(head),
      m_poOwner(view),
      m_oUpArrow(kUpArrow),
      m_oDownArrow(kDownArrow),
      m_oInnerLeftArrow(kInnerLeftArrow),
      m_apoMarkRows(),
      m_apoMarkWalkers(),
      m_aszMarkNames() {
    // A null name becomes empty, and RegisterObj does not match an empty panel name.
    std::snprintf(m_szPanelName, sizeof m_szPanelName, "%s", name ? name : "");
    if (view) view->AddSubMenu(this);
}

CDUX_ZOSubMenu::~CDUX_ZOSubMenu() {
    // The placed object can outlive this menu. Its hooks are cleared only while they still point
    // here, since another interface may have taken it over.
    if (m_poObj && m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
    for (CQW_ZMovieInterface* own : {&m_oUpArrow, &m_oDownArrow, &m_oInnerLeftArrow}) {
        CQW_ZPlacedObj* obj = own->GetCallbackObj();
        if (obj && obj->GetCallbackInterface() == own) obj->SetHooks(nullptr, nullptr, nullptr);
    }
    for (int k = 0; k < m_iMarkColumns; ++k) {
        for (int r = 0; r < m_iMarkRows && m_apoMarkRows[k]; ++r) {
            CQW_ZPlacedObj* obj = m_apoMarkRows[k][r].GetCallbackObj();
            if (obj && obj->GetCallbackInterface() == &m_apoMarkRows[k][r]) obj->SetHooks(nullptr, nullptr, nullptr);
        }
        NOX::NOX_SAFE_DELETE_A(m_apoMarkRows[k]);
        NOX::NOX_SAFE_DELETE(m_apoMarkWalkers[k]);
    }
}

// ---- the list ------------------------------------------------------------------------

void CDUX_ZOSubMenu::SetList(int items, int rows, int cursorRow) {
    m_iItems = items > 0 ? items : 0;
    m_iRows = rows > 0 ? rows : 0;
    m_iCursorRow = cursorRow;
    // Every mark column has one interface per row of the first column's window.
    if (!m_bMarksEnabled || m_iMarkColumns >= kMarkColumns || (m_iMarkColumns > 0 && m_iRows != m_iMarkRows)) return;
    // Each call with marks enabled adds a column until kMarkColumns is reached; a different row
    // count adds none, though the list itself has already changed.
    const int k = m_iMarkColumns;
    CQW_ZListWalker* walker = NOX_NEW CQW_ZListWalker(m_iItems > 0 ? m_iItems : 1, false, m_iItems);
    CQW_ZMovieInterface* marks = m_iRows > 0 ? NOX::NoxNewA<CQW_ZMovieInterface>(
                                                   static_cast<unsigned long>(m_iRows), __FILE__, __LINE__, __func__, 8)
                                             : nullptr;
    // With zero rows a null marks array is expected. Otherwise both parts must exist, or the
    // column is dropped and m_iMarkColumns stays as it was.
    if (!walker || (m_iRows > 0 && !marks)) {
        NOX::NOX_SAFE_DELETE(walker);
        NOX::NOX_SAFE_DELETE_A(marks);
        return;
    }
    // A null entry means not new; SetNew later puts the address of g_newMark in its place.
    for (int i = 0; i < m_iItems; ++i) walker->Append(nullptr, false);
    walker->SetSelectedItemIndex(0);
    m_apoMarkWalkers[k] = walker;
    m_apoMarkRows[k] = marks;
    m_aszMarkNames[k] = kMarkName;
    // IsNew and SetNew work on the walker of the column added last.
    m_poMarkWalker = walker;
    m_iMarkRows = m_iRows;
    m_iMarkColumns = k + 1;
}

// Without wrapping, m_iCurrent stops where the window is still full. With 10 items and 4 rows a
// step down from 6 gives 7, 7 + 3 reaches 10, and the result is 10 - 4 = 6 again, which CanStep
// reads as no step possible.
int CDUX_ZOSubMenu::SteppedItem(int d) const {
    if (m_iItems <= 0) return m_iCurrent;
    const int s = m_iCurrent + d;
    if (m_bWrap) return s < 0 ? m_iItems - 1 : (s >= m_iItems ? 0 : s);
    if (s < 0) return 0;
    // The last window is full; a list shorter than its window stays on item 0.
    if (s + m_iRows - 1 >= m_iItems) return m_iItems > m_iRows ? m_iItems - m_iRows : 0;
    return s;
}

bool CDUX_ZOSubMenu::CanStep(int d) const {
    if (m_iItems <= 0) return false;
    return m_bWrap || SteppedItem(d) != m_iCurrent;
}

int CDUX_ZOSubMenu::ItemInRow(int row) const {
    // An empty list shows nothing (no remainder by zero).
    if (m_iItems <= 0) return -1;
    if (row < 0) row = m_iCursorRow;
    // A remainder keeps the sign of its dividend, so a negative one is moved up afterwards: 5
    // items, current item 0 and cursor row 2 give row 0 the value -2, which becomes item 3.
    const int i = (row + m_iCurrent - m_iCursorRow) % m_iItems;
    return i < 0 ? i + m_iItems : i;
}

bool CDUX_ZOSubMenu::IsRowInWindow(int row) const {
    if (row < 0 || m_iItems <= 0 || m_iItems >= m_iRows) return true;
    // The rows past a short list's items would repeat them round and round (two events
    // read 1, 2, 1, 2, 1, 2 down the panel): the window keeps the rows that show each
    // item once, the cursor row among them, and leaves the others empty.
    const int first = m_iCursorRow > m_iItems - 1 ? m_iCursorRow - (m_iItems - 1) : 0;
    // With 6 rows, 2 items and cursor row 2, first is 1, so rows 1 and 2 stay.
    return row >= first && row < first + m_iItems;
}

bool CDUX_ZOSubMenu::IsNew(int item) const {
    return m_poMarkWalker && m_poMarkWalker->GetItem(item) != nullptr;
}

void CDUX_ZOSubMenu::SetNew(int item, bool isNew) {
    if (!m_poMarkWalker || item < 0 || item >= m_poMarkWalker->GetCount()) return;
    const bool was = IsNew(item);
    m_poMarkWalker->SetItem(item, isNew ? &g_newMark : nullptr, false);
    if (was != isNew) UpdateListItems();
}

CQW_ZMovieInterface* CDUX_ZOSubMenu::GetMarkRow(int column, int row) const {
    if (column < 0 || column >= m_iMarkColumns || row < 0 || row >= m_iMarkRows) return nullptr;
    return m_apoMarkRows[column] ? &m_apoMarkRows[column][row] : nullptr;
}

// ---- the objects -----------------------------------------------------------------------

CQW_ZCallbackInterface* CDUX_ZOSubMenu::GetHead() const {
    // m_ppoHeadSource is read at each call, so the head may be set after this menu was built.
    return m_poHead ? m_poHead : (m_ppoHeadSource ? *m_ppoHeadSource : nullptr);
}

CQW_ZPlacedObj* CDUX_ZOSubMenu::HeadObj() const {
    CQW_ZCallbackInterface* head = GetHead();
    return head ? head->GetCallbackObj() : nullptr;
}

CQW_ZNavigationObj* CDUX_ZOSubMenu::HeadNav() const { return dynamic_cast<CQW_ZNavigationObj*>(HeadObj()); }

CQW_ZNavigationMng* CDUX_ZOSubMenu::Navigation() const {
    // While the panel has no object, the head's movie stands in.
    CQW_ZFlashFile* movie = MovieOf(m_poObj);
    if (!movie) movie = MovieOf(HeadObj());
    return movie ? movie->GetNavigationMng() : nullptr;
}

bool CDUX_ZOSubMenu::PanelShown() const { return m_poObj && m_poObj->IsEnabled() && m_poObj->IsVisible(); }

bool CDUX_ZOSubMenu::InPanel(const CQW_ZPlacedObj* obj) const {
    if (!m_poObj) return false;
    for (const CQW_ZPlacedObj* up = obj; up; up = up->GetParent())
        if (up == m_poObj) return true;
    return false;
}

bool CDUX_ZOSubMenu::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (m_szPanelName[0] && strcasecmp(name, m_szPanelName) == 0) {
        SetCallbackObj(obj);
        // The panel starts closed.
        obj->SetEnabled(false);
        obj->SetVisible(false);
        return true;
    }
    // The panel's objects are placed (again) each time it opens.
    if (!m_bSubMenuEnabled || !PanelShown() || !InPanel(obj)) return false;
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
    if (std::strcmp(name, kUpArrow) == 0 || std::strcmp(name, kDownArrow) == 0) {
        // Index 4 is the first letter after "BTN_", U or D.
        const bool up = name[4] == 'U';
        (up ? m_oUpArrow : m_oDownArrow).SetCallbackObj(obj);
        if (nav) nav->SetCanHaveFocus(false);
        // The arrows of a wrapping list keep the state they were placed with.
        if (!m_bWrap) obj->SetEnabled(CanStep(up ? -1 : 1));
        return true;
    }
    if (m_oInnerLeftArrow.SetCallbackObj(obj)) {
        if (nav) nav->SetCanHaveFocus(false);
        return true;
    }
    if (!m_bMarksEnabled) return false;
    bool taken = false;
    // The mark columns share one name, so the loop goes on after a match.
    for (int k = 0; k < m_iMarkColumns; ++k) {
        if (!m_aszMarkNames[k] || std::strcmp(name, m_aszMarkNames[k]) != 0 || !m_apoMarkRows[k]) continue;
        // The row number stands from the 13th character of the row clip's name; a
        // shorter name, or a row outside the window, binds nothing.
        const char* rowName = obj->GetParent() ? obj->GetParent()->GetName() : nullptr;
        if (!rowName || std::strlen(rowName) <= static_cast<size_t>(kRowNumberAt)) continue;
        int row = std::atoi(rowName + kRowNumberAt);
        if (row < 0) row = m_iCursorRow;
        // Tested after the cursor row has replaced a negative number, because SetList stores the
        // cursor row unchecked.
        if (row < 0 || row >= m_iMarkRows) continue;
        m_apoMarkRows[k][row].SetCallbackObj(obj);
        obj->SetEnabled(IsRowInWindow(row) && IsNew(ItemInRow(row)));
        taken = true;
    }
    return taken;
}

// ---- input and labels --------------------------------------------------------------------

void CDUX_ZOSubMenu::Notify(void (CDUX_ZView::*notify)(unsigned int, int, bool)) {
    if (m_poOwner) (m_poOwner->*notify)(m_uiId, m_iCurrent, IsEnabled(m_iCurrent));
}

void CDUX_ZOSubMenu::Close() {
    CQW_ZFlashFile* movie = MovieOf(m_poObj);
    CQW_ZBinSpriteBookMark* timeline = m_poObj ? m_poObj->GetBookMark() : nullptr;
    if (movie && timeline) {
        CQW_ZAllocator* pools = movie->GetAllocator();
        CQW_ZAction* play = pools ? pools->NewActionPlay(timeline) : nullptr;
        // The panel leaves by playing its timeline on; m_bOpen stays set until FRM_END.
        if (play) movie->AddAction(play);
    }
    if (CQW_ZNavigationObj* head = HeadNav()) head->SetCanHaveFocus(true);
    // Refuses further steps while the panel closes.
    m_bReady = false;
    // A choice whose settle delay still runs is reported now, so the view knows it before the
    // panel is gone.
    if (!m_bSettled) {
        m_bSettled = true;
        Notify(&CDUX_ZView::NotifySMSelStable);
    }
}

bool CDUX_ZOSubMenu::CommandFilter(const SInputMessage* msg) {
    if (!msg || !m_bSubMenuEnabled || !m_poOwner) return true;
    const int c = msg->command;
    if (IsUp(c) || IsDown(c)) {
        if (!PanelShown() || !m_bPadScrolling) return true;
        const int d = IsUp(c) ? -1 : 1;
        CQW_ZMovieInterface& arrow = d < 0 ? m_oUpArrow : m_oDownArrow;
        CQW_ZPlacedObj* arrowObj = arrow.GetCallbackObj();
        if (arrowObj && arrowObj->IsVisible() && CanStep(d)) {
            // A press that can step starts the delay anew, even during a running step, so Frame
            // reports a stable choice only after a pause in the scrolling.
            m_fSettleTimer = m_fSettleDelay;
            m_bSettled = false;
            // The step is only marked here; UpdateListItems carries it out, normally at FRM_REST.
            // Presses until then add no further step.
            if (m_bReady) {
                (d < 0 ? m_bPendingUp : m_bPendingDown) = true;
                m_bReady = false;
                if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(arrowObj)) nav->SetState(eBUTTON_PRESSED);
            }
        }
        return false;
    }
    if (IsLeft(c)) {
        // With m_bConfirmOnlyEnabled a disabled item passes the command on instead of closing the
        // panel.
        if (!PanelShown() || (m_bConfirmOnlyEnabled && !IsEnabled(m_iCurrent))) return true;
        // While the panel still plays its opening, m_bOpen is false and left is used up without
        // effect.
        if (m_bOpen) Close();
        return false;
    }
    if (IsRight(c)) {
        if (m_bOpen) return false;
        CQW_ZNavigationMng* navigation = Navigation();
        CQW_ZNavigationObj* head = HeadNav();
        if (PanelShown() || !m_poObj || !head || !navigation || navigation->GetFocus() != head) return true;
        // Navigation stays off during the opening; FRM_OPENED turns it on again.
        navigation->SetActive(false);
        head->SetCanHaveFocus(false);
        m_poObj->SetEnabled(true);
        m_poObj->SetVisible(true);
        CQW_ZFlashFile* movie = MovieOf(m_poObj);
        CQW_ZBinSpriteBookMark* timeline = m_poObj->GetBookMark();
        if (movie && movie->GetParser() && timeline) {
            // A panel opened before stands where it last stopped, so its timeline goes back to the
            // start and runs.
            movie->GetParser()->GoToFrame(0, timeline);
            timeline->SetTime(CQW_ZBinSpriteBookMark::kRewoundTime);
            timeline->SetStop(false);
        }
        return false;
    }
    return true;
}

CQW_ZPlacedObj* CDUX_ZOSubMenu::LabelSource() const {
    CQW_ZFlashFile* movie = MovieOf(m_poObj);
    // The sprite that the parser is running now counts as the source, so the answer holds during
    // the label's own call.
    CQW_ZBinSpriteBookMark* current = movie && movie->GetParser() ? movie->GetParser()->GetCurrentSprite() : nullptr;
    return current ? current->GetPlacedObj() : nullptr;
}

void CDUX_ZOSubMenu::FrameLabel(const char* label) {
    if (!label || !m_bSubMenuEnabled || !m_poOwner || !m_poObj) return;
    CQW_ZPlacedObj* source = LabelSource();
    // Other panels use the same labels; the source's place in the tree tells them apart.
    const bool mine = InPanel(source);
    if (strcasecmp(label, "FRM_OPENED") == 0) {
        if (!mine) {
            // Another panel opened: this one closes.
            if (m_bOpen && source) Close();
            return;
        }
        CQW_ZNavigationMng* navigation = Navigation();
        if (navigation) navigation->SetActive(true);
        CQW_ZNavigationObj* head = HeadNav();
        // The list begins at m_iStart when the focus comes from the head; otherwise the current
        // item stays.
        if (navigation && head && navigation->GetFocus() == head) {
            navigation->SetObjWithFocus(head->GetRightObj());
            m_iCurrent = m_iStart;
        }
        m_bOpen = true;
        m_bReady = true;
        PlayAfterPendingActions(source);
        // The view is told before the refresh, so list changes it makes in the notice show at
        // once.
        Notify(&CDUX_ZView::NotifySMOpen);
        UpdateListItems();
        return;
    }
    if (!mine) return;
    if (strcasecmp(label, "FRM_END") == 0) {
        m_bOpen = false;
        source->SetVisible(false);
        source->SetEnabled(false);
        if (CQW_ZNavigationObj* head = HeadNav()) {
            head->SetNavInfoDirty();
            if (CQW_ZNavigationMng* navigation = Navigation()) navigation->SetObjWithFocus(head);
        }
        // The closed panel no longer keeps the view's pending transition back.
        if (CQW_ZNavigationMng* navigation = Navigation()) navigation->SetHold(false);
        Notify(&CDUX_ZView::NotifySMClose);
    } else if (strcasecmp(label, "FRM_REST") == 0) {
        m_bReady = true;
        // Sent before UpdateListItems, so a step still pending is not in the reported item;
        // CDUX_ZOSMText applies it before calling this method.
        Notify(&CDUX_ZView::NotifySMSelChange);
        UpdateListItems();
        // Comes after the step, since CanStep depends on the new m_iCurrent.
        UpdateArrows();
    }
}

void CDUX_ZOSubMenu::PlayAfterPendingActions(CQW_ZPlacedObj* source) {
    CQW_ZFlashFile* movie = MovieOf(source);
    CQW_ZBinSpriteBookMark* timeline = source ? source->GetBookMark() : nullptr;
    if (!movie || !timeline || !movie->GetAllocator()) return;
    // An action queued on the panel's timeline while it opened (a jump or a stop asked
    // for meanwhile) would leave it where it put it: the timeline plays on after it.
    for (CQW_ZAction* a = movie->GetFirstAction(); a; a = a->GetNext()) {
        if (a->GetTimeline() != timeline) continue;
        if (CQW_ZAction* play = movie->GetAllocator()->NewActionPlay(timeline)) movie->AddAction(play);
        return;
    }
}

void CDUX_ZOSubMenu::UpdateArrows() {
    if (m_bWrap) return;
    m_oUpArrow.SetEnabled(CanStep(-1));
    m_oDownArrow.SetEnabled(CanStep(1));
}

void CDUX_ZOSubMenu::UpdateListItems() {
    // A refresh carries out a waiting step, whoever asks for it; clearing both flags keeps the
    // next refresh from stepping again.
    if (m_bPendingDown) m_iCurrent = SteppedItem(1);
    if (m_bPendingUp) m_iCurrent = SteppedItem(-1);
    m_bPendingDown = m_bPendingUp = false;
    ShowMarks();
}

void CDUX_ZOSubMenu::ShowMarks() {
    if (!m_bMarksEnabled) return;
    for (int r = 0; r < m_iRows; ++r)
        for (int k = 0; k < m_iMarkColumns; ++k) {
            // A later SetList may ask for more rows than the marks have; GetMarkRow answers null
            // for those.
            CQW_ZMovieInterface* mark = GetMarkRow(k, r);
            if (mark && mark->GetCallbackObj()) mark->SetEnabled(IsRowInWindow(r) && IsNew(ItemInRow(r)));
        }
}

void CDUX_ZOSubMenu::Frame(float dt) {
    // A negative timer means that nothing waits. With a delay of 0.5 and frames of 0.2 it reads
    // 0.3, 0.1 and -0.1, and the third frame sends the notice once.
    if (m_fSettleTimer < 0.0f) return;
    m_fSettleTimer -= dt;
    if (m_fSettleTimer < 0.0f) {
        m_bSettled = true;
        Notify(&CDUX_ZView::NotifySMSelStable);
    }
}

// ---- the other sub-menus ---------------------------------------------------------------

void CDUX_ZOSubMenu::NotifySMOpen(unsigned int, int, bool) {
    m_bPendingDown = m_bPendingUp = false;
    CQW_ZNavigationObj* head = HeadNav();
    if (!head) {
        m_iHeadFocus = kNoHeadFocus;
        return;
    }
    // Remembered for NotifySMClose, which gives the head back its former state.
    m_iHeadFocus = head->IsFocusable() ? 1 : 0;
    if (head->CanHaveFocus()) {
        head->SetCanHaveFocus(false);
        // The manager's caches must not keep a head that can no longer take the focus.
        if (CQW_ZNavigationMng* navigation = Navigation()) navigation->ForgetInCaches(head);
    }
}

void CDUX_ZOSubMenu::NotifySMClose(unsigned int, int, bool) {
    m_bPendingDown = m_bPendingUp = false;
    // Without a recorded state, as when there was no head at the opening, the head is left alone.
    // The reset below makes a second close leave it alone too.
    if (m_iHeadFocus != kNoHeadFocus) {
        if (CQW_ZNavigationObj* head = HeadNav()) head->SetCanHaveFocus(m_iHeadFocus == 1);
    }
    m_iHeadFocus = kNoHeadFocus;
}
