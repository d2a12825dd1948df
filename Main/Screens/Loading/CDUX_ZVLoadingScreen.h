// The view of the loading movies ("Menu\loading_screen<n>", "Menu\loading_start."):
// the loading screens' common part, with the movie player's pad-connection notices off
// from the view's construction until its destruction.
#pragma once
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"

class CDUX_ZVLoadingScreen : public CDUX_ZVLoadingScreenBase {
public:
    explicit CDUX_ZVLoadingScreen(CQW_ZFlashFile* file);
    // Pad-connection notices back on.
    ~CDUX_ZVLoadingScreen() override;

    void InitWindow() override;
    void UninitWindow() override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float dt) override;
    void RegisterObj(CQW_ZPlacedObj* obj) override;
    using CDUX_ZVLoadingScreenBase::RegisterObj;
};
