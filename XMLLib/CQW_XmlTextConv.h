// Conversions between the caller's strings (16-bit wide text in host order, or 8-bit
// Latin-1) and UTF-8, the form libxml2 keeps all text in.
//
// Every conversion into a caller's buffer is bounded by that buffer's capacity,
// terminator included: longer text is cut at a whole character. Conversions whose
// result goes to libxml2 are sized to their input and never cut.
//
// Malformed input never stops a conversion: a byte that does not start a valid UTF-8
// sequence and a lone UTF-16 surrogate each become U+FFFD; a character that Latin-1
// cannot hold becomes '?'.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "GenericLib/QWChar.h"

class CQW_XmlTextConv {
public:
    typedef std::basic_string<QWchar> WideString;

    // Reads one character of UTF-8 at p (p < end) and moves p past it.
    static uint32_t DecodeUtf8(const char*& p, const char* end);
    // Reads one character of UTF-16 at p (p < end) and moves p past it.
    static uint32_t DecodeUtf16(const QWchar*& p, const QWchar* end);

    // UTF-8 -> wide into dst of capUnits 16-bit units (terminator included); returns the
    // number of units written before the terminator. Nothing is written when capUnits is 0.
    static size_t Utf8ToWide(QWchar* dst, size_t capUnits, const char* src, size_t srcLen);
    // The whole of src as wide text.
    static WideString Utf8ToWide(const char* src, size_t srcLen);
    static WideString Utf8ToWide(const char* src);

    // UTF-8 -> Latin-1 into dst of cap bytes (terminator included); returns the bytes
    // written before the terminator.
    static size_t Utf8ToLatin1(char* dst, size_t cap, const char* src, size_t srcLen);

    // Wide -> UTF-8, the whole string.
    static std::string WideToUtf8(const QWchar* src);
    // Latin-1 -> UTF-8, the whole string.
    static std::string Latin1ToUtf8(const char* src);

    // Wide -> Latin-1 into dst of cap bytes (terminator included).
    static size_t WideToLatin1(char* dst, size_t cap, const QWchar* src);
    // Latin-1 -> wide, the whole string (each byte one character).
    static WideString Latin1ToWide(const char* src);

    // Bounded copy of wide text into capUnits units (terminator included); returns the
    // units copied before the terminator. Never splits a surrogate pair.
    static size_t CopyWide(QWchar* dst, size_t capUnits, const QWchar* src);
    // Bounded copy of 8-bit text into cap bytes (terminator included).
    static size_t CopyNarrow(char* dst, size_t cap, const char* src);

    // The caller's text (wide when wide is true, else Latin-1) as UTF-8 or as wide text, whole.
    static std::string CallerToUtf8(const QWchar* text, bool wide);
    static WideString CallerToWide(const QWchar* text, bool wide);

    // Length of a wide string in units.
    static size_t WideLength(const QWchar* s);

    static const uint32_t kReplacement = 0xFFFD;
};
