// Functions on the game's 16-bit wide strings (QWchar), written here because the C
// library's wide functions work on the host's 32-bit wchar_t. Pointers must be
// non-null unless stated otherwise.
#pragma once
#include "GenericLib/QWChar.h"

// Copies src with its terminator; returns dst.
QWchar* QWwcscpy(QWchar* dst, const QWchar* src);
// Appends src with its terminator behind dst's text; returns dst.
QWchar* QWwcscat(QWchar* dst, const QWchar* src);
// Copies at most n characters. When src ends early the rest of the n is filled with
// zeros; when src has n characters or more no terminator is written. Returns dst.
QWchar* QWwcsncpy(QWchar* dst, const QWchar* src, unsigned long n);
// Characters before the terminator.
unsigned long QWwcslen(const QWchar* s);
// The first c in s (for c == 0 the terminator); null when absent.
QWchar* QWwcschr(const QWchar* s, QWchar c);
// Difference of the first differing pair (a's minus b's, unsigned 16-bit values), 0 when equal.
int QWwcscmp(const QWchar* a, const QWchar* b);
// As QWwcscmp, but 'a'..'z' equal 'A'..'Z' (nothing else is folded); the difference is
// taken from the characters as they stand.
int QWwcsicmp(const QWchar* a, const QWchar* b);
// Each byte of src becomes one character of the same value (0..255). Writes at most n
// characters, with a terminator when src ends before n. Returns the characters
// converted (terminator not counted). With a null dst, returns the length of src.
unsigned long QWmbstowcs(QWchar* dst, const char* src, unsigned long n);
// Each character keeps its low 8 bits. Writes at most n bytes, with a terminator when
// src ends before n. Returns the bytes converted (terminator not counted).
unsigned long QWwcstombs(char* dst, const QWchar* src, unsigned long n);

// Copies src with its terminator; returns the number of characters before it.
unsigned long CopyString(QWchar* dst, const QWchar* src);
// Copies like QWwcsncpy; returns the characters copied before any terminator.
unsigned long CopyString(QWchar* dst, const QWchar* src, unsigned long n);

// Reads a number like scanf's "%i" (decimal; a leading 0 makes octal, 0x hexadecimal).
// Answers 1 when a number was read, otherwise 0 with *value untouched.
int QWscanInt(const QWchar* s, int* value);
// The same with "%x" (hexadecimal, "0x" allowed). "FFFFFFFF" reads as -1.
int QWscanHex(const QWchar* s, int* value);
// strtod on the text; *end (when end is not null) receives the first character not used
// (s itself when there was no number, the answer then being 0).
double QWwcstod(const QWchar* s, QWchar** end);
// atoi and atof on the first 256 characters; 0 without a number.
int QWatoi(const QWchar* s);
double QWatof(const QWchar* s);
