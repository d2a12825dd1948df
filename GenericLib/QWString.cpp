#include "GenericLib/QWString.h"

#include <climits>
#include <cstdlib>

namespace {

// Longest text the number readers look at. A number never needs more; longer texts
// are read from their start.
constexpr unsigned long kScanChars = 1031;
constexpr unsigned long kAtoChars = 256;

// Narrows s for the C library's number readers: stops at the first character whose
// low 8 bits are 0 (or after max characters); a character above 0xFF becomes '?', so
// it ends a number instead of passing for the digit its low byte would spell.
unsigned long NarrowForScan(const QWchar* s, char* out, unsigned long max) {
    unsigned long n = 0;
    while (n < max && (s[n] & 0xFF) != 0) {
        out[n] = s[n] > 0xFF ? '?' : static_cast<char>(s[n]);
        ++n;
    }
    out[n] = '\0';
    return n;
}

QWchar FoldUpper(QWchar c) { return (c >= u'a' && c <= u'z') ? static_cast<QWchar>(c - (u'a' - u'A')) : c; }

}  // namespace

QWchar* QWwcscpy(QWchar* dst, const QWchar* src) {
    QWchar* d = dst;
    while ((*d++ = *src++) != 0) {
    }
    return dst;
}

QWchar* QWwcscat(QWchar* dst, const QWchar* src) {
    QWwcscpy(dst + QWwcslen(dst), src);
    return dst;
}

QWchar* QWwcsncpy(QWchar* dst, const QWchar* src, unsigned long n) {
    unsigned long i = 0;
    for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
    for (; i < n; ++i) dst[i] = 0;
    return dst;
}

unsigned long QWwcslen(const QWchar* s) {
    unsigned long n = 0;
    while (s[n] != 0) ++n;
    return n;
}

QWchar* QWwcschr(const QWchar* s, QWchar c) {
    for (;; ++s) {
        if (*s == c) return const_cast<QWchar*>(s);
        if (*s == 0) return nullptr;
    }
}

int QWwcscmp(const QWchar* a, const QWchar* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int QWwcsicmp(const QWchar* a, const QWchar* b) {
    while (*a != 0 && FoldUpper(*a) == FoldUpper(*b)) {
        ++a;
        ++b;
    }
    if (FoldUpper(*a) == FoldUpper(*b)) return 0;
    return static_cast<int>(*a) - static_cast<int>(*b);
}

unsigned long QWmbstowcs(QWchar* dst, const char* src, unsigned long n) {
    unsigned long i = 0;
    if (dst == nullptr) {
        while (src[i] != '\0') ++i;
        return i;
    }
    for (; i < n && src[i] != '\0'; ++i) dst[i] = static_cast<unsigned char>(src[i]);
    if (i < n) dst[i] = 0;
    return i;
}

unsigned long QWwcstombs(char* dst, const QWchar* src, unsigned long n) {
    unsigned long i = 0;
    for (; i < n && src[i] != 0; ++i) dst[i] = static_cast<char>(src[i] & 0xFF);
    if (i < n) dst[i] = '\0';
    return i;
}

unsigned long CopyString(QWchar* dst, const QWchar* src) {
    unsigned long n = 0;
    while ((dst[n] = src[n]) != 0) ++n;
    return n;
}

unsigned long CopyString(QWchar* dst, const QWchar* src, unsigned long n) {
    unsigned long i = 0;
    for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
    const unsigned long copied = i;
    for (; i < n; ++i) dst[i] = 0;
    return copied;
}

int QWscanInt(const QWchar* s, int* value) {
    char text[kScanChars + 1];
    NarrowForScan(s, text, kScanChars);
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 0);
    if (end == text) return 0;
    // Like scanf into an int: the value is taken modulo 2^32, so "0xFFFFFFFF" is -1.
    *value = static_cast<int>(static_cast<unsigned int>(v));
    return 1;
}

int QWscanHex(const QWchar* s, int* value) {
    char text[kScanChars + 1];
    NarrowForScan(s, text, kScanChars);
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 16);
    if (end == text) return 0;
    *value = static_cast<int>(static_cast<unsigned int>(v));
    return 1;
}

double QWwcstod(const QWchar* s, QWchar** end) {
    char text[kScanChars + 1];
    NarrowForScan(s, text, kScanChars);
    char* stop = nullptr;
    const double v = std::strtod(text, &stop);
    if (end != nullptr) *end = const_cast<QWchar*>(s) + (stop - text);
    return v;
}

int QWatoi(const QWchar* s) {
    char text[kAtoChars + 1];
    NarrowForScan(s, text, kAtoChars);
    // atoi with the console's 32-bit long: out-of-range values saturate.
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double QWatof(const QWchar* s) {
    char text[kAtoChars + 1];
    NarrowForScan(s, text, kAtoChars);
    return std::strtod(text, nullptr);
}
