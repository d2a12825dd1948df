// The save library's diagnostics in the engine log: each operation writes its class and
// name, then its result.
#pragma once

namespace SaveGameLog {

// "\n<class>::<operation>" and the result's text (" = OK\n", " = ERROR_GENERIC\n", ...).
void Result(const char* className, const char* operation, int result);
// "\n\t<class>::<operation> <what>": a step of a longer operation.
void Step(const char* className, const char* operation, const char* what);

}  // namespace SaveGameLog
