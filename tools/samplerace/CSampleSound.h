// The sample disc's sound, played by the launcher's stand-in behaviour until the game's
// application starts the audio library itself: the audio manager started over the
// engine's device (before a race loads, whose sounds it plays), and for the sample world
// the menu music selected and the lamp's looped hum playing at the world's lamp, the
// listener kept on the camera; the manager advanced every frame and closed at the end.
// A race places the listener itself and has its own music: the world's sounds stop when
// it starts (StopWorld).
#pragma once
#include "Core/GVector3.h"
#include "Platform/Types.h"

namespace NOX {
class CEngine;
class CWorld;
}  // namespace NOX

class CQW_Sound3D;
class CQW_SoundLib;

class CSampleSound {
public:
    // The wave pack of the lamp's hum, and where the hum plays when the world names no lamp.
    static const char* const LAMP_PACK;
    static const char* const LAMP_NODE;
    static const NOX::GVector3 kDefaultLamp;

    CSampleSound() = default;
    ~CSampleSound() { Stop(); }
    CSampleSound(const CSampleSound&) = delete;
    CSampleSound& operator=(const CSampleSound&) = delete;

    // StartAudio, then StartWorld.
    void Start(NOX::CEngine* engine, const NOX::CWorld* world);
    // Starts the audio library; without a device the launcher runs silent.
    void StartAudio(NOX::CEngine* engine);
    // The music, and the hum at the world's node LAMP_NODE (or kDefaultLamp); from now on
    // the listener follows the camera. Without the disc's sounds nothing plays.
    void StartWorld(const NOX::CWorld* world);
    // The hum and the music stop; the listener is left to whoever places it.
    void StopWorld();
    bool IsWorldPlaying() const { return m_bWorld; }
    // One frame: the world's listener at eye looking at target and the hum's update, then
    // the manager's.
    void Update(const NOX::GVector3& eye, const NOX::GVector3& target, float dt);
    // Closes the library. Safe to repeat.
    void Stop();

    const NOX::GVector3& GetLampPosition() const { return m_vLamp; }
    // Where the lamp stands in a world: its node's translation, or kDefaultLamp.
    static NOX::GVector3 FindLamp(const NOX::CWorld* world);

private:
    bool m_bStarted = false;
    bool m_bWorld = false;
    CQW_SoundLib* m_pLibrary = nullptr;
    CQW_Sound3D* m_pHum = nullptr;
    NOX::GVector3 m_vLamp;
};
