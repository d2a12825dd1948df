// A menu movie over the menu background: it never paints its own background rectangle,
// and the background (set up by a CBackground above) plays only while such a movie is
// open: resumed on entry, suspended on exit, so the film keeps its place in between.
#pragma once
#include "Main/Flow/States/COpenQuib.h"

class CQW_GDController::COpenQuibBgn : public CQW_GDController::COpenQuib {
public:
    void OnEnter() override;
    void OnExit() override;
};
