// The replay viewer's tape-recorder controls over a race that plays its replay back:
// play, pause, slow and fast playback, restart from the first frame, next driver and
// next camera. The race makes its VCR and keeps it; the replay screen hands it the
// camera manager that shows the replay, initialises it and calls the commands; the race
// restarts it when the replay's end is reached.
//
// The speeds write the race's time speed, factor and accumulator directly: the race's
// SetAccelerateTime is not called, so its sound handling does not run.
#pragma once

#include "GenericLib/IObject.h"

class CAbsRace;
class CCameraMng;

class CQW_VCR : public IObject {
public:
    explicit CQW_VCR(CAbsRace* race);
    ~CQW_VCR() override;

    void SetCameraMng(CCameraMng* cameraMng) { m_poCameraMng = cameraMng; }
    CCameraMng* GetCameraMng() const { return m_poCameraMng; }
    // Listens to the race, then Restart.
    void Init();
    void Play();
    void Pause();
    // Slow playback, or back to normal when slow already.
    void PlaySlow();
    // Fast playback, or back to normal when fast already.
    void PlayFast();
    // The race back at its start, playing the replay from its first frame at normal speed
    // with the after-race camera. The game sounds are off and the mixer's gate closed
    // while the race goes back to its start; a paused race resumes with its resume event.
    void Restart();
    // The camera follows the next car in race order after the one it follows.
    void SetNextPilot();
    void SetNextCamera();
    bool IsPlaying() const;
    bool IsPlayingSlow() const;
    bool IsPlayingFast() const;

private:
    // Unpaused (the race told) when it was paused.
    void Unpause();
    // Unpaused, then the speed, or normal when the race plays at it already; the sounds
    // are off away from normal speed.
    void ToggleSpeed(int speed);
    // Normal, slow or fast: the speed, its factor, no time carried over.
    void SetSpeed(int speed);

    CAbsRace* m_poRace;
    CCameraMng* m_poCameraMng;
};
