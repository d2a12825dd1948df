// A callback interface that only asks its object for the frame hook: the game's widgets
// that update texts every frame and leave the drawing to the movie.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

class CQW_ZFrameInterface : public CQW_ZCallbackInterface {
public:
    CQW_ZFrameInterface() : CQW_ZCallbackInterface("") {}
    explicit CQW_ZFrameInterface(const char* name) : CQW_ZCallbackInterface(name) {}

    u32 GetFlags() const override { return kFrameHook; }
    bool PreDraw(float) override { return true; }
    void PostDraw(float) override {}

protected:
    ~CQW_ZFrameInterface() = default;
};
