// The game options as the race events read them: the arcade races' difficulty, laps and
// opponents, and what the settings take for the human cars. The game's options object
// implements it and the application sets the instance; the launcher and the tests answer
// in memory. Without an instance the events keep their own values (difficulty 0, the
// race's laps and opponents, the settings' defaults).
#pragma once

class IGDGameOptions {
public:
    virtual ~IGDGameOptions() {}
    // The first entry of the options.
    virtual int GetOptionsDifficulty() const = 0;
    // Above 0: replaces an arcade race's lap count, opponent count.
    virtual int GetOptionsNumLaps() const = 0;
    virtual int GetOptionsNumOpponents() const = 0;
    // The ghost car is switched off.
    virtual bool IsGhostOff() const = 0;
    // Not 0: speeds in km/h.
    virtual int GetSpeedUnit() const = 0;
    // A human player's (0 or 1) pad layout.
    virtual int GetControllerCfg(int player) const = 0;
    // 0: automatic gears.
    virtual int GetGearOption() const = 0;
    virtual bool GetAbsOption() const = 0;
    virtual bool GetTractionOption() const = 0;
    // The audio options' sound-effects entry (their second): not 0, a new race's sound
    // effects are switched on when it is made.
    virtual int GetOptionsSoundFX() const = 0;

    // The application's options, or null.
    static IGDGameOptions* GetAppInstance() { return s_poAppInstance; }
    static void SetAppInstance(IGDGameOptions* options) { s_poAppInstance = options; }

private:
    static IGDGameOptions* s_poAppInstance;
};
