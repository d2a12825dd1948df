// The engine's input manager as the virtual pad's input source. The input library sits
// above the engine, so the engine's manager cannot implement the pad's interface
// itself: this adapter does, over a manager it is given.
//
// Devices 0 to 3 are controllers: each reads one engine controller (0 to 3 a remote
// channel, 4 to 7 a GameCube port; device n reads remote n until told otherwise). A
// key is an input code of the engine's name table (eInputCode); its value is the
// controller's reading divided by 127, so -1 to 1. Devices 4 and 5 (keyboard and
// mouse) never exist on the console and are never connected.
#pragma once
#include "InputLib/IQW_VirtualPadSource.h"

namespace NOX {
class CInputManager;
}

class CQW_InputManagerPadSource : public IQW_VirtualPadSource {
public:
    enum EKeyType {
        eKEY_NONE = 0,    // the code reads nothing
        eKEY_BUTTON = 1,  // pressed or not (d-pad, buttons, swings)
        eKEY_AXIS = 2,    // sticks, triggers, tilts
    };

    explicit CQW_InputManagerPadSource(NOX::CInputManager* manager);

    // Which engine controller a device reads (-1 none). False for a device outside 0..3
    // or a controller outside -1..7.
    bool SetController(int device, int controller);
    int GetController(int device) const;

    // Nothing to do: the engine's frame has read the controllers already.
    void Update(float dt) override;
    bool IsConnected(int device) const override;
    float GetKeyValue(int device, int key) const override;
    int GetKeyType(int device, int key) const override;

    static int KeyTypeOf(int code);

private:
    NOX::CInputManager* m_poManager;
    int m_aiController[kControllerCount];
};
