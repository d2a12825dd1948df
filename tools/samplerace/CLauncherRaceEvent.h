// The launcher's race as the race event runs it: the launcher stands in for the flow
// controller and the career (CSampleCareer). Load reads the car templates and the arcade
// list, makes the arcade player and the manufacturers as the game model will, selects
// the list's first selectable race and walks the road of a race: the list's next event
// is reset and started (created, loaded, initialised), then the race's Start, its
// recording from the grid and StartRace, as the in-race views will, with a chase camera
// on car 0, and the race's ambient song (CRaceAmbience) as the game's flow will give it.
// Step moves the event's race by 1/60 s; once the event completes, the race's
// replay plays through its viewer (the same camera) until its end pauses the race (done);
// Unload then frees the event's resources, as leaving the race screen does.
//
// With RR_LOG=1 it logs the race's events 0 and 2, each car's position, race time and
// best lap, the step at which the race starts, and the state hash (every car's position,
// velocity, spin and axes) every kHashSteps frames the replay recorded and played, then
// whether the two lists are equal.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "DataRaceLib/Competitors/CGDArcadePlayer.h"
#include "GenericLib/IObject.h"
#include "tools/samplerace/CRaceAmbience.h"

class CCameraMng;
class CGDArcadeTrackList;
class CGDRaceEvent;
class CRace;
class CQW_ZPlayer;
class CSampleCareer;
namespace NOX {
class CEngine;
}

class CLauncherRaceEvent : public IObject {
public:
    enum EPhase { ePhase_None, ePhase_Race, ePhase_Replay, ePhase_Done };
    static constexpr int kHashSteps = 600;
    static constexpr int kHashCapacity = 256;
    static constexpr int kMaxManufacturers = 8;

    CLauncherRaceEvent();
    ~CLauncherRaceEvent() override;

    // The road up to the race's start; false (logged, nothing kept) when the disc's race
    // data or the race cannot be read. human: car 0 is the player's. Without start the
    // race waits for its race main movie to start it (OpenRaceMovie).
    bool Load(NOX::CEngine* engine, bool human, bool start = true);
    // The race main movie as the flow's race state will open it: "Menu\Starting_Grid.vxf"
    // kept in the player's memory and started; its view flies the cameras along the grid
    // and starts the race at the movie's "FRM_GO". A race whose movie cannot open is
    // started here. The player closes the movie when it goes.
    void OpenRaceMovie(CQW_ZPlayer* player);
    static const char* const RACE_MAIN_MOVIE;
    void Unload();
    // One step of 1/60 s of the race or its replay; nothing once done.
    void Step();
    EPhase GetPhase() const { return m_ePhase; }
    bool IsDone() const { return m_ePhase == ePhase_Done; }

    // The event's race while it exists (null once unloaded).
    CRace* GetRace() const;
    CCameraMng* GetCameraMng() const { return m_pCameraMng; }
    int GetNumCars() const;
    const std::vector<uint64_t>& GetRaceHashes() const { return m_RaceHashes; }
    const std::vector<uint64_t>& GetReplayHashes() const { return m_ReplayHashes; }

    // The race's events 0 and 2 are logged.
    void Execute(IObject* sender, int kind, intptr_t argument) override;

    // Every car's position, velocity, spin and axes folded into h (FNV-1a).
    static uint64_t HashCars(CRace& race, uint64_t h);

private:
    void StartReplay();
    void Finish();
    void LogResults();

    std::unique_ptr<CSampleCareer> m_pCareer;
    CGDArcadeTrackList* m_pList = nullptr;
    CGDRaceEvent* m_pEvent = nullptr;
    CGDArcadePlayer m_oPlayer;
    CGDManufacturer m_aoManufacturers[kMaxManufacturers];
    CCameraMng* m_pCameraMng = nullptr;
    CRaceAmbience m_oAmbience;
    EPhase m_ePhase = ePhase_None;
    int m_iStep = 0;
    int m_iHashedFrame = 0;  // the replay's frame hashed last
    bool m_bStarted = false;  // the race's start seen (and logged)
    std::vector<uint64_t> m_RaceHashes;
    std::vector<uint64_t> m_ReplayHashes;
};
