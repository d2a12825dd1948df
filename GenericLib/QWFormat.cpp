/*
 * Formats printf-style text into 16-bit characters, which the host's wide printf cannot do where
 * wchar_t is wider. The public functions all end in QW_vsnwprintf, which copies plain text to a
 * CWideSink and parses each conversion into an SConversion. PutConversion then takes the value:
 * text and characters are padded here, while numbers and pointers go through the narrow snprintf
 * and are widened. Arguments must be taken strictly in format order, so one va_list is passed by
 * reference through all the steps.
 */
#include "GenericLib/QWFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"

namespace {

// Widths and precisions are capped so one conversion's text stays within its buffer.
constexpr int kMaxFieldWidth = 1024;
// The largest double has 309 digits before the point, so with a sign, the point and precision 1024
// it needs 1335 characters.
constexpr size_t kConversionText = 2400;

// Counts every character put into it but stores only those that fit, so the full length is known
// even when the text is cut. A null buffer just measures.
class CWideSink {
public:
    CWideSink(QWchar* out, size_t size) : m_out(out), m_size(size) {}

    void Put(QWchar c) {
        if (m_out != nullptr && m_count + 1 < m_size) m_out[m_count] = c;
        ++m_count;
    }
    void PutRepeated(QWchar c, int n) {
        for (int i = 0; i < n; ++i) Put(c);
    }
    void PutNarrow(const char* text, size_t length) {
        // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would be
        // extended to 0xFFE9.
        for (size_t i = 0; i < length; ++i) Put(static_cast<unsigned char>(text[i]));
    }
    void PutWide(const QWchar* text, size_t length) {
        for (size_t i = 0; i < length; ++i) Put(text[i]);
    }
    int Finish() {
        // The terminator follows the text or takes the last place. With size 4, "abcdef" is stored
        // as "abc" and the result is 6.
        if (m_out != nullptr && m_size > 0) m_out[m_count < m_size ? m_count : m_size - 1] = 0;
        return m_count > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(m_count);
    }

private:
    QWchar* m_out;
    size_t m_size;
    size_t m_count = 0;
};

// One parsed conversion: "%" flags width .precision length letter.
struct SConversion {
    // At most five flags are kept, and the zero fill terminates them. Width and precision are -1
    // when absent, since a precision of 0 has a meaning of its own.
    char flags[8] = {};
    int flagCount = 0;
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    char length[3] = {};
    QWchar letter = 0;
};

int ReadNumber(const QWchar*& f) {
    long n = 0;
    while (*f >= u'0' && *f <= u'9') {
        // Once past the cap, digits are skipped without being added, so n cannot overflow: "99999"
        // stops at 9999 and gives 1024. No digits give 0, as in "%.f".
        if (n <= kMaxFieldWidth) n = n * 10 + (*f - u'0');
        ++f;
    }
    return n > kMaxFieldWidth ? kMaxFieldWidth : static_cast<int>(n);
}

int ClampField(int v) { return v > kMaxFieldWidth ? kMaxFieldWidth : v; }

// Parses the conversion after its "%"; the "*" fields take their int arguments here, in
// the order printf takes them. Returns false when the format ends inside the conversion.
bool ParseConversion(const QWchar*& f, SConversion& c, va_list& args) {
    while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0') {
        if (*f == u'-') c.leftAlign = true;
        if (c.flagCount < 5) c.flags[c.flagCount++] = static_cast<char>(*f);
        ++f;
    }
    if (*f == u'*') {
        ++f;
        int w = va_arg(args, int);
        if (w < 0) {  // a negative width argument means left alignment
            c.leftAlign = true;
            if (c.flagCount < 5) c.flags[c.flagCount++] = '-';
            // INT32_MIN has no positive counterpart in an int, so it is replaced before the clamp.
            w = w == INT32_MIN ? INT32_MAX : -w;
        }
        c.width = ClampField(w);
    } else if (*f >= u'0' && *f <= u'9') {
        c.width = ReadNumber(f);
    }
    if (*f == u'.') {
        ++f;
        if (*f == u'*') {
            ++f;
            const int p = va_arg(args, int);
            // A negative precision argument counts as no precision.
            c.precision = p < 0 ? -1 : ClampField(p);
        } else {
            c.precision = ReadNumber(f);
        }
    }
    int n = 0;
    while ((*f == u'h' || *f == u'l' || *f == u'L' || *f == u'q' || *f == u'j' || *f == u'z' || *f == u't') && n < 2) {
        // "q" is stored as "L", which the integer fetches read as long long.
        c.length[n++] = static_cast<char>(*f == u'q' ? u'L' : *f);
        ++f;
    }
    // f is left on the terminating zero, so the caller neither skips it nor reads beyond it.
    if (*f == 0) return false;
    c.letter = *f++;
    return true;
}

// Narrow printf format for one conversion, with the given length letters and letter.
void BuildConversionFormat(const SConversion& c, const char* length, char letter, char* conv, size_t size) {
    char width[16] = "";
    char precision[16] = "";
    if (c.width >= 0) snprintf(width, sizeof width, "%d", c.width);
    if (c.precision >= 0) snprintf(precision, sizeof precision, ".%d", c.precision);
    // "%-8.3hd" becomes "%-8.3lld" when called with "ll". The longest result, with five flags and
    // both numbers at 1024, is 18 characters and a terminator.
    snprintf(conv, size, "%%%s%s%s%s%c", c.flags, width, precision, length, letter);
}

bool Is(const SConversion& c, const char* length) { return strcmp(c.length, length) == 0; }

// Takes the argument in the type its length letters name and widens it to long long, matching the
// "ll" in the rebuilt format. Variadic char and short arrive as int, so they are read as int and
// then narrowed: 300 with "hh" gives 44.
long long FetchSigned(const SConversion& c, va_list& args) {
    if (Is(c, "hh")) return static_cast<signed char>(va_arg(args, int));
    if (Is(c, "h")) return static_cast<short>(va_arg(args, int));
    if (Is(c, "l")) return va_arg(args, long);
    if (Is(c, "ll") || Is(c, "L")) return va_arg(args, long long);
    if (Is(c, "j")) return va_arg(args, intmax_t);
    if (Is(c, "z") || Is(c, "t")) return va_arg(args, ptrdiff_t);
    return va_arg(args, int);
}

unsigned long long FetchUnsigned(const SConversion& c, va_list& args) {
    if (Is(c, "hh")) return static_cast<unsigned char>(va_arg(args, unsigned int));
    // Narrowing drops the sign extension of the promoted value: -1 with "%hx" prints ffff.
    if (Is(c, "h")) return static_cast<unsigned short>(va_arg(args, unsigned int));
    if (Is(c, "l")) return va_arg(args, unsigned long);
    if (Is(c, "ll") || Is(c, "L")) return va_arg(args, unsigned long long);
    if (Is(c, "j")) return va_arg(args, uintmax_t);
    if (Is(c, "z") || Is(c, "t")) return va_arg(args, size_t);
    return va_arg(args, unsigned int);
}

// Writes text padded to the conversion's width with spaces.
void PutPadded(CWideSink& sink, const SConversion& c, const QWchar* text, size_t length) {
    const int pad = c.width > static_cast<int>(length) ? c.width - static_cast<int>(length) : 0;
    if (!c.leftAlign) sink.PutRepeated(u' ', pad);
    sink.PutWide(text, length);
    if (c.leftAlign) sink.PutRepeated(u' ', pad);
}

void PutConversion(CWideSink& sink, const SConversion& c, const QWchar* start, const QWchar* end,
                   va_list& args) {
    char conv[48];
    char text[kConversionText];
    int n = -1;
    switch (c.letter) {
    case u's': {
        static const QWchar kNull[] = u"(null)";
        const QWchar* s = va_arg(args, const QWchar*);
        if (s == nullptr) s = kNull;
        // Precision limits the characters taken: "%.3s" of "abcdef" gives "abc".
        size_t length = 0;
        while (s[length] != 0 && (c.precision < 0 || length < static_cast<size_t>(c.precision))) ++length;
        PutPadded(sink, c, s, length);
        return;
    }
    case u'c': {
        const QWchar ch = static_cast<QWchar>(va_arg(args, int));
        // The length is given as 1, so a zero character is also written and counted.
        PutPadded(sink, c, &ch, 1);
        return;
    }
    case u'd':
    case u'i':
        BuildConversionFormat(c, "ll", static_cast<char>(c.letter), conv, sizeof conv);
        n = snprintf(text, sizeof text, conv, FetchSigned(c, args));
        break;
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        BuildConversionFormat(c, "ll", static_cast<char>(c.letter), conv, sizeof conv);
        n = snprintf(text, sizeof text, conv, FetchUnsigned(c, args));
        break;
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        // A variadic float arrives as double, so "%f" and "%lf" both read a double; just "L" reads
        // a long double.
        if (Is(c, "L")) {
            BuildConversionFormat(c, "L", static_cast<char>(c.letter), conv, sizeof conv);
            n = snprintf(text, sizeof text, conv, va_arg(args, long double));
        } else {
            BuildConversionFormat(c, "", static_cast<char>(c.letter), conv, sizeof conv);
            n = snprintf(text, sizeof text, conv, va_arg(args, double));
        }
        break;
    case u'p':
        BuildConversionFormat(c, "", 'p', conv, sizeof conv);
        n = snprintf(text, sizeof text, conv, va_arg(args, void*));
        break;
    case u'n':
        // Writing through a pointer taken from the arguments is how a stray format turns
        // into a memory write; the game never asks for it.
        (void)va_arg(args, void*);
        // The argument has been taken, so the conversions after this one still read their own.
        NOX::CLog::OnConsole("QWswprintf: %%n is not supported\n");
        return;
    // start is at the "%" and end just past the letter, so "%5y" comes out unchanged. No value
    // argument is taken for it.
    default:
        // Not a conversion: the text stands as written.
        sink.PutWide(start, static_cast<size_t>(end - start));
        return;
    }
    if (n < 0) return;
    // snprintf answers the full length even when it had to cut, so no more than the 2399
    // characters really in the buffer are widened.
    sink.PutNarrow(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

}  // namespace

int QW_vsnwprintf(QWchar* out, size_t size, const QWchar* format, va_list args) {
    CWideSink sink(out, size);
    // Parsing works on a copy, which leaves the caller's list unread. A local va_list can also be
    // passed by reference where the type is an array and the parameter has become a pointer.
    va_list ap;
    va_copy(ap, args);
    const QWchar* f = format;
    while (*f != 0) {
        if (*f != u'%') {
            sink.Put(*f++);
            continue;
        }
        // Matches only two adjacent percent signs; "%5%" goes through the parser and stands as
        // written.
        if (f[1] == u'%') {
            sink.Put(u'%');
            f += 2;
            continue;
        }
        const QWchar* start = f++;
        SConversion c;
        if (!ParseConversion(f, c, ap)) {
            // The format ends inside a conversion: its text stands as written.
            sink.PutWide(start, static_cast<size_t>(f - start));
            break;
        }
        PutConversion(sink, c, start, f, ap);
    }
    va_end(ap);
    return sink.Finish();
}

int QW_vswprintf(QWchar* out, const QWchar* format, va_list args) {
    // With SIZE_MAX the sink does not cut, so out must have room for the whole text and its
    // terminator.
    return QW_vsnwprintf(out, SIZE_MAX, format, args);
}

int QWswprintf(QWchar* out, const QWchar* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = QW_vsnwprintf(out, SIZE_MAX, format, args);
    va_end(args);
    return n;
}

// size counts QWchar elements, not bytes. A result of size or more means the text was cut.
int QWsnwprintf(QWchar* out, size_t size, const QWchar* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = QW_vsnwprintf(out, size, format, args);
    va_end(args);
    return n;
}
