// What the race events ask of the application: the input manager and render device a
// race is created with (the game options are IGDGameOptions). The application sets its
// instance; tests set one of their own.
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

    // The application's instance, or null.
    static IGDRaceApp* GetAppInstance() { return s_poAppInstance; }
    static void SetAppInstance(IGDRaceApp* app) { s_poAppInstance = app; }

private:
    static IGDRaceApp* s_poAppInstance;
};
