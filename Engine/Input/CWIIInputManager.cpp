/*
 * Reads the remotes and GameCube controllers into arrays once per frame, then answers queries
 * about single inputs from those arrays. ReadDevices must come first: it starts the libraries on
 * its first call, reshapes the pad values and fills in for a remote that sent nothing.
 * GetButtonState then picks RemoteValue or PadValue by controller number, and these scale sticks
 * and accelerations by the input's own multiplier. The hit codes run through a detector per remote
 * and change its state, so reading one twice can give two answers. SetMotors stands apart, with a
 * pulse state for each channel.
 */
#include "Engine/Input/CWIIInputManager.h"

#include <cmath>
#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Platform/WPAD/WPAD.h"

namespace NOX {

CWIIInputManager g_oWIIInputManager;

namespace {

constexpr int kFullScale = 127;
// GameCube sticks: a dead zone up to 15, full travel from 80.
constexpr int kStickDeadZone = 15;
constexpr int kStickFull = 80;
// The 65 steps from 15 to 80 spread over 127: a raw 40 gives 25 * 1.9538461 = 48.8, cut to 48.
constexpr float kStickFactor = 1.9538461f;  // 127 / 65
// GameCube triggers: nothing up to 30, full from 180.
constexpr int kTriggerDeadZone = 30;
constexpr int kTriggerFull = 180;
// The 150 steps from 30 to 180 spread over 127: a raw 100 gives 70 * 0.84666669 = 59.3, cut to 59.
constexpr float kTriggerFactor = 0.84666669f;  // 127 / 150

// Defaults of the swing inputs' parameters.
const GVector3 kDefaultHitAxis(0.0f, 0.0f, 1.0f);
constexpr float kDefaultHitThreshold = 0.4f;
constexpr float kDefaultReleaseThreshold = 0.3f;
constexpr int kDefaultNoSense = 400;

// A float truncated toward zero; values past any input's range saturate, and a value
// that is not a number reads 0.
int Truncate(float v) {
    // Only a value that is not a number differs from itself. Both range tests are false for it, so
    // it must be caught before the cast, which is undefined for it and for values outside int.
    if (!(v == v)) return 0;
    if (v > 1.0e6f) return 1000000;
    if (v < -1.0e6f) return -1000000;
    return static_cast<int>(v);
}

int PositivePart(int v) { return v > 0 ? v : 0; }
int NegativePart(int v) { return v < 0 ? -v : 0; }
int Pressed(bool down) { return down ? kFullScale : 0; }

// Applies the input's multiplier and keeps the result within -127 to 127: a pressed d-pad
// direction (127) with a multiplier of 0.5 reads 63.
int Scaled(int value, InputParameters& parameters) {
    CWIIInputManager::MultiplyAndClampByAttr(&value, ATTRIB_ANALOG_MULTIPLIER, -kFullScale, kFullScale, parameters);
    return value;
}

s8 ReshapeStick(s8 v) {
    // Widened to int before the sign is dropped: -128 has no positive s8, but here it becomes 128,
    // counts as full travel and comes back as -127.
    const int a = v < 0 ? -static_cast<int>(v) : v;
    int shaped;
    if (a <= kStickDeadZone) shaped = 0;
    else if (a >= kStickFull) shaped = kFullScale;
    else shaped = static_cast<int>(kStickFactor * static_cast<float>(a - kStickDeadZone));
    return static_cast<s8>(v < 0 ? -shaped : shaped);
}

u8 ReshapeTrigger(u8 v) {
    if (v <= kTriggerDeadZone) return 0;
    if (v >= kTriggerFull) return kFullScale;
    return static_cast<u8>(static_cast<int>(kTriggerFactor * static_cast<float>(v - kTriggerDeadZone)));
}

}  // namespace

// The backend is a global object, so this runs during static initialisation. It calls no
// controller library; that waits for the first ReadDevices. The zeroed last statuses are what a
// remote reads as until its first report.
CWIIInputManager::CWIIInputManager() : m_bInitialized(false) {
    std::memset(m_aPadStatus, 0, sizeof m_aPadStatus);
    std::memset(m_aSamples, 0, sizeof m_aSamples);
    std::memset(m_aLastStatus, 0, sizeof m_aLastStatus);
    std::memset(m_aiSampleCount, 0, sizeof m_aiSampleCount);
}

CWIIInputManager::~CWIIInputManager() {}

void CWIIInputManager::Initialize(void*) {
    PADInit();
    // The allocator has to be in place before KPADInit, which starts the remote library and with
    // it the allocations.
    WPADRegisterAllocator(&CWIIInputManager::WiiMoteAlloc, &CWIIInputManager::WiiMoteFree);
    KPADInit();
    for (int channel = 0; channel < kRemotes; ++channel) KPADDisableDPD(channel);
}

// Leaves m_bInitialized set, so a later ReadDevices does not start the libraries again.
void CWIIInputManager::Deinitialize() {}

void* CWIIInputManager::WiiMoteAlloc(u32 size) {
    // The remote library may be the first user of the external heap, so the heap is created on
    // demand.
    if (!CExtMemAllocatorBase::s_ExtMemHandle) CExtMemAllocatorBase::Init();
    // Rounds up to whole 32-byte blocks: 33 becomes 64. For a size within 31 of the u32 limit the
    // sum wraps to a small number, which the next test catches by finding it below the size asked
    // for.
    const u32 rounded = (size + 31u) & ~31u;
    if (rounded < size) return nullptr;
    return MEMAllocFromExpHeapEx(CExtMemAllocatorBase::s_ExtMemHandle, rounded, 32);
}

BOOL CWIIInputManager::WiiMoteFree(void* block) {
    if (block) MEMFreeToExpHeap(CExtMemAllocatorBase::s_ExtMemHandle, block);
    return TRUE;
}

int CWIIInputManager::CountDevices(eEngineInputDevice kind) {
    if (kind != ENGINE_INPUT_DEVICE_JOYSTICK) return 0;
    // A status array of its own: the frame's reshaped statuses stay as they are.
    PADStatus status[kPads];
    PADRead(status);
    int count = 0;
    for (const PADStatus& s : status) {
        if (s.err == PAD_ERR_NONE || s.err == PAD_ERR_TRANSFER) ++count;
    }
    for (int channel = 0; channel < kRemotes; ++channel) {
        u32 type = 0;
        if (WPADProbe(channel, &type) == WPAD_ERR_NONE) ++count;
    }
    CLog::OnConsole("Finded %d Controllers", count);
    return count;
}

// Must run once per PADRead and no more: the curve is not its own fixed point, so a raw 40 becomes
// 48 and a second pass would make it 64.
void CWIIInputManager::Reshape(PADStatus& s) {
    s.stickX = ReshapeStick(s.stickX);
    s.stickY = ReshapeStick(s.stickY);
    s.substickX = ReshapeStick(s.substickX);
    s.substickY = ReshapeStick(s.substickY);
    s.triggerL = ReshapeTrigger(s.triggerL);
    s.triggerR = ReshapeTrigger(s.triggerR);
}

void CWIIInputManager::ReadDevices() {
    if (!m_bInitialized) {
        m_bInitialized = true;
        Initialize(nullptr);
    }

    PADRead(m_aPadStatus);
    u32 connected = 0;
    u32 reset = 0;
    for (int port = 0; port < kPads; ++port) {
        // Port 0 has the highest bit, and each further port the next one down.
        const u32 bit = PAD_CHAN0_BIT >> port;
        const s8 err = m_aPadStatus[port].err;
        // A transfer error still means that a controller is there, so its port must not be reset.
        // Other errors put the port in neither mask: it is neither reset nor reshaped this frame.
        if (err == PAD_ERR_NONE || err == PAD_ERR_TRANSFER) connected |= bit;
        else if (err == PAD_ERR_NO_CONTROLLER) reset |= bit;
    }
    // A port without a controller is reset every frame, so that one plugged in later
    // is recognised.
    reset &= ~connected;
    if (reset) PADReset(reset);
    for (int port = 0; port < kPads; ++port) {
        if (connected & (PAD_CHAN0_BIT >> port)) Reshape(m_aPadStatus[port]);
    }

    for (int channel = 0; channel < kRemotes; ++channel) {
        const s32 n = KPADRead(channel, m_aSamples[channel], kSamples);
        m_aiSampleCount[channel] = n > 0 ? n : 0;
        if (n <= 0) {
            // No report this frame: the remote keeps its last state.
            m_aSamples[channel][0] = m_aLastStatus[channel];
            // Counted as one sample, so that a reader going by GetSampleCount still finds the held
            // state.
            m_aiSampleCount[channel] = 1;
            continue;
        }
        u32 type = 0;
        WPADProbe(channel, &type);
        // Without a Nunchuk the extension area may still hold what one reported before
        // it was unplugged: nothing of it must be read.
        if (type != WPAD_DEV_NUNCHUK) std::memset(&m_aSamples[channel][0].ex_status, 0, sizeof(KPADEXStatus));
        // Saved after the extension has been cleared, so that a later frame without a report
        // cannot bring back old Nunchuk values.
        m_aLastStatus[channel] = m_aSamples[channel][0];
    }
}

// Names must match exactly, case included, and the first of several equal names wins. The result
// points into the parameter array, so it holds only while that array is unchanged. Callers take
// null as "use the default".
const SInputButtonParameter* CWIIInputManager::FindParamWithName(const char* name,
                                                                 const InputParameters& parameters) {
    if (!name) return nullptr;
    const int length = static_cast<int>(std::strlen(name));
    for (const SInputButtonParameter& p : parameters) {
        if (p.m_sName.Length() == length && std::memcmp(p.m_sName.c_str(), name, static_cast<size_t>(length)) == 0) {
            return &p;
        }
    }
    return nullptr;
}

void CWIIInputManager::MultiplyAndClampByAttr(int* value, const char* name, int min, int max,
                                              const InputParameters& parameters) {
    const SInputButtonParameter* p = FindParamWithName(name, parameters);
    const float multiplier = p ? p->GetFloat() : 1.0f;
    float v = static_cast<float>(*value) * multiplier;
    // Catches an infinite multiplier on a zero value as well as a multiplier that is not a number.
    // The two clamps below would let such a product through to the cast.
    if (!(v == v)) v = 0.0f;
    if (v < static_cast<float>(min)) v = static_cast<float>(min);
    if (v > static_cast<float>(max)) v = static_cast<float>(max);
    *value = static_cast<int>(v);
}

// Feeds one acceleration, the remote's or the Nunchuk's, to the channel's detector and turns its
// answer into 127 or 0. It is const only because the detectors are mutable.
int CWIIInputManager::Hit(bool nunchuk, bool simple, int channel, InputParameters& parameters) const {
    const KPADStatus& s = m_aSamples[channel][0];
    GVector3 acceleration = nunchuk ? GVector3(s.ex_status.fs.acc.x, s.ex_status.fs.acc.y, s.ex_status.fs.acc.z)
                                    : GVector3(s.acc.x, s.acc.y, s.acc.z);
    const SInputButtonParameter* axisParam = FindParamWithName(ATTRIB_AXIS, parameters);
    const SInputButtonParameter* thParam = FindParamWithName(ATTRIB_ANALOG_THRESHOLD, parameters);
    // Parameter values carry no type tag, so the getter must fit how the value was stored: an s32
    // here, floats for the thresholds, a vector for the axis.
    const SInputButtonParameter* noSenseParam = FindParamWithName(ATTRIB_ANALOG_NOSENSE, parameters);
    GVector3 axis = axisParam ? axisParam->GetVector() : kDefaultHitAxis;
    const float threshold = thParam ? thParam->GetFloat() : kDefaultHitThreshold;
    // Milliseconds to microseconds without overflow, whatever the file said.
    int noSense = noSenseParam ? noSenseParam->GetInt() : kDefaultNoSense;
    if (noSense < 0) noSense = 0;
    // 2147483 * 1000 = 2147483000 still fits an int, and one more millisecond would not. The
    // default of 400 gives 400000 microseconds, or 0.4 seconds.
    if (noSense > 2147483) noSense = 2147483;
    const int dead = noSense * 1000;
    // All four hit codes of a channel share this detector: a reported Nunchuk swing also starts
    // the dead time for the remote's hit codes.
    CWIIHitManager& detector = m_aHitManagers[channel];
    // Reads 127 on the reporting call only. That call starts the dead time, so a second query in
    // the same frame normally reads 0.
    if (simple) return detector.GetSimpleHit(axis, acceleration, threshold, dead, !nunchuk) == 1 ? kFullScale : 0;
    const SInputButtonParameter* releaseParam = FindParamWithName(ATTRIB_ANALOG_THRESHOLDRELEASE, parameters);
    const float release = releaseParam ? releaseParam->GetFloat() : kDefaultReleaseThreshold;
    // The release report, 2, reads 0 like no hit at all, while the stored 1 keeps reading 127 for
    // as long as the hit lasts.
    return detector.GetHit(&axis, &acceleration, threshold, release, dead) == 1 ? kFullScale : 0;
}

// Reads the newest sample only. The channel is not checked here; GetButtonState has done that.
// Codes without a case, such as INPUT_JOY_RX, answer -1, where PadValue answers 0.
int CWIIInputManager::RemoteValue(int code, int channel, InputParameters& parameters) const {
    const KPADStatus& s = m_aSamples[channel][0];
    const u32 hold = s.hold;
    switch (code) {
    case INPUT_JOY_POV_FORWARD: return Scaled(Pressed(hold & WPAD_BUTTON_UP), parameters);
    case INPUT_JOY_POV_BACKWARD: return Scaled(Pressed(hold & WPAD_BUTTON_DOWN), parameters);
    case INPUT_JOY_POV_LEFT: return Scaled(Pressed(hold & WPAD_BUTTON_LEFT), parameters);
    case INPUT_JOY_POV_RIGHT: return Scaled(Pressed(hold & WPAD_BUTTON_RIGHT), parameters);
    // Buttons skip Scaled, so a multiplier has no effect on them, unlike the d-pad directions
    // above.
    case INPUT_JOY_BUTT_0 + 0: return Pressed(hold & WPAD_BUTTON_A);
    case INPUT_JOY_BUTT_0 + 1: return Pressed(hold & WPAD_BUTTON_B);
    case INPUT_JOY_BUTT_0 + 2: return Pressed(hold & WPAD_BUTTON_1);
    case INPUT_JOY_BUTT_0 + 3: return Pressed(hold & WPAD_BUTTON_2);
    case INPUT_JOY_BUTT_0 + 4: return Pressed(hold & WPAD_BUTTON_PLUS);
    case INPUT_JOY_BUTT_0 + 5: return Pressed(hold & WPAD_BUTTON_MINUS);
    case INPUT_JOY_BUTT_0 + 6: return Pressed(hold & WPAD_BUTTON_HOME);
    case INPUT_JOY_BUTT_0 + 7: return Pressed(hold & WPAD_BUTTON_C);
    case INPUT_JOY_BUTT_0 + 8: return Pressed(hold & WPAD_BUTTON_Z);
    // The stick is part of the extension data, which ReadDevices clears when no Nunchuk is
    // attached, so it then reads 0.
    case INPUT_JOY_X: return Scaled(Truncate(s.ex_status.fs.stick.x * 127.0f), parameters);
    case INPUT_JOY_Y: return Scaled(Truncate(s.ex_status.fs.stick.y * 127.0f), parameters);
    // The half axes split the finished full-axis value, so the multiplier is applied once and a
    // negative one swaps the halves. A stick at -0.5 gives -63: 63 on the low half, 0 on the high
    // half.
    case INPUT_JOY_XL: return NegativePart(RemoteValue(INPUT_JOY_X, channel, parameters));
    case INPUT_JOY_XH: return PositivePart(RemoteValue(INPUT_JOY_X, channel, parameters));
    case INPUT_JOY_YL: return NegativePart(RemoteValue(INPUT_JOY_Y, channel, parameters));
    case INPUT_JOY_YH: return PositivePart(RemoteValue(INPUT_JOY_Y, channel, parameters));
    // Tilt in g at 127 per g, as the direction rows read it.
    case INPUT_JOY_ACCELMOTE_X:
    // The clamp comes after the multiplier, so a multiplier below 1 widens the usable range: 1.5 g
    // is 190 and reads 127 unscaled, but 95 with a multiplier of 0.5.
    case INPUT_JOY_ACCELMOTE_XDIR: return Scaled(Truncate(s.acc.x * 127.0f), parameters);
    case INPUT_JOY_ACCELMOTE_Y:
    case INPUT_JOY_ACCELMOTE_YDIR: return Scaled(Truncate(s.acc.y * 127.0f), parameters);
    case INPUT_JOY_ACCELMOTE_Z:
    case INPUT_JOY_ACCELMOTE_ZDIR: return Scaled(Truncate(s.acc.z * 127.0f), parameters);
    case INPUT_JOY_ACCELNUNC_X: return Scaled(Truncate(s.ex_status.fs.acc.x * 127.0f), parameters);
    case INPUT_JOY_ACCELNUNC_Y: return Scaled(Truncate(s.ex_status.fs.acc.y * 127.0f), parameters);
    case INPUT_JOY_ACCELNUNC_Z: return Scaled(Truncate(s.ex_status.fs.acc.z * 127.0f), parameters);
    case INPUT_JOY_ACCELMOTE_XDIRH: return PositivePart(RemoteValue(INPUT_JOY_ACCELMOTE_XDIR, channel, parameters));
    case INPUT_JOY_ACCELMOTE_XDIRL: return NegativePart(RemoteValue(INPUT_JOY_ACCELMOTE_XDIR, channel, parameters));
    case INPUT_JOY_ACCELMOTE_ZDIRH: return PositivePart(RemoteValue(INPUT_JOY_ACCELMOTE_ZDIR, channel, parameters));
    case INPUT_JOY_ACCELMOTE_ZDIRL: return NegativePart(RemoteValue(INPUT_JOY_ACCELMOTE_ZDIR, channel, parameters));
    case INPUT_JOY_BUTT_MOTEHIT: return Hit(false, false, channel, parameters);
    case INPUT_JOY_BUTT_SIMPLEMOTEHIT: return Hit(false, true, channel, parameters);
    case INPUT_JOY_BUTT_NUNCHIT: return Hit(true, false, channel, parameters);
    case INPUT_JOY_BUTT_SIMPLENUNCHIT: return Hit(true, true, channel, parameters);
    default: return -1;
    }
}

// Works on the statuses that ReadDevices has already reshaped, so full stick travel is 127 here.
// The port must be 0 to 3.
int CWIIInputManager::PadValue(int code, int port, InputParameters& parameters) const {
    const PADStatus& s = m_aPadStatus[port];
    const u16 b = s.button;
    switch (code) {
    case INPUT_JOY_X: return Scaled(s.stickX, parameters);
    // PAD counts up as positive. The sign is turned after scaling, so a stick pushed up reads
    // negative and shows in INPUT_JOY_YL. The range is the same on both sides of zero, so the
    // negation stays within it.
    case INPUT_JOY_Y: return -Scaled(s.stickY, parameters);
    case INPUT_JOY_XL: return NegativePart(PadValue(INPUT_JOY_X, port, parameters));
    case INPUT_JOY_XH: return PositivePart(PadValue(INPUT_JOY_X, port, parameters));
    case INPUT_JOY_YL: return NegativePart(PadValue(INPUT_JOY_Y, port, parameters));
    case INPUT_JOY_YH: return PositivePart(PadValue(INPUT_JOY_Y, port, parameters));
    case INPUT_JOY_RX: return Scaled(s.substickX, parameters);
    case INPUT_JOY_RY: return -Scaled(s.substickY, parameters);
    case INPUT_JOY_RXL: return NegativePart(PadValue(INPUT_JOY_RX, port, parameters));
    case INPUT_JOY_RXH: return PositivePart(PadValue(INPUT_JOY_RX, port, parameters));
    case INPUT_JOY_RYL: return NegativePart(PadValue(INPUT_JOY_RY, port, parameters));
    case INPUT_JOY_RYH: return PositivePart(PadValue(INPUT_JOY_RY, port, parameters));
    case INPUT_JOY_POV_FORWARD: return Scaled(Pressed(b & PAD_BUTTON_UP), parameters);
    case INPUT_JOY_POV_BACKWARD: return Scaled(Pressed(b & PAD_BUTTON_DOWN), parameters);
    case INPUT_JOY_POV_LEFT: return Scaled(Pressed(b & PAD_BUTTON_LEFT), parameters);
    case INPUT_JOY_POV_RIGHT: return Scaled(Pressed(b & PAD_BUTTON_RIGHT), parameters);
    case INPUT_JOY_BUTT_0 + 0: return Pressed(b & PAD_BUTTON_A);
    case INPUT_JOY_BUTT_0 + 1: return Pressed(b & PAD_BUTTON_B);
    case INPUT_JOY_BUTT_0 + 2: return Pressed(b & PAD_BUTTON_X);
    case INPUT_JOY_BUTT_0 + 3: return Pressed(b & PAD_BUTTON_Y);
    case INPUT_JOY_BUTT_0 + 4: return Pressed(b & PAD_BUTTON_START);
    case INPUT_JOY_BUTT_0 + 5: return Pressed(b & PAD_TRIGGER_Z);
    case INPUT_JOY_BUTT_0 + 6: return Pressed(b & PAD_TRIGGER_L);
    case INPUT_JOY_BUTT_0 + 7: return Pressed(b & PAD_TRIGGER_R);
    // The analog triggers read 0 to 127 straight from Reshape, with no multiplier; the digital
    // clicks of the same triggers are buttons 6 and 7.
    case INPUT_JOY_BUTT_0_A + 0: return s.triggerL;
    case INPUT_JOY_BUTT_0_A + 1: return s.triggerR;
    default: return 0;
    }
}

int CWIIInputManager::GetButtonState(const SInputDataFormat* input, int controller,
                                     InputParameters& parameters) const {
    if (!input || controller < 0 || controller >= kControllers) return 0;
    if (controller < kRemotes) return RemoteValue(input->iCode, controller, parameters);
    // Controller 5, for example, is GameCube port 1.
    return PadValue(input->iCode, controller - kRemotes, parameters);
}

int CWIIInputManager::SetMotors(int channel, unsigned int motor, CGrowableArray<float>& pattern,
                                unsigned int timeStep) {
    // Motors 0 and 1 both drive the remote's single motor and share its pulse state. Only the
    // first entry of the pattern is read, hence the test for an empty one.
    if (motor > 1 || channel < 0 || channel >= kRemotes || pattern.empty()) return 0;
    const float x = pattern[0];
    SRumble& r = m_aRumble[channel];
    if (x > 0.99f && x <= 1.0f) {
        WPADControlMotor(channel, WPAD_MOTOR_RUMBLE);
        return 1;
    }
    if (x >= 0.0f && x < 0.001f) {
        WPADControlMotor(channel, WPAD_MOTOR_STOP);
        // After a stop the next pulse command must switch the motor on at once instead of waiting
        // out a half period, and bMotorOn must be false for that toggle to mean on.
        r.bRestart = true;
        r.bMotorOn = false;
        return 1;
    }
    r.fTime += static_cast<float>(timeStep);
    // An intensity of 0.5 gives a half period of 87 * 0.5 + 13 = 56.5: with time steps of 16, the
    // fourth call after a toggle brings the sum to 64 and toggles again. The pulse advances only
    // when this method is called.
    if (r.fTime >= 87.0f * x + 13.0f || r.bRestart) {
        WPADControlMotor(channel, r.bMotorOn ? WPAD_MOTOR_STOP : WPAD_MOTOR_RUMBLE);
        r.bMotorOn = !r.bMotorOn;
        r.fTime = 0.0f;
        r.bRestart = false;
    }
    return 1;
}

bool CWIIInputManager::IsControllerConnected(int controller) const {
    if (controller < 0 || controller >= kControllers) return false;
    if (controller < kRemotes) {
        u32 type = 0;
        const s32 probe = WPADProbe(controller, &type);
        // A busy remote or a failed transfer still counts as connected, so that a brief hiccup
        // does not look like an unplugged controller.
        return probe == WPAD_ERR_NONE || probe == WPAD_ERR_BUSY || probe == WPAD_ERR_TRANSFER;
    }
    // Remotes are probed at the time of the call, but a GameCube port answers from the last
    // ReadDevices.
    return m_aPadStatus[controller - kRemotes].err == PAD_ERR_NONE;
}

bool CWIIInputManager::IsAddOnConnected(int channel, int addOn) const {
    if (channel < 0 || channel >= kRemotes) return false;
    u32 wanted;
    if (addOn == 0) wanted = WPAD_DEV_NUNCHUK;
    else if (addOn == 1) wanted = WPAD_DEV_CLASSIC;
    else return false;
    u32 type = 0;
    const s32 probe = WPADProbe(channel, &type);
    // The type is compared only after an accepted probe, since a failed one says nothing about the
    // extension.
    if (probe != WPAD_ERR_NONE && probe != WPAD_ERR_BUSY && probe != WPAD_ERR_TRANSFER) return false;
    return type == wanted;
}

}  // namespace NOX
