// The engine's movie player over the platform's movie player (docs/formats/movie.md),
// which reads, decodes and mixes the movie's sound on threads of its own: this object
// opens and prepares the movie with its work memory from the external heap, keeps a
// status for its owner and draws the current frame once a frame, at the movie's size from
// the top-left corner, or over the whole frame buffer once the owner asked for it.
//
// The platform serves one movie for the whole program: one player lives at a time, plays
// one movie, and shuts the platform player down when terminated (no later open succeeds
// until a new player is made).
#pragma once
#include <string>

#include "Engine/Sound/IVideoPlayer.h"
#include "Platform/THP/THP.h"
#include "Platform/Types.h"

namespace NOX {

class CWIIVideoPlayer : public IVideoPlayer {
public:
    static constexpr u32 kClassId = 0xF4E1974Au;

    // Registers the class in the video registry.
    struct Registerer {
        Registerer();
    };

    // A new player (one reference, the caller's), or null when there is no room.
    static IVideoPlayer* Create();

    // Closed; sets the platform's player up, its sound mixed into the running audio.
    CWIIVideoPlayer();
    ~CWIIVideoPlayer() override;
    unsigned int GetClassId() const override { return kClassId; }

    // The movie file of a name: the extension of its last path component made ".thp"
    // (unless it is that in any letter case), every '\' a '/'.
    static std::string MovieFileName(const char* name);

    // Opens the movie, gives the platform its work memory (from the external heap; the
    // allocator is not used), prepares it from its first frame on the sound track chosen
    // (at random among several, or the first) and starts it. Nothing is drawn, and the
    // status stays, until Play. False when the file is missing or not a movie, a movie is
    // open, the player was terminated, there is no memory, or preparing fails.
    bool InitializeFromFile(const char* fileName, bool randomTrack, bool loop, IAllocator* allocator) override;
    void SetTexture(ITexture* texture, float u0, float v0, float u1, float v1) override;
    ITexture* GetTexture() const override { return m_pTexture; }
    void Update() override;
    void Render(CRenderDevice* device) override;
    // Stops and closes the movie, shuts the platform's player down and frees the work memory.
    void Terminate() override;
    // Drawing starts; the status follows the request (Update brings it back to the
    // platform's state).
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Resume() override { Play(); }
    void Rewind() override {}
    int GetStatus() const override { return m_iStatus; }

    // The next Render draws over the whole frame buffer from then on.
    void RequestFitToScreen() { m_bFitToScreen = 1; }
    bool IsDrawing() const { return m_bDrawing != 0; }
    u32 GetDrawWidth() const { return m_oVideoInfo.xSize; }
    u32 GetDrawHeight() const { return m_oVideoInfo.ySize; }
    const THPAudioInfo& GetAudioInfo() const { return m_oAudioInfo; }
    // The texture rectangle given with the texture (kept, never read).
    const float* GetTextureRect() const { return m_afTextureRect; }

    CWIIVideoPlayer(const CWIIVideoPlayer&) = delete;
    CWIIVideoPlayer& operator=(const CWIIVideoPlayer&) = delete;

private:
    int m_iStatus;
    void* m_pWorkBuffer;
    u8 m_bDrawing;
    ITexture* m_pTexture;
    u8 m_bFitToScreen;
    float m_afTextureRect[4];
    THPVideoInfo m_oVideoInfo;  // its size is also the drawing size
    THPAudioInfo m_oAudioInfo;
};

}  // namespace NOX
