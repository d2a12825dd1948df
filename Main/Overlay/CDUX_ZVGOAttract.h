// The layout view of the attract race ("Menu\GO_Attract.vxf", the attract race's only
// layout): it shows the race through the after-race television camera and, every 20
// seconds, moves the camera on to another car. Its movie stays open to the default pads.
#pragma once
#include "Main/Overlay/CRXAfterRaceCamera.h"

class CAbsRace;
class IQW_CameraComponent;

class CDUX_ZVGOAttract : public CRXAfterRaceCamera {
public:
    // Seconds the camera stays on a car before it looks for another.
    static constexpr float kCarTime = 20.0f;

    explicit CDUX_ZVGOAttract(CQW_ZFlashFile* file) : CRXAfterRaceCamera(file), m_fSeconds(0.0f) {}
    ~CDUX_ZVGOAttract() override {}

    // The layout's camera manager on the after-race camera, following the first human
    // car (the race's car 0 without one); six cars at full detail; default pads.
    void InitWindow() override;
    // Past 20 seconds an attempt to follow another car, then the layout's frame.
    void Frame(float dt) override;
    // The camera on human car pad (on the race's car 0 without human cars), then input
    // from that pad and the default pads.
    void SetEnabledOnlyPad(int pad) override;

    // What an attempt to follow another car needs of a camera manager.
    class ICameras {
    public:
        virtual ~ICameras() {}
        virtual IQW_CameraComponent* GetTarget() const = 0;
        // The camera the manager shows now, only compared.
        virtual const void* GetCurrent() const = 0;
        virtual void SetTarget(IQW_CameraComponent* target) = 0;
    };
    // One attempt to follow another car of race: random cars other than the followed
    // one are tried until one gives the manager another current camera (then aimed at
    // once more); without success the camera goes back to the car it followed. True on
    // success.
    static bool ChangeCar(ICameras& cameras, CAbsRace* race);

    float GetSeconds() const { return m_fSeconds; }

private:
    float m_fSeconds;
};
