// A thread-synchronisation object: hooks the frame loop calls around the frame move
// and the frame render, kept by the engine's thread manager in priority order. The
// game defines no kind of its own yet; the manager's bookkeeping runs every frame.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class ThreadSync {
public:
    explicit ThreadSync(s32 priority = 0) : m_iPriority(priority), m_auiFrameWords{0, 0} {}
    virtual ~ThreadSync() {}

    virtual void OnFrameMoveSync() {}
    virtual void OnFrameRenderSync() {}
    // Asked after every frame move: true removes the object.
    virtual bool IsFrameDone() { return false; }
    virtual void OnPause() {}
    virtual void OnResume() {}
    // Asked in each teardown pass: true removes the object.
    virtual bool IsTerminateDone() { return true; }

    s32 GetPriority() const { return m_iPriority; }
    u32 GetFrameWord(int i) const { return m_auiFrameWords[i & 1]; }
    void SetFrameWords(u32 first, u32 second) {
        m_auiFrameWords[0] = first;
        m_auiFrameWords[1] = second;
    }

    ThreadSync(const ThreadSync&) = delete;
    ThreadSync& operator=(const ThreadSync&) = delete;

private:
    s32 m_iPriority;
    u32 m_auiFrameWords[2];
};

}  // namespace NOX
