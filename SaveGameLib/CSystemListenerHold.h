// Holds the console's reset, power and HOME requests back for the life of the scope: the
// system listener's enable mask is 0 from the constructor on, and the mask it had is put
// back when the scope ends, whatever the outcome of the work inside.
#pragma once
#include "Platform/Types.h"

namespace NOX {
class CWIISystemListener;
}

class CSystemListenerHold {
public:
    CSystemListenerHold();
    ~CSystemListenerHold();
    CSystemListenerHold(const CSystemListenerHold&) = delete;
    CSystemListenerHold& operator=(const CSystemListenerHold&) = delete;

private:
    NOX::CWIISystemListener* m_poListener;  // null when there is none (nothing is held)
    u32 m_uiSaved;
};
