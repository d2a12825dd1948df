// The retrace in real-time mode: a thread that calls the retrace handler 60 times a
// second, on a fixed schedule (a late tick is run at once, the schedule is not shifted).
// Started on first need, stopped when the program ends normally.
#pragma once

namespace Host {

class RetracePacer {
public:
    // Starts the pacing thread with the handler, unless it runs already.
    static void Start(void (*onRetrace)());
    // Stops and joins the thread (the handler is not called again).
    static void Stop();
    static bool Running();
};

}  // namespace Host
