#include "Main/App/CPLX2App.h"

namespace NOX {

void CPLX2App::Frame(float dt) {
    float step = dt;
    if (m_bResetStep) {
        m_bResetStep = false;
        step = 0.0f;
    }
    ManageGame(step);
    // After the whole game frame.
    UpdateAudio(static_cast<unsigned int>(step * 1000.0f));
}

}  // namespace NOX
