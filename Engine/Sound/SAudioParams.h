// The audio device's start parameters, filled by the launcher.
#pragma once
#include "Platform/Types.h"

namespace NOX {

// Speaker configurations. Only the platform modes each selects are fixed (see
// CWIIAudioDevice::SetSpeakerConfig); any value not named here plays in stereo.
enum eAudioSpeakerConfig : u32 {
    AUDIO_SPEAKER_MONO = 0,
    AUDIO_SPEAKER_STEREO = 1,
    AUDIO_SPEAKER_SURROUND = 3,
    AUDIO_SPEAKER_DPL2 = 4,  // Dolby Pro Logic II; 5 selects it too
};

struct SAudioParams {
    eAudioSpeakerConfig eSpeakerConfig = AUDIO_SPEAKER_STEREO;
    u32 uiReserved = 0;  // handed to the device as it is
};

}  // namespace NOX
