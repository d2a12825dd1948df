// The device checks that open every save-device group: each looks at the save device
// once and raises one event for what it found. None shows anything or retries; the
// group's dialogs do.
//
// Every finding raises an event, also those the console's library could not report:
// no device listed at all is "MCNODEVICE", so that the flow never waits on a check
// that said nothing.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CAbsMemDevice;

// Before a load: "MCLOADSETTINGS" (the save is there), "MCPROCEED" (none yet, but one
// could be made; also a device that is not connected or not formatted),
// "MCDATACORRUPT", "MCNODEVICE", "MCNOMEMORYCARD", "MCDAMAGED", "MCNOTSPACE",
// "MCNOTINODES" (only file entries missing), "MCLOADFAILED" (no save, and one would fit).
class CGDController::CMCSettingsLoader : public CFSMState {
public:
    void OnEnter() override;

protected:
    // The event of a check; autosave: the autosave's variant.
    static const char* Check(CGDController& controller, bool autosave);
};

// Before the autosave reads the save: as CMCSettingsLoader, but the device is followed
// from the start, an unloaded slot manager loses its slot choice, a device that is not
// connected is "MCNODEVICE" and a save that does not fit is always "MCNOTSPACE".
class CGDController::CMCAutoSettingsLoader : public CGDController::CMCSettingsLoader {
public:
    void OnEnter() override;
};

// Before a write: "MCSAVESETTINGS" (the save may be written), "MCDATACORRUPT",
// "MCNODEVICE", "MCNOMEMORYCARD", "MCDAMAGED", "MCNOFORMAT", "MCNOTSPACE", "MCNOTINODES".
class CGDController::CMCSettingsSaver : public CFSMState {
public:
    void OnEnter() override;
    static const char* Check(CGDController& controller);
};
