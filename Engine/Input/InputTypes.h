// The records of the engine's input layer: the rows of the input name table, the tuning
// values an input of an action map carries, and the names of the action-map file's
// elements and attributes.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GString.h"
#include "Core/GVector3.h"
#include "Engine/Base/EngineTypes.h"
#include "Platform/Types.h"

namespace NOX {

// Device kinds of the name table's rows.
enum eInputDeviceKind {
    INPUT_DEVICE_KIND_KEYBOARD = 0,
    INPUT_DEVICE_KIND_MOUSE = 1,
    INPUT_DEVICE_KIND_JOYSTICK = 2,
};

// The codes of the joystick rows: what the controller backend reads for each.
enum eInputCode {
    INPUT_JOY_X = 0,
    INPUT_JOY_Y = 1,
    INPUT_JOY_Z = 2,
    INPUT_JOY_RX = 3,
    INPUT_JOY_RY = 4,
    INPUT_JOY_RZ = 5,
    INPUT_JOY_POV_FORWARD = 6,  // also the d-pad rows
    INPUT_JOY_POV_BACKWARD = 7,
    INPUT_JOY_POV_LEFT = 8,
    INPUT_JOY_POV_RIGHT = 9,
    INPUT_JOY_BUTT_0 = 10,  // to INPUT_JOY_BUTT_0 + 15
    INPUT_JOY_BUTT_0_A = 26,  // to INPUT_JOY_BUTT_0_A + 15
    INPUT_JOY_XL = 42,
    INPUT_JOY_XH = 43,
    INPUT_JOY_YL = 44,
    INPUT_JOY_YH = 45,
    INPUT_JOY_ZL = 46,
    INPUT_JOY_ZH = 47,
    INPUT_JOY_RXL = 48,
    INPUT_JOY_RXH = 49,
    INPUT_JOY_RYL = 50,
    INPUT_JOY_RYH = 51,
    INPUT_JOY_RZL = 52,
    INPUT_JOY_RZH = 53,
    INPUT_JOY_ACCELMOTE_X = 58,
    INPUT_JOY_ACCELMOTE_Y = 59,
    INPUT_JOY_ACCELMOTE_Z = 60,
    INPUT_JOY_ACCELNUNC_X = 61,
    INPUT_JOY_ACCELNUNC_Y = 62,
    INPUT_JOY_ACCELNUNC_Z = 63,
    INPUT_JOY_ACCELMOTE_XDIR = 64,
    INPUT_JOY_ACCELMOTE_YDIR = 65,
    INPUT_JOY_ACCELMOTE_ZDIR = 66,
    INPUT_JOY_ACCELMOTE_ZDIRH = 67,
    INPUT_JOY_ACCELMOTE_ZDIRL = 68,
    INPUT_JOY_BUTT_MOTEHIT = 69,
    INPUT_JOY_BUTT_SIMPLEMOTEHIT = 70,
    INPUT_JOY_BUTT_NUNCHIT = 71,
    INPUT_JOY_BUTT_SIMPLENUNCHIT = 72,
    INPUT_JOY_ACCELMOTE_XDIRH = 73,
    INPUT_JOY_ACCELMOTE_XDIRL = 74,
    INPUT_NULL = 255,
};

// One row of the input name table.
struct SInputDataFormat {
    s32 iCode;
    s32 iDeviceKind;  // eInputDeviceKind
    const char* szName;
};

// One named tuning value of an input: a float, an s32 or a vector, after its name.
struct SInputButtonParameter {
    GString m_sName;
    union {
        float f;
        s32 i;
        float v[3];
    } m_Value;

    SInputButtonParameter() : m_Value() {}
    float GetFloat() const { return m_Value.f; }
    s32 GetInt() const { return m_Value.i; }
    GVector3 GetVector() const { return GVector3(m_Value.v[0], m_Value.v[1], m_Value.v[2]); }
};

typedef CGrowableArray<SInputButtonParameter> InputParameters;

// One bound input of a chord.
struct SInputValueData {
    const SInputDataFormat* m_pInput = nullptr;
    InputParameters m_aParameters;
};

// A chord: the inputs that must all read non-zero, in file order.
typedef CGrowableArray<SInputValueData> SInputButton;

// The action-map file's names. Tags are compared without regard to case, except
// TAG_VALUE; attribute names exactly.
extern const char* const ATTRIB_NAME;
extern const char* const ATTRIB_AXIS;
extern const char* const ATTRIB_ANALOG_THRESHOLD;
extern const char* const ATTRIB_ANALOG_THRESHOLDRELEASE;
extern const char* const ATTRIB_ANALOG_MULTIPLIER;
extern const char* const ATTRIB_ANALOG_NOSENSE;
extern const char* const TAG_ACTION;
extern const char* const TAG_BUTTON;
extern const char* const TAG_VALUE;

// The input name table: keyboard, mouse and joystick rows, then "NULL".
constexpr int kInputTableSize = 242;
extern const SInputDataFormat g_asButtonTable[kInputTableSize];

// The first row whose name equals name without regard to case, or null.
const SInputDataFormat* FindInputDataByName(const char* name);

}  // namespace NOX
