// The audio device's start parameters, filled by the launcher.
#pragma once
#include "Platform/Types.h"

namespace NOX {

enum eAudioSpeakerConfig : u32 {
    AUDIO_SPEAKER_MONO = 0,
    AUDIO_SPEAKER_STEREO = 1,
    AUDIO_SPEAKER_SURROUND = 2,
};

struct SAudioParams {
    eAudioSpeakerConfig eSpeakerConfig = AUDIO_SPEAKER_STEREO;
    u32 uiReserved = 0;  // handed to the device as it is
};

}  // namespace NOX
