// The engine's console log. The shipped game writes nothing; on the host the
// stand-in's log setting (RR_LOG=1) sends it to standard error.
#pragma once

namespace NOX {

class CLog {
public:
    static void OnConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Is the log going anywhere? Lets callers skip building expensive messages.
    static bool IsEnabled();
};

}  // namespace NOX
