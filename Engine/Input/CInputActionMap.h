// Action maps: XML files that name actions and bind each to alternative buttons, a
// button being a chord of inputs from the input name table. This is the list of loaded
// maps together with the loading of one map and the evaluation of all of them.
//
// File form (read with TinyXML through the engine's file API):
//   <AnyRoot name="map">                      name used when the caller gives none
//     <ACTION name="accelerate">              tags ACTION and BUTTON in any case
//       <BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON>
//       <BUTTON><VALUE>JOY_BUTT_B</VALUE><VALUE fMultiplier="2">JOY_Y</VALUE></BUTTON>
//     </ACTION>
//   </AnyRoot>
// VALUE is matched exactly; its text names a row of the table in any case. Attributes
// "vAxis" ("x y z", made unit length), "fTh", "fThRelease", "fMultiplier", "iNoSense".
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GString.h"
#include "Core/GVector3.h"
#include "Core/Object.h"
#include "Engine/Input/InputTypes.h"

namespace NOX {

class CInputActionMap {
public:
    // One action, stored by value in its map.
    struct SInternalInputAction {
        s32 m_iValue = 0;  // this frame's value: 0 off, else the value that switched it on
        GString m_sName;
        u64 m_uiHash = 0;  // Hash64 of the name, which ignores letter case
        CGrowableArray<SInputButton> m_aButtons;
        InputParameters m_aParameters;  // always empty
    };

    struct SInternalInputActionMap : public Object {
        ~SInternalInputActionMap() override;

        GString m_sName;
        CGrowableArray<SInternalInputAction> m_aActions;
        s32 m_iId = -1;
        s8 m_cController = 0;     // 0..3 a remote channel, 4..7 a GameCube port
        s8 m_cPlayer = 0;
        s8 m_cDefaultPlayer = 0;  // the player of the first load
    };

    // The evaluation of one input: its row, the map's controller, its parameters, user.
    typedef int (*ButtonStateFunc)(const SInputDataFormat* input, int controller, InputParameters& parameters,
                                   void* user);

    // Files larger than this, or with more elements than kMaxElements, are refused
    // before they are parsed (the parser recurses once per level of nesting).
    static constexpr u32 kMaxFileBytes = 1u << 20;
    static constexpr u32 kMaxElements = 4096;

    CInputActionMap() {}
    ~CInputActionMap() {}

    // A new map with one reference, in no list; null when the file cannot be read or
    // parsed, has no root, no name (neither given nor on the root) or no usable action.
    // Unknown input names, actions without a name and inputs without text are skipped.
    static SInternalInputActionMap* LoadActionMap(const char* file, const char* name, int id, int controller,
                                                  int player);
    // Every action of every map in order: 0, then the value of the last button (in
    // file order) whose inputs all read non-zero, that button's last input's value.
    // Every input is evaluated every frame. Nothing without a function.
    void UpdateActions(ButtonStateFunc function, void* user);
    // "%f %f %f"; components not read stay 0, and their number goes to *count.
    static GVector3 ReadVector(GString& text, int* count = nullptr);

    CGrowableArray<SInternalInputActionMap*>& GetMaps() { return m_aMaps; }
    const CGrowableArray<SInternalInputActionMap*>& GetMaps() const { return m_aMaps; }

private:
    CInputActionMap(const CInputActionMap&) = delete;
    CInputActionMap& operator=(const CInputActionMap&) = delete;

    CGrowableArray<SInternalInputActionMap*> m_aMaps;  // ascending ids; one reference each
};

}  // namespace NOX
