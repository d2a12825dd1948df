// The stand-in's own reasons to end the game's frame loop: the number of frames asked
// for (RR_FRAMES) has run, or something of the host asked the program to leave. The
// frame loop checks the request once a frame, where the console checks its system
// events, and then leaves normally, through the engine's teardown.
#pragma once
#include <cstdint>

namespace Host {

// Counts one frame of the game's loop; once the frames asked for have run, the leave
// request is raised. Returns the frames counted so far.
uint64_t CountFrame();
uint64_t FramesCounted();
// Asks the frame loop to end at the start of its next frame.
void RequestLeave();
bool LeaveRequested();
// Frame count and request back to zero (a new run in the same process, tests).
void ResetRunLimit();

}  // namespace Host
