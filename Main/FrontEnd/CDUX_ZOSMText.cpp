/*
 * Fills the rows of a scrolling sub-menu with text buttons and moves the focus along with the
 * list. SetText must follow the list setup, as it makes one button per row; SetNextText then adds
 * columns to those buttons. An up or down command takes the focus off the cursor row, and the
 * label FRM_REST later applies the step and gives the focus back. If the cursor row has no object
 * at that moment, RegisterObj and NotifyInit finish the job once it gets one. The item text arrays
 * are borrowed and must outlive their use here.
 */
#include "Main/FrontEnd/CDUX_ZOSMText.h"

#include <cstdio>
#include <strings.h>

#include "Core/NoxNew.h"
#include "InputLib/SInputMessage.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"

namespace {
bool IsLeft(int c) { return c == 2 || c == 8; }
bool IsUpOrDown(int c) { return c == 0 || c == 6 || c == 1 || c == 7; }
}  // namespace

CDUX_ZOSMText::CDUX_ZOSMText(unsigned int id, CDUX_ZView* view, const char* name, CQW_ZCallbackInterface* head)
    : CDUX_ZOSubMenu(id, view, name, head), m_apoColumns(), m_auiCounts() {}

CDUX_ZOSMText::~CDUX_ZOSMText() { DeleteRows(); }

void CDUX_ZOSMText::DeleteRows() {
    // The buttons go first, because their look names live in the m_pasRowNames array that is freed
    // after them.
    for (int r = 0; r < m_iRowButtons; ++r) NOX::NOX_SAFE_DELETE(m_papoRows[r]);
    NOX::NOX_SAFE_DELETE_A(m_papoRows);
    NOX::NOX_SAFE_DELETE_A(m_pasRowNames);
    m_iRowButtons = 0;
}

CDUX_MSTextBtn* CDUX_ZOSMText::GetRow(int row) const {
    return row >= 0 && row < m_iRowButtons ? m_papoRows[row] : nullptr;
}

const CDUX_ZOSMTextInfo* CDUX_ZOSMText::Info(int column, int item) const {
    // ItemInRow gives -1 for an empty list, and a column may have been set with a null array; both
    // end here as no text.
    if (column < 0 || column >= m_iColumns || item < 0 || !m_apoColumns[column]) return nullptr;
    // Items past the column's count have no text (never read past the caller's array).
    if (static_cast<unsigned int>(item) >= m_auiCounts[column]) return nullptr;
    return &m_apoColumns[column][item];
}

const QWchar* CDUX_ZOSMText::GetText(unsigned int column, unsigned int item) const {
    const CDUX_ZOSMTextInfo* info = Info(static_cast<int>(column), static_cast<int>(item));
    return info ? info->GetText() : nullptr;
}

bool CDUX_ZOSMText::IsEnabled(int item) {
    for (int k = 0; k < m_iColumns; ++k) {
        const CDUX_ZOSMTextInfo* info = Info(k, item);
        // A column without an entry for the item does not veto it, so an item past the end of the
        // arrays counts as enabled.
        if (info && !info->GetState()) return false;
    }
    return true;
}

void CDUX_ZOSMText::SetText(const CDUX_ZOSMTextInfo* infos, unsigned int count, const char* rowPrefix,
                            const char* textField, unsigned short firstCharacter, bool copy) {
    DeleteRows();
    // Cleared before the row check, so a list without rows leaves no column and SetNextText then
    // refuses to add one.
    m_iColumns = 0;
    m_szRowPrefix = rowPrefix;
    if (m_iRows <= 0) return;
    m_papoRows = NOX::NoxNewA<CDUX_MSTextBtn*>(static_cast<unsigned long>(m_iRows), __FILE__, __LINE__, __func__, 8);
    m_pasRowNames = NOX::NoxNewA<SRowNames>(static_cast<unsigned long>(m_iRows), __FILE__, __LINE__, __func__, 8);
    if (!m_papoRows || !m_pasRowNames) {
        NOX::NOX_SAFE_DELETE_A(m_papoRows);
        NOX::NOX_SAFE_DELETE_A(m_pasRowNames);
        return;
    }
    // The column must be in place before the loop, since GetText looks the text up through
    // m_iColumns and m_auiCounts.
    m_apoColumns[0] = infos;
    m_auiCounts[0] = infos ? count : 0;
    m_iColumns = 1;
    for (int r = 0; r < m_iRows; ++r) {
        char* name = m_pasRowNames[r].szName;
        char* disabled = m_pasRowNames[r].szDisabled;
        // Prefix "ROW_" and row 3 give "ROW_3" and "ROW_3_dis"; a longer name is cut to the size
        // of its array.
        std::snprintf(name, sizeof m_pasRowNames[r].szName, "%s%d", rowPrefix ? rowPrefix : "", r);
        std::snprintf(disabled, sizeof m_pasRowNames[r].szDisabled, "%s_dis", name);
        const QWchar* text = GetText(0, static_cast<unsigned int>(ItemInRow(r)));
        CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(m_poOwner, name, textField,
                                                     static_cast<unsigned short>(firstCharacter + r), text, copy);
        m_papoRows[r] = row;
        // Counted even when the allocation failed, so DeleteRows covers the buttons made so far
        // and each row keeps its index.
        m_iRowButtons = r + 1;
        if (!row) continue;
        row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, name, true, r == m_iCursorRow);
        row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, disabled, true, r == m_iCursorRow);
    }
}

void CDUX_ZOSMText::SetNextText(const CDUX_ZOSMTextInfo* infos, unsigned int count, const char*,
                                const char* textField, unsigned short firstCharacter, bool copy) {
    // Five columns at most; without rows there is nothing to add to.
    if (m_iColumns <= 0 || m_iColumns >= kTextColumns) return;
    // Raised first, since GetText below answers null for a column that is not yet counted.
    const int k = m_iColumns++;
    m_apoColumns[k] = infos;
    m_auiCounts[k] = infos ? count : 0;
    for (int r = 0; r < m_iRowButtons; ++r)
        if (m_papoRows[r])
            m_papoRows[r]->AddTextField(textField, static_cast<unsigned short>(firstCharacter + r),
                                        GetText(static_cast<unsigned int>(k), static_cast<unsigned int>(ItemInRow(r))),
                                        copy);
}

void CDUX_ZOSMText::ShowRow(int row) {
    CDUX_MSTextBtn* button = GetRow(row);
    if (!button) return;
    const int item = ItemInRow(row);
    for (int k = 0; k < m_iColumns; ++k) {
        const QWchar* text = GetText(static_cast<unsigned int>(k), static_cast<unsigned int>(item));
        static const QWchar kEmpty[] = {0};
        // A row that scrolls to an item without text in this column gets an empty string, not
        // null.
        button->SetText(text ? text : kEmpty, k);
    }
    button->SetVisible(IsRowInWindow(row));
    button->ChangeStatusTo(IsEnabled(item) ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
}

void CDUX_ZOSMText::UpdateListItems() {
    CDUX_ZOSubMenu::UpdateListItems();
    for (int r = 0; r < m_iRowButtons; ++r) ShowRow(r);
}

void CDUX_ZOSMText::FocusCursorRow() {
    CDUX_MSTextBtn* row = GetRow(m_iCursorRow);
    CQW_ZCallbackInterface* look = row ? row->GetCBInterface() : nullptr;
    CQW_ZPlacedObj* obj = look ? look->GetCallbackObj() : nullptr;
    // Leaves m_iFocusState as it is, so that a row bound later can try again.
    if (!obj) return;
    m_iFocusState = eFOCUS_NONE;
    CQW_ZNavigationMng* navigation = Navigation();
    if (navigation) {
        // Undoes the wait and the hold that CommandFilter set when the scrolling began.
        navigation->SetFocusWait(false);
        navigation->SetHold(false);
    }
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
    if (nav && obj->IsEnabled()) {
        nav->SetCanHaveFocus(true);
        if (navigation) navigation->SetObjWithFocus(nav);
    }
}

bool CDUX_ZOSMText::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The panel, its arrows and its marks belong to the base; what it declines may be part of a
    // row.
    if (CDUX_ZOSubMenu::RegisterObj(obj, name)) return true;
    if (!obj || !InPanel(obj)) return false;
    for (int r = 0; r < m_iRowButtons; ++r) {
        if (!m_papoRows[r] || !m_papoRows[r]->RegisterObj(obj, name)) continue;
        // Another row may be bound first; until the cursor row itself has an object,
        // FocusCursorRow returns early and the state keeps waiting.
        if (m_iFocusState == eFOCUS_TO_CURSOR) {
            UpdateListItems();
            FocusCursorRow();
        }
        return true;
    }
    return false;
}

bool CDUX_ZOSMText::NotifyInit(CQW_ZCallbackObj* obj) {
    for (int r = 0; r < m_iRowButtons; ++r) {
        if (!m_papoRows[r] || !m_papoRows[r]->NotifyInit(obj)) continue;
        ShowRow(r);
        if (m_iFocusState == eFOCUS_TO_CURSOR) {
            UpdateListItems();
            FocusCursorRow();
        }
        return true;
    }
    return false;
}

bool CDUX_ZOSMText::CommandFilter(const SInputMessage* msg) {
    if (msg && IsLeft(msg->command) && m_bSubMenuEnabled && m_poOwner && PanelShown()) {
        CDUX_MSTextBtn* row = GetRow(m_iCursorRow);
        // The base would answer true here and pass the command on; this branch uses it up for the
        // pressed look.
        if (row && row->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_1 && m_bConfirmOnlyEnabled &&
            !IsEnabled(m_iCurrent)) {
            // A disabled item is pressed but not chosen: the panel stays open.
            CQW_ZCallbackInterface* look = row->GetCBInterface();
            if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(look ? look->GetCallbackObj() : nullptr))
                nav->SetState(eBUTTON_PRESSED);
            return false;
        }
    }
    const bool passed = CDUX_ZOSubMenu::CommandFilter(msg);
    if (!passed && msg && IsUpOrDown(msg->command)) {
        CDUX_MSTextBtn* row = GetRow(m_iCursorRow);
        CQW_ZCallbackInterface* look = row ? row->GetCBInterface() : nullptr;
        if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(look ? look->GetCallbackObj() : nullptr))
            nav->SetCanHaveFocus(false);
        if (CQW_ZNavigationMng* navigation = Navigation()) {
            // Until the cursor row takes the focus again the movie chooses none of its
            // own and the view's pending transition waits.
            navigation->SetObjWithFocus(nullptr);
            navigation->SetFocusWait(true);
            navigation->SetHold(true);
        }
        // In this state a newly bound row does not take the focus; that waits for FRM_REST.
        m_iFocusState = eFOCUS_TAKEN;
    }
    return passed;
}

void CDUX_ZOSMText::FrameLabel(const char* label) {
    // Runs before the base, which reports the current item to the view: with item 4 and a step
    // down pending, UpdateListItems makes it 5 here and the view hears 5. The step's flag is then
    // clear, so the base's own UpdateListItems does not step again.
    if (label && strcasecmp(label, "FRM_REST") == 0 && m_bSubMenuEnabled && m_poOwner && m_poObj) {
        if (InPanel(LabelSource())) {
            m_iFocusState = eFOCUS_TO_CURSOR;
            UpdateListItems();
            FocusCursorRow();
        }
    }
    CDUX_ZOSubMenu::FrameLabel(label);
}
