// The non-positional engine sound: volume, a fixed pan between the speakers, pitch.
#pragma once
#include "Engine/Sound/CWIISound.h"

namespace NOX {

class CWIISound2D : public CWIISound {
public:
    static constexpr u32 kClassId = 0xD6B59453u;

    // Registers the class in the sound registry.
    struct Registerer {
        Registerer();
    };

    // A new sound (one reference, the caller's), or null when there is no room.
    static ISound* Create();

    CWIISound2D();
    ~CWIISound2D() override;
    unsigned int GetClassId() const override { return kClassId; }

    const AXART_PANNING& GetPanArticulator() const { return m_oPanArt; }

protected:
    // Volume, panning, pitch.
    void AddArticulators() override;
    void WriteArticulators() override;

private:
    AXART_PANNING m_oPanArt;
};

}  // namespace NOX
