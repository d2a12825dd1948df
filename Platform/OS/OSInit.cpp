#include "Platform/Host/Clock.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

void OSInit() {
    // Each of these is made once on its first use; touching them here puts their cost
    // and any failure at start-up rather than in the middle of a frame.
    Host::GetSettings();
    Host::ClockTicks();
    OSGetMEM2ArenaLo();
}
