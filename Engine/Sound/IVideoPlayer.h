// The interface of the engine's movie player: an engine object made by class id through
// the video registry (CVideoManager::Create). A player plays one movie in its life:
// initialised from a file, played, drawn once a frame, terminated and released.
#pragma once
#include "Core/Object.h"

namespace NOX {

class CRenderDevice;
class IAllocator;
class ITexture;

// What GetStatus answers.
enum eVideoStatus : int {
    VIDEO_STATUS_STOPPED = 0,
    VIDEO_STATUS_PAUSED = 1,
    VIDEO_STATUS_PLAYING = 2,
    VIDEO_STATUS_CLOSED = 3,  // no movie
};

class IVideoPlayer : public Object {
public:
    // Opens and starts the movie; randomTrack picks one of its sound tracks at random,
    // loop plays it again from the start at its end.
    virtual bool InitializeFromFile(const char* fileName, bool randomTrack, bool loop, IAllocator* allocator) = 0;
    // A texture for the owner, with a rectangle of it (u0, v0, u1, v1); one reference held.
    virtual void SetTexture(ITexture* texture, float u0, float v0, float u1, float v1) = 0;
    virtual ITexture* GetTexture() const = 0;
    // Once a frame: the status follows the movie.
    virtual void Update() = 0;
    // Draws the movie's current frame.
    virtual void Render(CRenderDevice* device) = 0;
    // Closes the movie: no player can open another afterwards.
    virtual void Terminate() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Rewind() = 0;
    virtual int GetStatus() const = 0;
};

}  // namespace NOX
