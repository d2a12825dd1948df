// The application as the game's behaviour holds it: CQW_App, whose frame after a long
// load (the end of start-up, entering a race) runs with a step of 0 so that the game does
// not try to catch up with the time the load took.
//
// Main thread only.
#pragma once
#include "Main/App/CQW_App.h"

namespace NOX {

class CPLX2App : public CQW_App {
public:
    CPLX2App() = default;
    ~CPLX2App() override = default;

    // Step 0 once when the reset-step flag is raised (the flag then clears), else dt; the
    // game frame, then the audio library advanced by the step in whole milliseconds.
    void Frame(float dt) override;
};

}  // namespace NOX
