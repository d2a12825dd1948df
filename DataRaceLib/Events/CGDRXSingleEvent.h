// A race event with its race record (track file, opponents, laps, points) and one race
// record per grid slot, which the settings hand to the cars and which outlive the race
// (the results screens read them). Computer competitors are given a car under the
// list's class and level rules as they are added. The race's career results are written
// through this event (IQW_RaceResults).
#pragma once
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "GameLib/Race/IQW_RaceResults.h"
#include "GameLib/Race/SCompetitorRaceData.h"

class CGDRXSingleEvent : public CGDRaceEvent, public IQW_RaceResults {
public:
    static constexpr int kPathSize = 260;
    static constexpr int kNumPoints = 4;

    CGDRXSingleEvent();
    ~CGDRXSingleEvent() override;

    // Full when the event holds more competitors than GetNumOpponents(); a computer
    // competitor needs a car of GetCarsCC() and a template of GetCarsLevel() (the car
    // becomes its current one). False when refused.
    bool AddCompetitor(CGDCompetitor* competitor, int index) override;
    // GetNumOpponents() + 1.
    int GetMaxCompetitorAllowed() override { return GetNumOpponents() + 1; }

    // A new CRace.
    CAbsRace* NewRace() override;
    // As the base; the race then writes its career results through this event, and its
    // sound effects are switched on when the audio options have them on.
    void CreateRace() override;
    CAbsRaceSettings* NewRaceSettings() override;
    void ReleaseRaceSettings(CAbsRaceSettings* settings) override;
    void* GetAudioMng() override;
    NOX::CInputManager* GetInputMng() override;
    NOX::CRenderDevice* GetEngine3D() override;
    void SetRPGRaceResults(CAbsRaceSettings* settings) override;

    // Completes the event as if the human had finished at position (cut to the number of
    // competitors).
    virtual void Cheat(int position);
    virtual int GetDifficultLevel() const;
    virtual int GetNumOpponents() const { return m_iNumOpponents; }
    // The points for finishing at pos (0 to 3); 0 otherwise.
    virtual int GetGainablePoints(int pos) const;
    virtual int GetNumLaps() const { return m_iNumLaps; }
    virtual float GetMaxRaceTime() const { return -1.0f; }
    virtual int GetCarsCC() const = 0;
    virtual int GetCarsLevel() const = 0;
    virtual int GetStartMode() const { return 1; }
    virtual int GetRaceType() const { return 0; }
    virtual bool IsLapSync() const { return false; }
    virtual bool IsGhostEnabled() const { return false; }

    // What the results' time estimate needs of a car of the running race.
    struct SCarProgress {
        bool bComputer;
        float fAverageSpeed;  // m/s over the race so far
        float fLapLength;     // metres
        float fLapRemaining;  // metres to the end of the lap in progress
    };
    // From the running race's vehicle manager; false without a race or such a car.
    virtual bool GetCarProgress(int slot, SCarProgress& progress) const;
    // A player's event code as the career numbers it: 1 to 13 as the race numbers them
    // become 6, 7, 4, 5, 12, 14, 8, -, 10, 13, 3, -, 18; anything else 0.
    static int TranslateEventCode(int code);
    // The seed the time estimate's generator starts from at every call.
    static constexpr int32_t kEstimateSeed = 16008865;

    SCompetitorRaceData* GetRaceData(int slot) { return slot >= 0 && slot < kMaxCompetitors ? &m_aoRaceData[slot] : nullptr; }

    SCompetitorRaceData m_aoRaceData[kMaxCompetitors];
    int32_t m_iRaceType = 0;
    int32_t m_iLocality = 0;
    char m_szTrackFileName[kPathSize] = {};
    int32_t m_iNumOpponents = 0;
    int32_t m_iNumLaps = 2;
    int32_t m_aiPoints[kNumPoints] = {};
};
