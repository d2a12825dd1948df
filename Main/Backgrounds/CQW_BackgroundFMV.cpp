#include "Main/Backgrounds/CQW_BackgroundFMV.h"

#include <cstdio>

#include "Core/Hash64.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Sound/CWIIVideoPlayer.h"
#include "Engine/Sound/IVideoPlayer.h"

CQW_BackgroundFMV::CQW_BackgroundFMV()
    : poPlayer(nullptr),
      bLooping(false),
      uiPlaying(0),
      szMovie(nullptr),
      bLoop(false),
      bPlayerCreated(false),
      bRestartOnResume(false),
      bPausedByFlow(false),
      aucOptions{0, 0, 0, 0} {}

CQW_BackgroundFMV::~CQW_BackgroundFMV() { NOX::Release(poPlayer); }

void CQW_BackgroundFMV::Play() {
    if (!szMovie || !szMovie[0]) return;
    // The flow makes the player in its background state; a screen may ask before (or
    // without) one.
    if (!poPlayer) return;
    char path[260];
    std::snprintf(path, sizeof(path), "movies\\WII\\%s", szMovie);
    const uint64_t id = NOX::Hash64(path);
    if (bLooping && bLoop && id == uiPlaying) return;  // that loop is already running
    if (poPlayer->GetStatus() == NOX::VIDEO_STATUS_PLAYING) {
        uiPlaying = 0;
        poPlayer->Stop();
    }
    uiPlaying = id;
    // The film is drawn into the frame buffer the next Present fills, over all of it.
    if (NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice)
        poPlayer->SetTexture(device->GetBackDisplayBuffer(), 0.0f, 0.0f, 1.0f, 1.0f);
    poPlayer->InitializeFromFile(path, true, bLoop, nullptr);
    if (poPlayer->GetClassId() == NOX::CWIIVideoPlayer::kClassId)
        static_cast<NOX::CWIIVideoPlayer*>(poPlayer)->RequestFitToScreen();
    poPlayer->Play();
    bLooping = bLoop;
}
