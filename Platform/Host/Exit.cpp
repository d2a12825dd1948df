/*
 * Ends the process without running static destructors, flushing both output streams by hand first.
 */
#include "Platform/Host/Exit.h"

#include <cstdio>
#include <cstdlib>

namespace Host {

void Leave(ExitCode code, const char* what) {
    std::fprintf(stderr, "ridge-runners: %s (exit %d)\n", what ? what : "", static_cast<int>(code));
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(static_cast<int>(code));
}

}  // namespace Host
