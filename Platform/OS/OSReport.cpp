/*
 * Formats the program's log and panic messages. Log lines go to stderr only while the log setting
 * is on, whereas a panic passes its text to Host::Leave whatever that setting says.
 */
#include <cstdarg>
#include <cstdio>

#include "Platform/Host/Exit.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

volatile OSHeapHandle __OSCurrHeap = 0;

void OSReport(const char* fmt, ...) {
    if (!Host::GetSettings().log || !fmt) return;
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
}

void OSPanic(const char* file, int line, const char* fmt, ...) {
    char message[1024];
    va_list args;
    va_start(args, fmt);
    if (fmt) std::vsnprintf(message, sizeof message, fmt, args);
    else message[0] = '\0';
    va_end(args);
    // Larger than message, so that its full 1023 characters still leave 176 for the prefix; longer
    // text is cut.
    char line_text[1200];
    std::snprintf(line_text, sizeof line_text, "panic at %s:%d: %s", file ? file : "?", line, message);
    Host::Leave(Host::kExitPanic, line_text);
}

long OSCheckHeap(OSHeapHandle heap) {
    OSReport("OSCheckHeap(%d): the host heap checks itself\n", heap);
    return 0;
}

void OSDumpHeap(OSHeapHandle heap) { OSReport("OSDumpHeap(%d): no console arena on the host\n", heap); }
