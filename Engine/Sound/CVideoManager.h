// A list of video players (one reference per listed player) and the video factory. No
// code keeps one as an object; it exists for its factory and for archive loading.
#pragma once
#include "Core/TManager.h"
#include "Engine/Sound/IVideoPlayer.h"
#include "Platform/Types.h"

namespace NOX {

class CVideoManager : public TManager<IVideoPlayer> {
public:
    static constexpr u32 kClassId = 0x1811830Bu;
    // The platform's movie player.
    static constexpr u32 kVideoPlayerClassId = 0xF4E1974Au;

    // A new video player of the class registered under classId (reference count 1, the
    // caller's), or null when nobody registered the id or its create function fails.
    static IVideoPlayer* Create(u32 classId);
};

}  // namespace NOX
