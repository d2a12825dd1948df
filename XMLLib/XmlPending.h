// TEMPORARY: stands in for the allocator and the wide-string functions until they land.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

using XmlWChar = char16_t;

inline size_t QWwcslen(const XmlWChar* s) { size_t n = 0; while (s[n]) ++n; return n; }
// Testing only a for the end is enough: while the units are equal and a's is not zero, b has not
// ended either.
inline int QWwcscmp(const XmlWChar* a, const XmlWChar* b) {
    while (*a && *a == *b) ++a, ++b;
    return int(uint16_t(*a)) - int(uint16_t(*b));
}
// Only the letters a to z are folded, so accented letters still compare by their exact value.
inline int QWwcsicmp(const XmlWChar* a, const XmlWChar* b) {
    auto f = [](XmlWChar c) { return (c >= 'a' && c <= 'z') ? XmlWChar(c - 32) : c; };
    while (*a && f(*a) == f(*b)) ++a, ++b;
    return int(uint16_t(*a)) - int(uint16_t(*b));
}
// Reads at most 256 units; the 257th byte of b keeps room for the terminator.
inline int QWatoi(const XmlWChar* s) {
    char b[257]; size_t i = 0; for (; i < 256 && s[i]; ++i) b[i] = char(s[i]); b[i] = 0; return int(std::strtol(b, nullptr, 10));
}
inline double QWatof(const XmlWChar* s) {
    char b[257]; size_t i = 0; for (; i < 256 && s[i]; ++i) b[i] = char(s[i]); b[i] = 0; return std::strtod(b, nullptr);
}

// Elements of plain types start uninitialised, and a failed allocation gives null. Release with
// XmlDeleteArray, not XmlDelete.
template <class T> T* XmlNewArray(unsigned n) { return new (std::nothrow) T[n]; }
template <class T> void XmlDeleteArray(T* p) { delete[] p; }
// Rounds the size up to a multiple of the 32-byte alignment, as aligned_alloc expects: 33 becomes
// 64, 32 stays 32.
inline void* XmlAlignedAlloc(size_t n) { return std::aligned_alloc(32, (n + 31) & ~size_t(31)); }
inline void XmlAlignedFree(void* p) { std::free(p); }
inline bool XmlIsMemoryLocked(const void*) { return false; }
template <class T, class... A> T* XmlNew(A&&... a) { return new (std::nothrow) T(static_cast<A&&>(a)...); }
template <class T> void XmlDelete(T* p) { delete p; }
