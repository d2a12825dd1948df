/*
 * Gives a movie's view its default behaviour, for derived views to override. Notifications do
 * nothing, and the input filters and PreDraw answer true. The state kept here is the view's movie
 * and one pending transition name, which all views share.
 */
#include "QuibPlayer/CQW_ZView.h"

#include "Core/NoxNew.h"

const char* CQW_ZView::s_szViewTransition = nullptr;

// Building any view drops the pending transition, even one that another view has set.
CQW_ZView::CQW_ZView(CQW_ZFlashFile* file) : m_poFile(file), m_iIndex(-1) { s_szViewTransition = nullptr; }

void CQW_ZView::InitWindow() { s_szViewTransition = nullptr; }

void CQW_ZView::UninitWindow() {
    // The view deletes itself, so it must come from the engine allocator and must not be used
    // after this call.
    CQW_ZView* self = this;
    NOX::NoxDelete(self, NOX::gmem, __FILE__, __LINE__, __func__);
}

void CQW_ZView::FrameLabel(const char*) {}

// Movies have no transition manager to queue the pending view transition on yet.
void CQW_ZView::Frame(float) {}

bool CQW_ZView::PreDraw(float) { return true; }

void CQW_ZView::PostDraw(float) {}

void CQW_ZView::RegisterObj(CQW_ZPlacedObj*) {}

void CQW_ZView::NotifyInit(CQW_ZPlacedObj*) {}

void CQW_ZView::ChangedFile(CQW_ZFlashFile* file) { m_poFile = file; }

bool CQW_ZView::CommandFilter(const SInputMessage*) { return true; }

bool CQW_ZView::MouseCmdFilter(const CQW_ZMouse::SQW_ZMouseMessage*) { return true; }

// Movies keep no pad masks yet.
void CQW_ZView::SetEnabledOnlyPad(int) {}

void CQW_ZView::NotifyDisconnectedInput() {}

void CQW_ZView::NotifyExitingView(const CQW_ZTransitionMng::SQW_ZTransition*) {}

// Movies have no display list to move yet.
void CQW_ZView::SetViewPosition(float, float) {}

// -1 leaves the request undecided.
int CQW_ZView::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition*) { return -1; }

bool CQW_ZView::CanMakeATransition() { return true; }

bool CQW_ZView::ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition*) { return false; }

bool CQW_ZView::SetTransition(CFSMState*, const char*, void* data) {
    // The first request wins until the name is cleared. Only the pointer is kept, so the string
    // must outlive the request.
    if (s_szViewTransition) return false;
    s_szViewTransition = static_cast<const char*>(data);
    return true;
}
