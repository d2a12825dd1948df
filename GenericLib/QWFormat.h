// printf-style formatting into the game's 16-bit wide strings.
//
// The format is wide text; "%s" takes a wide string (const QWchar*), "%c" a wide
// character; every other conversion is the C library's (d i u o x X c e E f F g G a A
// p with the usual flags, width, precision and length letters). Each conversion takes
// exactly its own arguments, in order. "%%" writes one "%". "%n" is not supported: it
// consumes its pointer and writes nothing.
#pragma once
#include <cstdarg>
#include <cstddef>

#include "GenericLib/QWChar.h"

// Formats into out, which must be large enough; returns the characters written,
// terminator not counted.
int QWswprintf(QWchar* out, const QWchar* format, ...);
int QW_vswprintf(QWchar* out, const QWchar* format, va_list args);

// Bounded forms: write at most size characters including the terminator (nothing when
// size is 0) and return the length the whole text would have, as snprintf does.
int QWsnwprintf(QWchar* out, size_t size, const QWchar* format, ...);
int QW_vsnwprintf(QWchar* out, size_t size, const QWchar* format, va_list args);
