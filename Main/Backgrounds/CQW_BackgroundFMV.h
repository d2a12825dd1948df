// The menu background's movie layer: the record of the full-screen film behind the menu
// movies. The flow's background state makes the player (and releases it), names the
// film and says whether it loops; Play starts that film on the player, drawn into the
// frame buffer behind the menus. The boot splash reads the player's status to know when
// its film is over.
//
// Main thread only; the player's decoding threads are the platform's.
#pragma once
#include <cstdint>

namespace NOX {
class IVideoPlayer;
}

class CQW_BackgroundFMV {
public:
    // Everything 0 or null.
    CQW_BackgroundFMV();
    // Lets go of a player the flow left held.
    ~CQW_BackgroundFMV();

    // Starts the named film ("movies\WII\" + szMovie) on the player, looping as bLoop
    // says, unless the same looping film already runs. Nothing without a name, and nothing
    // without a player: the flow may not have made one.
    void Play();

    // The movie player, one reference held; made and released by the flow.
    NOX::IVideoPlayer* poPlayer;
    // The film started by the last Play loops.
    bool bLooping;
    // Hash64 of the full path of the film the last Play started; 0 for none.
    uint64_t uiPlaying;
    // The film's name (not owned: the flow's state data).
    const char* szMovie;
    // The next Play starts the film looping.
    bool bLoop;

    // Kept by the flow for the film; Play neither reads nor writes them.
    bool bPlayerCreated;
    bool bRestartOnResume;
    bool bPausedByFlow;
    unsigned char aucOptions[4];

    CQW_BackgroundFMV(const CQW_BackgroundFMV&) = delete;
    CQW_BackgroundFMV& operator=(const CQW_BackgroundFMV&) = delete;
};
