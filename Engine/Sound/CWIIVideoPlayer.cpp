#include "Engine/Sound/CWIIVideoPlayer.h"

#include <algorithm>
#include <cctype>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Render/ITexture.h"
#include "Engine/Runtime/ClassRegisterer.h"
#include "Platform/OS/OS.h"
#include "Platform/THP/THPPlayer.h"

namespace NOX {

CWIIVideoPlayer::Registerer::Registerer() {
    TClassRegisterer<IVideoPlayer> registered(kClassId, &CWIIVideoPlayer::Create);
}

IVideoPlayer* CWIIVideoPlayer::Create() { return NOX_NEW CWIIVideoPlayer; }

CWIIVideoPlayer::CWIIVideoPlayer()
    : m_iStatus(VIDEO_STATUS_CLOSED),
      m_pWorkBuffer(nullptr),
      m_bDrawing(0),
      m_pTexture(nullptr),
      m_bFitToScreen(0),
      m_afTextureRect{0.0f, 0.0f, 1.0f, 1.0f},
      m_oVideoInfo(),
      m_oAudioInfo() {
    THPInit();
    THPPlayerInit(1);
}

CWIIVideoPlayer::~CWIIVideoPlayer() {
    Terminate();
    SetTexture(nullptr, 0.0f, 0.0f, 1.0f, 1.0f);
}

std::string CWIIVideoPlayer::MovieFileName(const char* name) {
    std::string file = name ? name : "";
    // Only a '.' of the file's own name starts an extension, never one of a folder's.
    const size_t slash = file.find_last_of("\\/");
    size_t dot = file.rfind('.');
    if (dot != std::string::npos && slash != std::string::npos && dot < slash) dot = std::string::npos;
    std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (extension != "THP") file = file.substr(0, dot) + ".thp";
    std::replace(file.begin(), file.end(), '\\', '/');
    return file;
}

bool CWIIVideoPlayer::InitializeFromFile(const char* fileName, bool randomTrack, bool loop, IAllocator*) {
    const std::string name = MovieFileName(fileName);
    if (!THPPlayerOpen(name.c_str(), FALSE)) {
        CLog::OnConsole("%s not found! Movie will not be Played\n", name.c_str());
        return false;
    }
    THPPlayerGetVideoInfo(&m_oVideoInfo);
    THPPlayerGetAudioInfo(&m_oAudioInfo);
    void* work = CExtMemAllocatorBase::Malloc(THPPlayerCalcNeedMemory(), 32, __FILE__, __LINE__, __func__);
    if (!work) {
        // The platform is never handed memory that is not there: the movie is not played.
        CLog::OnConsole("%s: no memory for the movie\n", name.c_str());
        THPPlayerClose();
        return false;
    }
    m_pWorkBuffer = work;
    THPPlayerSetBuffer(static_cast<u8*>(work));
    // A new pick each time a movie starts.
    const u32 tracks = m_oAudioInfo.sndNumTracks;
    const s32 track = randomTrack && tracks > 1 ? static_cast<s32>(OSGetTick() % tracks) : 0;
    if (!THPPlayerPrepare(0, loop ? 1 : 0, track)) return false;
    THPPlayerPlay();
    return true;
}

void CWIIVideoPlayer::SetTexture(ITexture* texture, float u0, float v0, float u1, float v1) {
    // The new one is held before the old one goes: setting the same texture keeps it.
    AddRefIfNotNull(texture);
    Release(m_pTexture);
    m_pTexture = texture;
    m_afTextureRect[0] = u0;
    m_afTextureRect[1] = v0;
    m_afTextureRect[2] = u1;
    m_afTextureRect[3] = v1;
}

void CWIIVideoPlayer::Update() {
    switch (THPPlayerGetState()) {
        case THP_PLAYER_STOP:
        case THP_PLAYER_PLAYED:
            m_iStatus = VIDEO_STATUS_STOPPED;
            break;
        case THP_PLAYER_PLAY:
            m_iStatus = VIDEO_STATUS_PLAYING;
            break;
        case THP_PLAYER_PAUSE:
            m_iStatus = VIDEO_STATUS_PAUSED;
            break;
        default:  // prepared, an error: as it was
            break;
    }
}

void CWIIVideoPlayer::Render(CRenderDevice* device) {
    if (!device) return;
    if (m_bFitToScreen) {
        if (CWIIDisplayBuffer* back = device->GetBackDisplayBuffer()) {
            m_oVideoInfo.xSize = back->GetWidth(0);
            m_oVideoInfo.ySize = back->GetHeight(0);
        }
        m_bFitToScreen = 0;
    }
    if (!m_bDrawing) return;
    // The platform draws with a projection of its own: the device's comes back after.
    const GMatrix projection = device->GetTransform(eTRANSFORM_PROJECTION);
    THPPlayerDrawCurrentFrame(&device->GetRenderMode(), 0, 0, m_oVideoInfo.xSize, m_oVideoInfo.ySize);
    THPPlayerDrawDone();
    device->SetTransform(eTRANSFORM_PROJECTION, projection);
    // The platform loads the frame into texture map 0 behind the device's back: a page the
    // device still takes for bound (a menu picture drawn every frame with nothing else
    // textured between) would otherwise be drawn with the film's frame.
    CRenderDevice::ResetImmediateTextureCache();
}

void CWIIVideoPlayer::Terminate() {
    Stop();
    THPPlayerClose();
    THPPlayerQuit();
    // Only once the platform has closed the movie and stopped its threads.
    if (m_pWorkBuffer) {
        CExtMemAllocatorBase::Free(m_pWorkBuffer, __FILE__, __LINE__, __func__);
        m_pWorkBuffer = nullptr;
    }
    m_iStatus = VIDEO_STATUS_CLOSED;
}

void CWIIVideoPlayer::Play() {
    m_bDrawing = 1;
    THPPlayerPlay();
    m_iStatus = VIDEO_STATUS_PLAYING;
}

void CWIIVideoPlayer::Stop() {
    THPPlayerStop();
    m_iStatus = VIDEO_STATUS_STOPPED;
}

void CWIIVideoPlayer::Pause() {
    THPPlayerPause();
    m_iStatus = VIDEO_STATUS_PAUSED;
}

}  // namespace NOX
