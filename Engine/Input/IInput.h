// An input device object of the input manager's device list. The console creates none:
// its controllers are read through the controller backend (CWIIInputManager); the
// keyboard and mouse classes exist for the device kinds the engine can be asked for.
#pragma once
#include "Core/Object.h"

namespace NOX {

class IInput : public Object {
public:
    virtual int Update() = 0;
    virtual int Terminate() = 0;
    virtual int Retrieve() = 0;
    virtual int Initialize() = 0;
    virtual bool IsActive() const = 0;

protected:
    bool m_bActive = false;
};

}  // namespace NOX
