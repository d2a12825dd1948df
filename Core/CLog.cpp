/*
 * Formats printf-style messages to standard error while the host's log setting is on; a null
 * format prints nothing.
 */
#include "Core/CLog.h"

#include <cstdarg>
#include <cstdio>

#include "Platform/Host/Settings.h"

namespace NOX {

bool CLog::IsEnabled() { return Host::GetSettings().log; }

void CLog::OnConsole(const char* format, ...) {
    if (!format || !IsEnabled()) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

}  // namespace NOX
