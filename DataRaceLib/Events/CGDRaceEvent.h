// A leaf that owns one race while it exists: it creates the race with freshly built
// settings, listens to it, loads and initialises it, moves it every frame, pauses,
// restarts and force-ends it, and releases it with its settings. The race's end (event
// 0) completes the event.
//
// The road, as the flow controller drives it: the root's GetNextEvent is Reset and
// started by StartNextEvent (Start: created, loaded, initialised); the race's own Start
// and StartRace come from the in-race views; MoveRace once per frame; the race's end
// completes the event; FreeResources when the race screen is left.
#pragma once
#include "DataRaceLib/Events/CGDSingleEvent.h"

namespace NOX {
class CInputManager;
class CRenderDevice;
}  // namespace NOX
class CAbsRace;
struct CAbsRaceSettings;

class CGDRaceEvent : public CGDSingleEvent {
public:
    CGDRaceEvent() = default;
    // A race still held is released with its settings.
    ~CGDRaceEvent() override;

    // The owner loads the competitors; started; a race is created and loaded only when
    // there is none; then initialised in every case.
    void Start() override;
    // Started again when not started; the race initialised again.
    void Restart() override;
    void Pause() override;
    void Continue() override;
    // The race ended by force (when there is one), then completed.
    void Autocomplete() override;
    // A started event is autocompleted; then the race, if any, released.
    void FreeResources() override;
    // FreeResources, then neither started, completed, skipped nor paused.
    void Reset() override;
    // The race's Frame(dt) when there is a race.
    void MoveRace(float dt) override;
    // The race's end (kind 0) from this event's race while started completes the event;
    // everything else is ignored.
    void Execute(IObject* sender, int kind, intptr_t argument) override;

    virtual CAbsRaceSettings* NewRaceSettings() = 0;
    virtual void ReleaseRaceSettings(CAbsRaceSettings* settings) = 0;
    virtual CAbsRace* NewRace() = 0;
    // The race made, its settings built, Create called and this event listening.
    virtual void CreateRace();
    virtual void LoadRace();
    virtual void InitRace();
    // The race released, then its settings (null: nothing to release).
    virtual void ReleaseRace();
    virtual void* GetAudioMng() = 0;
    virtual NOX::CInputManager* GetInputMng() = 0;
    virtual NOX::CRenderDevice* GetEngine3D() = 0;

    CAbsRace* GetRace() const { return m_poRace; }

    CAbsRace* m_poRace = nullptr;

protected:
    // The settings built for the race: kept here too, so that a race whose Create
    // refused them does not leak them.
    CAbsRaceSettings* m_poSettings = nullptr;
};
