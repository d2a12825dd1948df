// One race from its creation to its results. This is the part the cars, the computer
// drivers and the race cameras rely on: the fixed step, the race clock, the settings,
// the race world, the per-car records with their lap records, and the start. The
// frame, the laps and positions, the events and the vehicle manager come with the race
// itself, in this same class.
//
// A race advances in whole steps of s_fFrameTime, each made of two simulation sub-steps
// of s_fStepTime; g_fFrameTime, which the vehicle simulation reads, always equals the
// sub-step.
#pragma once
#include <cstdint>

#include "GenericLib/IObject.h"

namespace NOX {
class CGameWorld;
}
class CCameraMng;
class CQW_ObstacleManager;
struct CAbsRaceSettings;
struct CAbsVehicleData;

// The race's sub-step in seconds, set by CAbsRace::SetFrameRate.
extern float g_fFrameTime;

class CAbsRace : public IObject {
public:
    static constexpr int kMaxVehicles = 8;

    static float s_fFrameRate;  // steps per second
    static float s_fFrameTime;  // seconds of one step
    static float s_fStepTime;   // seconds of one sub-step

    // Steps per second (the game uses 60): a step of 1 / rate, a sub-step and
    // g_fFrameTime of half that. A rate below 1 is refused (the step would be infinite
    // or negative) and changes nothing.
    static void SetFrameRate(int rate);

    CAbsRace();
    // Releases the per-car records and the race world.
    ~CAbsRace() override;

    // The settings the race runs with (not owned): the race counts its human cars and
    // makes one record per car of the settings (at most kMaxVehicles), each pointing to
    // the car's lap record. Records of earlier settings are released first.
    void SetSettings(CAbsRaceSettings* settings);
    CAbsRaceSettings* GetSettings() const { return m_poSettings; }
    // The race world (one reference held).
    void SetWorld(NOX::CGameWorld* world);
    NOX::CGameWorld* GetWorld() const { return m_poWorld; }

    // The race starts: the clock runs from 0, every car's race time restarts (from the
    // time limit when the clock counts down) and its lap time from 0.
    virtual void StartRace();
    // The hook before the start; nothing in this class.
    virtual void BeforeStartRace(bool countdown);
    // More than one human-driven car: the screen is split.
    virtual bool IsSplit() const;
    // The clock counts down: the settings give a time limit above 0.
    virtual bool IsNegRaceTimeCount() const;
    // A zeroed record; null without memory.
    virtual CAbsVehicleData* NewVehiclesData();
    virtual void ReleaseVehiclesData(CAbsVehicleData* data);

    // The obstacle manager whose track map the cameras keep to (not owned; the vehicle
    // manager's). Set it before the camera managers are added.
    void SetObstacleManager(CQW_ObstacleManager* obstacles) { m_poObstacleManager = obstacles; }
    // Registers a view's camera manager (at most one per pool slot; a manager added twice
    // counts once). A loaded race initialises it at once. A built-in camera whose
    // behaviours were never set gets the race's: the default placement, the crash shake
    // and the collision with the obstacle manager's track map, in that order.
    bool AddCameraMng(CCameraMng* manager);
    // Takes the manager out of the race's list (the first entry that holds it), closing
    // the gap; a manager the race does not hold changes nothing.
    void RemoveCameraMng(CCameraMng* manager);
    int GetNumCameraMngs() const { return m_iNumCameraMngs; }
    CCameraMng* GetCameraMng(int i) const { return i >= 0 && i < m_iNumCameraMngs ? m_apCameraMngs[i] : nullptr; }

    float GetRaceTime() const { return m_fRaceTime; }
    // A snapshot of the race puts the clock back.
    void SetRaceTime(float t) { m_fRaceTime = t; }
    bool IsRaceStarted() const { return m_bRaceStarted; }
    // The car's record, or null for an index outside the race.
    CAbsVehicleData* GetVData(int i) const;
    int GetNumVehicles() const { return m_iNumVehicles; }
    int GetNumHumans() const { return m_iNumHumans; }
    bool IsTutorial() const;
    bool IsWet() const;

protected:
    void ReleaseAllVehiclesData();

    bool m_bSplit;
    CAbsRaceSettings* m_poSettings;
    bool m_bInitialised;
    NOX::CGameWorld* m_poWorld;
    CAbsVehicleData* m_apVehicleData[kMaxVehicles];
    int32_t m_iNumVehicles;
    int32_t m_iNumHumans;
    int32_t m_iStepCount;
    float m_fRaceTime;  // the race clock, seconds
    bool m_bRaceStarted;
    bool m_bRaceOver;
    bool m_bPaused;
    CQW_ObstacleManager* m_poObstacleManager;
    static constexpr int kMaxCameraMngs = 8;  // one per pooled camera manager
    CCameraMng* m_apCameraMngs[kMaxCameraMngs];
    int m_iNumCameraMngs;
};
