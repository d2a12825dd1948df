/*
 * Handles presses, focus and descriptions for two driver slot screens, one for saving and one
 * built on it for deleting. A press is recorded first and "OK" queued only if the recording
 * succeeds. Rebuilding the list also reads which slot was last written, and that slot waits in
 * m_iPendingFocus until its button accepts the focus. The delete screen reuses this path but
 * changes which slots are selectable and which text is shown.
 */
#include "Main/Screens/Menus/CQW_ZVWIIViewDriver.h"

#include <strings.h>

#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Screens/Menus/CQW_ZSlotScreenTexts.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

// Does nothing until the movie's text object is bound, so an earlier call leaves no text behind.
void ShowMovieText(CDUX_ZOText& holder, CQW_ZFlashFile* movie, const char* key, unsigned int row) {
    if (!holder.GetCallbackObj()) return;
    CQW_ZTextEntry text;
    text.SetText(CDUX_ZView::GetMovieString(movie, key, row), true);
    holder.CopyText(text);
}

}  // namespace

CQW_ZVWIIViewDriver::CQW_ZVWIIViewDriver(CQW_ZFlashFile* file) : CQW_ZVDriverSlots(file) {}

bool CQW_ZVWIIViewDriver::IsSelectable(int slot) const {
    const CDUX_WIISaveSlotManager* slots = Slots();
    // The count limits the slots only while a save is loaded: with 3 driver slots, slot 2 goes on
    // to the name test and slot 3 is refused.
    if (slots && slots->IsLoaded() && static_cast<uint32_t>(slot) >= slots->GetNOfSlots()) return false;
    return m_aoRecords[slot].wszName[0] != 0;
}

void CQW_ZVWIIViewDriver::ResetList() {
    CQW_ZVDriverSlots::ResetList();
    const CDUX_WIISaveSlotManager* slots = Slots();
    // Read again at each rebuild, so a slot written since then gets the focus. Without a slot
    // manager nothing is pending.
    m_iPendingFocus = slots ? slots->GetLastGameSlot() : -1;
}

void CQW_ZVWIIViewDriver::BeforeFocus() {
    if (m_iPendingFocus < 0 || m_iPendingFocus >= kSlots) return;
    // The request is cleared only on success; a button that is not ready leaves it pending for the
    // next call.
    if (FocusWhenReady(m_apoSlots[m_iPendingFocus])) m_iPendingFocus = -1;
}

void CQW_ZVWIIViewDriver::ShowDescription() {
    const CQW_ZSlotScreenTexts texts;
    const int slot = m_iDescOnShow;
    // The range test must stay first, because the slot then indexes both the buttons and the
    // records. A slot whose button is not in state 0 gets the row 1 text too.
    const bool used = slot >= 0 && slot < kSlots &&
                      m_apoSlots[slot]->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0 &&
                      m_aoRecords[slot].IsUsed(texts.GetText("EMPTY_SLOT", 0));
    ShowMovieText(m_oDescription, m_poFile, "VIEW_DRIVER_DESC", used ? 0 : 1);
}

int CQW_ZVWIIViewDriver::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (t && t->IsIndexed("BTN_pro", 7, nullptr)) {
        if (RecordPress(t)) {
            Queue("OK");
            PressConfirm(false);
        }
        return 0;
    }
    if (Is(t, "EXIT") || Is(t, "EXIT_MC") || Is(t, "PCBTN_BACK") || Is(t, "SAVE_OK") || Is(t, "SAVE_FOCUSED"))
        ResetList();
    return CDUX_ZView::TransitionRequest(t);
}

CQW_ZVWIIDeleteDriver::CQW_ZVWIIDeleteDriver(CQW_ZFlashFile* file) : CQW_ZVWIIViewDriver(file) {}

void CQW_ZVWIIDeleteDriver::ShowDescription() { ShowMovieText(m_oDescription, m_poFile, "DELETE_DRIVER_DESC", 0); }

bool CQW_ZVWIIDeleteDriver::RegisterOwnObj(CQW_ZCallbackObj* obj, const char* name) {
    // Visibility is decided when the object registers. The result is false even on a match, so
    // this override does not claim the object.
    if (strcasecmp(name, "MOV_pl_info") == 0) obj->SetVisible(CQW_ZSlotScreenTexts::IsProfileLoaded());
    return false;
}

void CQW_ZVWIIDeleteDriver::Frame(float dt) {
    if (IsIdle() && !IsSomeSlotUsed()) Queue("SAVE_OK");
    CQW_ZVWIIViewDriver::Frame(dt);
}

int CQW_ZVWIIDeleteDriver::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (Is(t, "MC_CHANGED")) return 1;
    // Skips the parent class on purpose: its handler would rebuild the list for this name.
    if (Is(t, "EXIT_MC")) return CDUX_ZView::TransitionRequest(t);
    return CQW_ZVWIIViewDriver::TransitionRequest(t);
}
