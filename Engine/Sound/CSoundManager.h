// A list of sounds (one reference per listed sound) and the sound factory. No code keeps
// one as an object; it exists for its factory and for archive loading.
#pragma once
#include "Core/TManager.h"
#include "Engine/Sound/ISound.h"
#include "Platform/Types.h"

namespace NOX {

class CSoundManager : public TManager<ISound> {
public:
    static constexpr u32 kClassId = 0x8A617B58u;
    // Class ids the audio code asks for.
    static constexpr u32 kSound2DClassId = 0xD6B59453u;
    static constexpr u32 kSound3DClassId = 0xBA447934u;
    static constexpr u32 kSoundStreamClassId = 0x2858F895u;

    // A new sound of the class registered under classId (reference count 1, the
    // caller's), or null when nobody registered the id or its create function fails.
    static ISound* Create(u32 classId);
};

}  // namespace NOX
