// The game's wide character: 16 bits, unsigned, on every platform. The host's own
// wchar_t is 32 bits wide, so game text never uses it; all wide text in memory is a
// zero-terminated array of QWchar in host byte order.
#pragma once

typedef char16_t QWchar;
