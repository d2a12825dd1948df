#include "Main/Flow/States/COpenQuibBgn.h"

#include "Main/Flow/States/CBackground.h"

void CQW_GDController::COpenQuibBgn::OnEnter() {
    // The background shows through: the flag stays cleared whatever the builder set.
    m_bBackgroundVisible = false;
    OpenMovie();
    CBackground::ResumeBackground(BackgroundMng());
}

void CQW_GDController::COpenQuibBgn::OnExit() {
    CBackground::SuspendBackground(BackgroundMng());
    COpenQuib::OnExit();
}
