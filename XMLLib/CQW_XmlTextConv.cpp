/*
 * Converts text between UTF-8, UTF-16 and Latin-1 for the XML layer, one character at a time.
 * DecodeUtf8 and DecodeUtf16 yield a code point, or kReplacement for malformed input, and move the
 * read pointer on, which is what ends the callers' loops. The conversions into a caller's buffer
 * return the length without the terminator and cut text that does not fit; those returning strings
 * grow as needed. A null source gives an empty result.
 */
#include "XMLLib/CQW_XmlTextConv.h"

#include <cstring>

#include "GenericLib/QWString.h"

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Appends one character as UTF-8.
void PutUtf8(std::string& out, uint32_t c) {
    // The ranges give one to four bytes. U+00E9 takes the second branch: 0xE9 >> 6 is 3, giving
    // 0xC3, and the low six bits 0x29 give 0xA9.
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

size_t Utf16Units(uint32_t c) { return c >= 0x10000 ? 2 : 1; }

}  // namespace

// Needs p before end, as the first byte is read unchecked. At least that byte is consumed,
// whatever it holds.
uint32_t CQW_XmlTextConv::DecodeUtf8(const char*& p, const char* end) {
    const unsigned char c0 = static_cast<unsigned char>(*p++);
    if (c0 < 0x80) return c0;
    int extra;
    uint32_t c;
    // The smallest value that needs this many bytes. It rejects overlong forms: 0xC0 0xAF decodes
    // to 0x2F, which is below 0x80.
    uint32_t min;
    if ((c0 & 0xE0) == 0xC0) {
        extra = 1, c = c0 & 0x1F, min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        extra = 2, c = c0 & 0x0F, min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        extra = 3, c = c0 & 0x07, min = 0x10000;
    } else {
        return kReplacement;
    }
    // Reads ahead with q and moves p only on success. After a bad sequence, decoding resumes just
    // behind the lead byte: 0xE2 0x82 0x41 gives two replacements and then "A".
    const char* q = p;
    for (int i = 0; i < extra; ++i) {
        if (q >= end || !IsContinuation(static_cast<unsigned char>(*q))) return kReplacement;
        c = (c << 6) | (static_cast<unsigned char>(*q++) & 0x3F);
    }
    // Surrogate values are not characters in UTF-8, and 0x10FFFF is the last code point.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    p = q;
    return c;
}

uint32_t CQW_XmlTextConv::DecodeUtf16(const QWchar*& p, const QWchar* end) {
    const uint32_t u = static_cast<uint16_t>(*p++);
    if (u < 0xD800 || u > 0xDFFF) return u;
    // A low surrogate without a high one before it, or a high one at the end, stands for no
    // character.
    if (u >= 0xDC00 || p >= end) return kReplacement;
    const uint32_t v = static_cast<uint16_t>(*p);
    // p still points at the second unit here, so that unit is decoded as a character of its own
    // next time.
    if (v < 0xDC00 || v > 0xDFFF) return kReplacement;
    ++p;
    // Each surrogate carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
}

size_t CQW_XmlTextConv::Utf8ToWide(QWchar* dst, size_t capUnits, const char* src, size_t srcLen) {
    // With no room even for a terminator, dst is left untouched.
    if (!dst || capUnits == 0) return 0;
    size_t n = 0;
    const char* p = src;
    const char* end = src ? src + srcLen : src;
    while (p && p < end) {
        const uint32_t c = DecodeUtf8(p, end);
        // Keeps one unit for the terminator and never splits a pair. With capUnits 3 and one unit
        // written, a pair would need 1 + 2 > 2, so the text ends there.
        if (n + Utf16Units(c) > capUnits - 1) break;
        if (c >= 0x10000) {
            dst[n++] = QWchar(0xD800 + ((c - 0x10000) >> 10));
            dst[n++] = QWchar(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            dst[n++] = QWchar(c);
        }
    }
    dst[n] = 0;
    return n;
}

CQW_XmlTextConv::WideString CQW_XmlTextConv::Utf8ToWide(const char* src, size_t srcLen) {
    WideString out;
    const char* p = src;
    const char* end = src ? src + srcLen : src;
    while (p && p < end) {
        const uint32_t c = DecodeUtf8(p, end);
        if (c >= 0x10000) {
            out.push_back(QWchar(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(QWchar(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(QWchar(c));
        }
    }
    return out;
}

CQW_XmlTextConv::WideString CQW_XmlTextConv::Utf8ToWide(const char* src) {
    return Utf8ToWide(src, src ? std::strlen(src) : 0);
}

size_t CQW_XmlTextConv::Utf8ToLatin1(char* dst, size_t cap, const char* src, size_t srcLen) {
    if (!dst || cap == 0) return 0;
    size_t n = 0;
    const char* p = src;
    const char* end = src ? src + srcLen : src;
    while (p && p < end && n + 1 < cap) {
        const uint32_t c = DecodeUtf8(p, end);
        // One byte per character, whatever its length in UTF-8; those beyond Latin-1 become a
        // question mark.
        dst[n++] = c <= 0xFF ? char(c) : '?';
    }
    dst[n] = 0;
    return n;
}

std::string CQW_XmlTextConv::WideToUtf8(const QWchar* src) {
    std::string out;
    if (!src) return out;
    const QWchar* end = src + WideLength(src);
    // The loop has no step of its own because DecodeUtf16 advances p.
    for (const QWchar* p = src; p < end;) PutUtf8(out, DecodeUtf16(p, end));
    return out;
}

std::string CQW_XmlTextConv::Latin1ToUtf8(const char* src) {
    std::string out;
    if (!src) return out;
    // Latin-1 bytes equal their code points, but the cast is needed: a signed char 0xE9 would
    // otherwise widen to 0xFFFFFFE9.
    for (const char* p = src; *p; ++p) PutUtf8(out, static_cast<unsigned char>(*p));
    return out;
}

size_t CQW_XmlTextConv::WideToLatin1(char* dst, size_t cap, const QWchar* src) {
    if (!dst || cap == 0) return 0;
    size_t n = 0;
    if (src) {
        const QWchar* end = src + WideLength(src);
        for (const QWchar* p = src; p < end && n + 1 < cap;) {
            const uint32_t c = DecodeUtf16(p, end);
            // A surrogate pair decodes to one character and so leaves a single question mark.
            dst[n++] = c <= 0xFF ? char(c) : '?';
        }
    }
    dst[n] = 0;
    return n;
}

CQW_XmlTextConv::WideString CQW_XmlTextConv::Latin1ToWide(const char* src) {
    WideString out;
    if (!src) return out;
    for (const char* p = src; *p; ++p) out.push_back(QWchar(static_cast<unsigned char>(*p)));
    return out;
}

size_t CQW_XmlTextConv::CopyWide(QWchar* dst, size_t capUnits, const QWchar* src) {
    if (!dst || capUnits == 0) return 0;
    size_t n = 0;
    if (src) {
        while (src[n] && n + 1 < capUnits) ++n;
        // A high surrogate whose partner does not fit is dropped with it.
        if (n > 0 && src[n] && uint16_t(src[n - 1]) >= 0xD800 && uint16_t(src[n - 1]) <= 0xDBFF) --n;
        // memmove allows dst and src to overlap, so text can be shortened in its own buffer.
        std::memmove(dst, src, n * sizeof(QWchar));
    }
    dst[n] = 0;
    return n;
}

size_t CQW_XmlTextConv::CopyNarrow(char* dst, size_t cap, const char* src) {
    if (!dst || cap == 0) return 0;
    size_t n = 0;
    if (src) {
        while (src[n] && n + 1 < cap) ++n;
        std::memmove(dst, src, n);
    }
    dst[n] = 0;
    return n;
}

std::string CQW_XmlTextConv::CallerToUtf8(const QWchar* text, bool wide) {
    if (!text) return std::string();
    // Outside wide mode the QWchar pointer really addresses 8-bit text, so it is cast back before
    // being read.
    return wide ? WideToUtf8(text) : Latin1ToUtf8(reinterpret_cast<const char*>(text));
}

CQW_XmlTextConv::WideString CQW_XmlTextConv::CallerToWide(const QWchar* text, bool wide) {
    if (!text) return WideString();
    return wide ? WideString(text, WideLength(text)) : Latin1ToWide(reinterpret_cast<const char*>(text));
}

size_t CQW_XmlTextConv::WideLength(const QWchar* s) { return s ? QWwcslen(s) : 0; }
