/*
 * Supplies what a movie gets when its view overrides nothing: input passes on, drawing goes ahead
 * and transitions are left to the state machine. The working part is one static slot for a
 * transition name, shared by all views. SetTransition fills it from the game flow; the first Frame
 * that finds its movie neither locked nor held queues the name there and empties the slot. Making
 * a view or opening its window empties it too.
 */
#include "QuibPlayer/Views/CQW_ZView.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

const char* CQW_ZView::s_szViewTransition = nullptr;

CQW_ZView::CQW_ZView(CQW_ZFlashFile* file) : m_poFile(file), m_iIndex(-1) { s_szViewTransition = nullptr; }

void CQW_ZView::InitWindow() { s_szViewTransition = nullptr; }

void CQW_ZView::UninitWindow() {
    // The object is gone after this call, so an override that ends with it must not touch a member
    // afterwards.
    CQW_ZView* self = this;
    NOX::NoxDelete(self, NOX::gmem, __FILE__, __LINE__, __func__);
}

void CQW_ZView::FrameLabel(const char*) {}

void CQW_ZView::Frame(float) {
    if (!s_szViewTransition || !m_poFile) return;
    // A movie already on its way out takes no further transition; a held one takes it
    // up once released.
    const CQW_ZNavigationMng* navigation = m_poFile->GetNavigationMng();
    CQW_ZTransitionMng* transitions = m_poFile->GetTransitionMng();
    if ((navigation && (navigation->IsLocked() || navigation->IsHeld())) || !transitions) return;
    // AddTransition returns nothing, so the name is dropped even when the request is refused; it
    // is not tried again next frame.
    transitions->AddTransition(s_szViewTransition, CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE, nullptr);
    s_szViewTransition = nullptr;
}

bool CQW_ZView::PreDraw(float) { return true; }

void CQW_ZView::PostDraw(float) {}

void CQW_ZView::RegisterObj(CQW_ZPlacedObj*) {}

void CQW_ZView::NotifyInit(CQW_ZPlacedObj*) {}

void CQW_ZView::ChangedFile(CQW_ZFlashFile* file) { m_poFile = file; }

bool CQW_ZView::CommandFilter(const SInputMessage*) { return true; }

bool CQW_ZView::MouseCmdFilter(const CQW_ZMouse::SQW_ZMouseMessage*) { return true; }

void CQW_ZView::SetEnabledOnlyPad(int pad) {
    if (CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr) navigation->SetEnabledOnlyPad(pad);
}

void CQW_ZView::NotifyDisconnectedInput() {}

void CQW_ZView::NotifyExitingView(const CQW_ZTransitionMng::SQW_ZTransition*) {}

void CQW_ZView::SetViewPosition(float x, float y) {
    if (CQW_ZDisplayList* list = m_poFile ? m_poFile->GetDisplayList() : nullptr) list->SetOffset(x, y);
}

int CQW_ZView::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition*) { return -1; }

bool CQW_ZView::CanMakeATransition() { return true; }

bool CQW_ZView::ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition*) { return false; }

bool CQW_ZView::SetTransition(CFSMState*, const char*, void* data) {
    if (s_szViewTransition) return false;
    // Keeps the pointer, not the text: the string must stay valid until a Frame takes it up. Null
    // data returns true but leaves nothing pending.
    s_szViewTransition = static_cast<const char*>(data);
    return true;
}
