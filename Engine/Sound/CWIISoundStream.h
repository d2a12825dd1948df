// A sound streamed from the disc. So far only what the audio device needs of it: the
// class id, and the refill flag that its update consults before it refills its play
// buffers from the disc (cleared while every sound is muted, so that no disc read is
// started for a stream nobody hears). Its playing operations come with the disc streams;
// until then no stream can be made.
#pragma once
#include "Engine/Sound/ISound.h"
#include "Platform/Types.h"

namespace NOX {

class CWIISoundStream : public ISound {
public:
    static constexpr u32 kClassId = 0x2858F895u;

    CWIISoundStream() : m_bRefill(1) {}
    unsigned int GetClassId() const override { return kClassId; }

    bool IsRefillEnabled() const { return m_bRefill != 0; }
    void SetRefillEnabled(bool refill) { m_bRefill = refill ? 1 : 0; }

private:
    u8 m_bRefill;
};

}  // namespace NOX
