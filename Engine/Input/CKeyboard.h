// The keyboard device object. Nothing on the console feeds it: every operation does nothing.
#pragma once
#include "Engine/Input/IInput.h"

namespace NOX {

class CKeyboard : public IInput {
public:
    int Update() override { return 1; }
    int Terminate() override { return 1; }
    int Retrieve() override { return 1; }
    int Initialize() override { return 1; }
    bool IsActive() const override { return m_bActive; }
};

}  // namespace NOX
