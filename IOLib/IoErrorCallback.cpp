/*
 * Logs an I/O error, then passes it to the callback if one is set.
 */
#include "IOLib/IoErrorCallback.h"

#include "Core/CLog.h"

void (*g_pIoErrorCallback)(const char* text) = nullptr;

void ReportIoError(const char* text) {
    NOX::CLog::OnConsole("I/O error: %s\n", text ? text : "");
    if (g_pIoErrorCallback) g_pIoErrorCallback(text ? text : "");
}
