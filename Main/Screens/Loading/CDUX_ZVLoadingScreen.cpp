/*
 * Ties the pad-notification flag to the object's lifetime and leaves the window, drawing and
 * registration work defined here to the base.
 */
#include "Main/Screens/Loading/CDUX_ZVLoadingScreen.h"

#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

CDUX_ZVLoadingScreen::CDUX_ZVLoadingScreen(CQW_ZFlashFile* file) : CDUX_ZVLoadingScreenBase(file) {
    // A pad message over the loading picture would be frozen into it.
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
}

// Writes 1 outright, so a flag already 0 before construction also ends as 1.
CDUX_ZVLoadingScreen::~CDUX_ZVLoadingScreen() { CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1; }

void CDUX_ZVLoadingScreen::InitWindow() { CDUX_ZVLoadingScreenBase::InitWindow(); }

// The base call deletes the view, so no member may be touched after it.
void CDUX_ZVLoadingScreen::UninitWindow() { CDUX_ZVLoadingScreenBase::UninitWindow(); }

void CDUX_ZVLoadingScreen::PostDraw(float dt) { CDUX_ZVLoadingScreenBase::PostDraw(dt); }

void CDUX_ZVLoadingScreen::RegisterObj(CQW_ZPlacedObj* obj) { CDUX_ZVLoadingScreenBase::RegisterObj(obj); }
