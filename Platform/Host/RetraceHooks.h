// Stand-in services that follow the retrace: the audio clock in lockstep mode and the
// movie player's frame clock. They run at every retrace after the game's own retrace
// callbacks, so they never take those callbacks from the game.
#pragma once
#include <cstdint>

namespace Host {

using RetraceHook = void (*)(uint32_t retraceCount);

// Adds a hook (a hook already present is not added twice).
void AddRetraceHook(RetraceHook hook);
// Removes a hook; when it returns the hook is not running and will not run again.
// Never call it from a hook, nor while holding a lock a hook takes (the interrupt lock).
void RemoveRetraceHook(RetraceHook hook);
// Runs every hook in the order they were added. Called by the video interface at each
// retrace, without the interrupt lock held.
void RunRetraceHooks(uint32_t retraceCount);

}  // namespace Host
