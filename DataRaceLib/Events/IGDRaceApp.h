// What the race events ask of the application (the flow controller with its game model
// and options): the input manager and render device a race is created with, the game
// options the arcade races read and the audio options' sound-effects switch. The application sets its instance; tests set one
// of their own.
#pragma once

namespace NOX {
class CInputManager;
class CRenderDevice;
}  // namespace NOX

class IGDRaceApp {
public:
    virtual ~IGDRaceApp() {}
    virtual NOX::CInputManager* GetInputMng() = 0;
    virtual NOX::CRenderDevice* GetEngine3D() = 0;
    // The game options: difficulty (first entry), laps and opponents (0: the race's own).
    virtual int GetOptionsDifficulty() const = 0;
    virtual int GetOptionsNumLaps() const = 0;
    virtual int GetOptionsNumOpponents() const = 0;
    // The audio options' sound-effects entry (their second): not 0, the race's sound
    // effects are switched on when it is made.
    virtual int GetOptionsSoundFX() const = 0;

    // The application's instance, or null.
    static IGDRaceApp* GetAppInstance() { return s_poAppInstance; }
    static void SetAppInstance(IGDRaceApp* app) { s_poAppInstance = app; }

private:
    static IGDRaceApp* s_poAppInstance;
};
