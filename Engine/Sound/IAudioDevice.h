// The engine's audio device interface: what the engine object calls on the device it
// owns. The console's device is CWIIAudioDevice.
#pragma once
#include "Engine/Base/EngineTypes.h"
#include "Engine/Sound/SAudioParams.h"

namespace NOX {

class CEngine;
class CRenderDevice;
class ISoundListener;

class IAudioDevice {
public:
    virtual ~IAudioDevice() {}
    // Starts the device with the parameters; 1 on success.
    virtual int Initialize(SAudioParams* params, CEngine* engine) = 0;
    // Called once at engine teardown, before the device is destroyed.
    virtual int Terminate() = 0;
    // Once a frame: Update at the end of the engine's update, Render at the start of its
    // render.
    virtual int Update() = 0;
    virtual int Render(CRenderDevice* device) = 0;
    virtual const SAudioParams* GetAudioParams() const = 0;
    virtual ISoundListener* GetListener() = 0;
    virtual void SetSpeakerConfig(eAudioSpeakerConfig config) = 0;
    virtual eAudioSpeakerConfig GetSpeakerConfig() const = 0;
    virtual void SetCoordSystemType(eCoordSystemType type) = 0;
    virtual eCoordSystemType GetCoordSystemType() const = 0;
    virtual bool TitleHasPlaybackControl() const = 0;
    virtual void SetFMVAudioOverride(bool on) = 0;
};

}  // namespace NOX
