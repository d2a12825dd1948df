// The controller backend: the only code that talks to the console's controller
// libraries. Once per frame it reads up to four Wii Remotes (KPAD, WPAD) and four
// GameCube controllers (PAD); it answers the value, from -127 to 127, of one input of
// the name table on one controller, detects swings and drives the remotes' rumble.
//
// Controller numbers: 0 to 3 are remote channels, 4 to 7 GameCube ports 0 to 3.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/Input/CWIIHitManager.h"
#include "Engine/Input/InputTypes.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"

namespace NOX {

class CWIIInputManager {
public:
    static constexpr int kRemotes = 4;
    static constexpr int kPads = 4;
    static constexpr int kControllers = kRemotes + kPads;
    static constexpr int kSamples = KPAD_MAX_READ_BUFS;

    CWIIInputManager();
    virtual ~CWIIInputManager();
    // Starts the controller libraries with the pointer off. Run by the first
    // ReadDevices; the argument is not used.
    virtual void Initialize(void* unused);
    virtual void Deinitialize();

    // The allocator handed to the remote library: 32-byte blocks of the external heap.
    static void* WiiMoteAlloc(u32 size);
    static BOOL WiiMoteFree(void* block);

    // For ENGINE_INPUT_DEVICE_JOYSTICK, the GameCube controllers that answer (or
    // report a transfer error) plus the remotes that answer; 0 for other kinds.
    int CountDevices(eEngineInputDevice kind);
    // Reads every controller for the frame (see the .cpp).
    void ReadDevices();
    // The value of the input's code on the controller; 0 for a controller outside 0..7.
    int GetButtonState(const SInputDataFormat* input, int controller, InputParameters& parameters) const;

    static const SInputButtonParameter* FindParamWithName(const char* name, const InputParameters& parameters);
    // *value times the parameter's float (1 without it), truncated toward zero and
    // clamped to min..max. The product is clamped as a float, so that no multiplier
    // from a file can overflow the conversion; a multiplier that is not a number reads 0.
    static void MultiplyAndClampByAttr(int* value, const char* name, int min, int max,
                                       const InputParameters& parameters);

    // Rumble of a remote channel from the first intensity of the pattern: above 0.99
    // on, below 0.001 off, otherwise pulses of half period 87 x + 13 time-step units.
    // 1 when taken; 0 for a motor above 1, a channel outside 0..3 or an empty pattern.
    // Each channel keeps its own pulse state.
    int SetMotors(int channel, unsigned int motor, CGrowableArray<float>& pattern, unsigned int timeStep);

    // ---- what was read ----
    const PADStatus& GetPadStatus(int port) const { return m_aPadStatus[port]; }
    // The channel's samples of this frame, newest first (16 places), and their number.
    const KPADStatus* GetSamples(int channel) const { return m_aSamples[channel]; }
    s32 GetSampleCount(int channel) const { return m_aiSampleCount[channel]; }
    const KPADStatus& GetLastStatus(int channel) const { return m_aLastStatus[channel]; }
    // The swing detector of a remote channel.
    CWIIHitManager& GetHitManager(int channel) const { return m_aHitManagers[channel]; }
    bool IsInitialized() const { return m_bInitialized; }

    // Whether a remote (channel 0..3) answers a probe (answering, busy or a transfer
    // error) or a GameCube controller (4..7) read without error; false otherwise.
    bool IsControllerConnected(int controller) const;
    // Whether the channel's extension is a Nunchuk (addOn 0) or a Classic Controller
    // (addOn 1); false for any other add-on or channel.
    bool IsAddOnConnected(int channel, int addOn) const;

private:
    struct SRumble {
        bool bMotorOn = false;  // the pulse last switched the motor on
        bool bRestart = true;   // the next pulse command toggles at once
        float fTime = 0.0f;     // time steps summed since the last toggle
    };

    static void Reshape(PADStatus& status);
    int RemoteValue(int code, int channel, InputParameters& parameters) const;
    int PadValue(int code, int port, InputParameters& parameters) const;
    int Hit(bool nunchuk, bool simple, int channel, InputParameters& parameters) const;

    PADStatus m_aPadStatus[kPads + 1];
    KPADStatus m_aSamples[kRemotes + 1][kSamples + 1];
    KPADStatus m_aLastStatus[kRemotes + 1];
    s32 m_aiSampleCount[kRemotes + 1];
    // One swing detector per remote, so that one player's swing is never another's.
    mutable CWIIHitManager m_aHitManagers[kRemotes];
    SRumble m_aRumble[kRemotes];
    bool m_bInitialized;
};

// The program's one controller backend.
extern CWIIInputManager g_oWIIInputManager;

}  // namespace NOX
