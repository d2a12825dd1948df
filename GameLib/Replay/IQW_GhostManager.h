// The ghost cars of the time attack, as the race sees them: the ghost loaded from the
// save (raced against from the player's second lap) and the best ghost of this session,
// which the race fills with a lap that beats it. The saved-data side of the game keeps
// them and implements this interface; the application sets the instance. A run without
// one (headless, or before the application is up) races without ghosts.
#pragma once

struct CAbsRaceSettings;
struct CVehicleCfg;

// One ghost: its recorded lap (a ghost blob) and its times.
class IQW_ReplayInfo {
public:
    virtual ~IQW_ReplayInfo() {}
    // The ghost blob, and its size through size when that is not null.
    virtual void* GetReplayData(unsigned int* size) = 0;
    // The ghost's best lap in seconds; the minutes, seconds and milliseconds of it go
    // to the outputs that are not null.
    virtual float GetBestTime(unsigned char* minutes, unsigned char* seconds, unsigned short* ms) = 0;
    // Split time 0 or 1 in seconds, likewise.
    virtual float GetPartTime(unsigned char split, unsigned char* minutes, unsigned char* seconds,
                              unsigned short* ms) = 0;
    // The ghost car's configuration from the ghost's header (the race event's time-attack
    // settings call it for the ghost's entry); nothing for a ghost without one.
    virtual void Fill(CVehicleCfg* car) const { (void)car; }
};

class IQW_GhostManager {
public:
    virtual ~IQW_GhostManager() {}
    // The ghost loaded from the save, or null.
    virtual IQW_ReplayInfo* GetLoadedGhost() = 0;
    // The best ghost of the session, or null.
    virtual IQW_ReplayInfo* GetBestGhost() = 0;
    // Creates or resets the best ghost for a blob of size bytes and fills its header
    // from the race and the car; the race then writes the blob into its replay data.
    virtual void SetBestGhost(unsigned int size, const CAbsRaceSettings* settings, const CVehicleCfg* car) = 0;

    // The application's ghost manager, or null.
    static IQW_GhostManager* GetAppInstance() { return s_poAppInstance; }
    static void SetAppInstance(IQW_GhostManager* manager) { s_poAppInstance = manager; }

private:
    static IQW_GhostManager* s_poAppInstance;
};
