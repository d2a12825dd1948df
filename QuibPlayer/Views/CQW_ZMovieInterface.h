// The ready-made callback interface: bound to an object it asks for neither frame nor
// draw hook, and every hook does nothing. The game binds it where it only needs the
// interface's enabled and visible flags, or its chain of named objects. Made with the
// engine allocator.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

class CQW_ZMovieInterface : public CQW_ZCallbackInterface {
public:
    CQW_ZMovieInterface() = default;
    explicit CQW_ZMovieInterface(const char* name) : CQW_ZCallbackInterface(name) {}
    ~CQW_ZMovieInterface() = default;

    // No hook.
    u32 GetFlags() const override { return 0; }
    void Frame(float) override {}
    bool PreDraw(float) override { return false; }
    void PostDraw(float) override {}
};
