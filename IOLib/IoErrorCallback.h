// The hook for input and output errors of the game file layer: a function taking one
// text. Nothing in the game sets it; the layer reports through ReportIoError, which also
// logs the text, and then goes on with its own failure handling.
#pragma once

extern void (*g_pIoErrorCallback)(const char* text);

void ReportIoError(const char* text);
