// The long device operations the busy dialogs run (read, write, delete, format, the
// wait for the saving message) and the copy of the current profile into the save's
// image that the autosave writes.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

// Reads the open save through the saving support's load steps, which take its size
// from the version text and refuse one that is not the content's length. The saving
// message is started first (it stays up kSavingMessageTime). "MCPROCEED" (the save
// then closed), "MCDATACORRUPT", or "MCERROR" for every other outcome (a device error
// of any code, no memory for the buffer), so that the busy dialog always ends.
class CGDController::CMCLoadSettings : public CFSMState {
public:
    void OnEnter() override;
};

// Writes the whole image: "MCPROCEED" or "MCERROR".
class CGDController::CMCSaveSettings : public CFSMState {
public:
    void OnEnter() override;
};

// Deletes the open save from a device still there: "MCPROCEED" or "MCERROR".
class CGDController::CMCDeleteSettings : public CFSMState {
public:
    void OnEnter() override;
};

// The host's flash cannot be formatted by the game: "MCERROR" while the device still
// reports itself unformatted (the format dialogs would otherwise loop), "MCPROCEED"
// otherwise.
class CGDController::CMCFormatting : public CFSMState {
public:
    void OnEnter() override;
};

// "MCPROCEED" once the saving message may go: at once when none is up.
class CGDController::CMCWaitEndMessage : public CFSMState {
public:
    void OnEnter() override;
};

// The current profile and the settings into the save's image, in the current profile
// slot (none: slot 0 of an image not loaded, else the lowest free slot): "MCPROCEED",
// "MCERROR", or "MCGOTO_SAVE" when every slot is used.
class CGDController::CMCAutoSettingsSaver : public CFSMState {
public:
    void OnEnter() override;
    // The slot it writes, -1 for none.
    static int32_t ChooseSlot(CDUX_WIISaveSlotManager& slots);
};
