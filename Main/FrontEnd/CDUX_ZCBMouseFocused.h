// A frame hook for pointer-driven widgets (the slider's arrows): while its object does
// not hold the movie's focus and is not being pressed, it is shown in the focused look,
// so that the arrows stay lit beside the focused control.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

class CDUX_ZCBMouseFocused : public CQW_ZCallbackInterface {
public:
    CDUX_ZCBMouseFocused() = default;
    ~CDUX_ZCBMouseFocused() = default;

    u32 GetFlags() const override { return kFrameHook; }
    void Frame(float dt) override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float) override {}
};
