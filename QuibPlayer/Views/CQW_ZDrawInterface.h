// A callback interface that only asks its object for the draw hooks: the game's widgets
// that draw in place of (or around) their object and need no frame of their own.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

class CQW_ZDrawInterface : public CQW_ZCallbackInterface {
public:
    CQW_ZDrawInterface() : CQW_ZCallbackInterface("") {}
    explicit CQW_ZDrawInterface(const char* name) : CQW_ZCallbackInterface(name) {}

    u32 GetFlags() const override { return kDrawHook; }
    void Frame(float) override {}

protected:
    ~CQW_ZDrawInterface() = default;
};
