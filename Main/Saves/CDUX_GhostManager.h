// The two ghosts of the time attack: the best ghost of the session (set by the race
// whenever the player beats it, kept until the flow resets the ghosts) and the loaded
// ghost (read from a ghost slot to race against). Both are made on demand and freed,
// with their replay data, by Reset and by the manager's end. The application makes the
// one manager (inside its flow controller) and sets it as the instance that the vehicle
// manager's ghost update finds through IQW_GhostManager.
#pragma once
#include "Main/Saves/CDUX_ReplayInfo.h"

class CQW_RPG_System;

class CDUX_GhostManager : public IQW_GhostManager {
public:
    // career: whose selected race a best ghost is described from (may be null: the
    // ghost then has no race).
    explicit CDUX_GhostManager(CQW_RPG_System* career) : m_poCareer(career) {}
    ~CDUX_GhostManager() override;
    CDUX_GhostManager(const CDUX_GhostManager&) = delete;
    CDUX_GhostManager& operator=(const CDUX_GhostManager&) = delete;

    // The application's ghost manager (null before it is set); setting it also makes it
    // the race's ghost store.
    static CDUX_GhostManager* GetAppInstance() { return s_poAppInstance; }
    static void SetAppInstance(CDUX_GhostManager* manager);

    // IQW_GhostManager
    IQW_ReplayInfo* GetLoadedGhost() override { return m_poLoadedGhost; }
    IQW_ReplayInfo* GetBestGhost() override { return m_poBestGhost; }
    // Makes the best ghost, or resets the one there is, and describes it from the
    // career's selected race and the car.
    void SetBestGhost(unsigned int size, const CAbsRaceSettings* settings, const CVehicleCfg* car) override;

    CDUX_ReplayInfo* GetLoadedReplayInfo() const { return m_poLoadedGhost; }
    CDUX_ReplayInfo* GetBestReplayInfo() const { return m_poBestGhost; }
    // Reads a ghost block into the loaded ghost (made if there is none): SetData's answer
    // (0 without memory).
    int LoadGhost(const unsigned char* block, unsigned int size);
    // Frees both ghosts (the flow's ghost reset).
    void Reset();

private:
    static CDUX_GhostManager* s_poAppInstance;

    CQW_RPG_System* m_poCareer;
    CDUX_ReplayInfo* m_poBestGhost = nullptr;
    CDUX_ReplayInfo* m_poLoadedGhost = nullptr;
};
