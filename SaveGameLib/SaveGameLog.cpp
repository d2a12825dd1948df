/*
 * Formats the save library's messages for the console log. Result turns the known result codes
 * into text, while Step marks progress inside an operation.
 */
#include "SaveGameLib/SaveGameLog.h"

#include "Core/CLog.h"
#include "SaveGameLib/CAbsSaveGame.h"

namespace SaveGameLog {

void Result(const char* className, const char* operation, int result) {
    // Leaves early when the log is off, so none of the pieces of the message is sent.
    if (!NOX::CLog::IsEnabled()) return;
    NOX::CLog::OnConsole("\n%s::%s", className, operation);
    switch (result) {
        case SAVEGAME_OK: NOX::CLog::OnConsole(" = OK\n"); break;
        case SAVEGAME_CORRUPTED_FILE: NOX::CLog::OnConsole(" = ERROR_CORRUPTED_FILE\n"); break;
        case SAVEGAME_ERROR_GENERIC: NOX::CLog::OnConsole(" = ERROR_GENERIC\n"); break;
        case SAVEGAME_FILE_NOT_FOUND: NOX::CLog::OnConsole(" = ERROR_FILE_NOT_FOUND\n"); break;
        // A code without a text of its own is printed as its number.
        default: NOX::CLog::OnConsole(" = %d\n", result); break;
    }
}

void Step(const char* className, const char* operation, const char* what) {
    NOX::CLog::OnConsole("\n\t%s::%s %s", className, operation, what);
}

}  // namespace SaveGameLog
