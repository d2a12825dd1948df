// The text readers of the game file object: characters, lines, runs of a character set,
// words and numbers, each in a narrow form over bytes and a wide form over 16-bit units
// stored least significant byte first. The two forms share one implementation,
// parametrised on the unit.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "GenericLib/QWString.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"

namespace {

// Fixed stack buffers of the number readers, in characters.
const int kNumberBuffer = 128;

// Supplies TTextReader with all that depends on the unit: its size for stepping back, its
// character sets and its conversions. SWide offers the same names, and a member the template uses
// must exist in both.
struct SNarrow {
    typedef char Char;
    static constexpr int kUnit = 1;
    static constexpr const char* kWhite = " \r\n\t";
    static constexpr const char* kBreaks = "\r\n\t";
    static constexpr const char* kDigits = "0123456789";
    static constexpr const char* kHexDigits = "0123456789ABCDEFabcdef";

    static bool ReadUnit(CEnFile& file, int* c) {
        // Unsigned, so bytes from 0x80 up stay positive and 0xFF arrives as 255, distinct from the
        // -1 that marks the end of the file.
        unsigned char byte;
        if (file.Read(&byte, 1, 1) != 1) return false;
        *c = byte;
        return true;
    }
    // Since zero counts as a member, an accepting run passes over zero bytes and a rejecting run
    // stops at one.
    static bool InSet(const char* set, int c) { return c == 0 || std::strchr(set, c) != nullptr; }

    // Decimal with an optional sign; false (value untouched) without digits.
    static bool ToInt(const char* text, int* value) {
        char* end = nullptr;
        // Parsing in 64 bits keeps values above the int range whole for the reduction below:
        // "4294967295" becomes -1.
        const long long v = std::strtoll(text, &end, 10);
        if (end == text) return false;
        // Like scanf into an int: the value is taken modulo 2^32.
        *value = static_cast<int>(static_cast<unsigned int>(v));
        return true;
    }
    static bool ToHex(const char* text, int* value) {
        char* end = nullptr;
        // The text starts after the "0x", which ReadHex has already consumed. "FFFFFFFF" becomes
        // -1.
        const unsigned long long v = std::strtoull(text, &end, 16);
        if (end == text) return false;
        *value = static_cast<int>(static_cast<unsigned int>(v));
        return true;
    }
    static double ToDouble(const char* text) { return std::strtod(text, nullptr); }
};

struct SWide {
    typedef QWchar Char;
    static constexpr int kUnit = 2;
    static constexpr const QWchar* kWhite = u" \r\n\t";
    static constexpr const QWchar* kBreaks = u"\r\n\t";
    static constexpr const QWchar* kDigits = u"0123456789";
    static constexpr const QWchar* kHexDigits = u"0123456789ABCDEFabcdef";

    static bool ReadUnit(CEnFile& file, int* c) {
        unsigned char bytes[2];
        // Asks for one element of two bytes, so a single byte left at the end makes no unit and
        // reads as the end of the file.
        if (file.Read(bytes, 2, 1) != 1) return false;
        *c = Host::LoadLE16(bytes);
        return true;
    }
    static bool InSet(const QWchar* set, int c) { return QWwcschr(set, static_cast<QWchar>(c)) != nullptr; }
    static bool ToInt(const QWchar* text, int* value) { return QWscanInt(text, value) == 1; }
    static bool ToHex(const QWchar* text, int* value) { return QWscanHex(text, value) == 1; }
    static double ToDouble(const QWchar* text) { return QWwcstod(text, nullptr); }
};

// A double beyond the float range becomes an infinity (a plain conversion would be
// undefined there).
float ToFloat(double value) {
    // Enough digits reach this from the number readers: a 1 followed by 39 zeros fits a double but
    // passes FLT_MAX.
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

// A '.' is not a start, so ".5" reads as 0 and the '.' stays in the file.
bool IsNumberStart(int c) { return c == '-' || c == '+' || (c >= '0' && c <= '9'); }

// Holds nothing but the file reference. There is no lookahead between calls: whatever is read too
// far is returned by seeking back, so the file position is the whole state and a reader can be
// made anew for each call. Take and GiveBack are the base, and ReadText does the collecting and
// skipping for words and numbers.
template <class T>
class TTextReader {
public:
    typedef typename T::Char Char;

    explicit TTextReader(CEnFile& file) : m_file(file) {}

    // One character, or -1 at the end of the file; *units receives the units it used.
    int Take(int* units) {
        int c;
        if (!T::ReadUnit(m_file, &c)) return -1;
        *units = 1;
        if (c == '\r' && m_file.IsTextFile()) {
            int next;
            if (T::ReadUnit(m_file, &next)) {
                if (next == '\n') {
                    *units = 2;
                    return '\n';
                }
                // The unit after a lone carriage return belongs to the next call. When the return
                // was the last unit, nothing more was read and no step back is due.
                m_file.Seek(-T::kUnit, 1);
            }
        }
        return c;
    }
    int Take() {
        int units;
        return Take(&units);
    }
    // Needs the units that the last Take reported. A folded carriage return and line feed are two
    // units, four bytes in the wide form; stepping back only one would leave the position between
    // them.
    void GiveBack(int units) { m_file.Seek(-units * T::kUnit, 1); }

    Char* GetString(Char* buffer, int count) {
        if (!buffer || count <= 0) return nullptr;
        int stored = 0;
        bool afterReturn = false;
        while (stored < count - 1) {
            const int c = Take();
            if (c < 0) break;
            buffer[stored++] = static_cast<Char>(c);
            // The character after a carriage return is stored before the line ends, whatever it
            // is. In binary mode "ab\r\ncd" gives "ab\r\n"; a lone return in "a\rbc" gives "a\rb"
            // and leaves "c" for the next call.
            if (afterReturn || c == '\n') break;
            afterReturn = c == '\r';
        }
        buffer[stored] = 0;
        // With count 1 the loop never runs, so null does not prove that the end of the file was
        // reached.
        return stored ? buffer : nullptr;
    }

    int ReadText(Char* buffer, int count, const Char* set, bool accept, bool unlimited) {
        // A null set acts as the empty one, which still contains the character 0.
        static const Char kEmpty[1] = {0};
        if (!set) set = kEmpty;
        // Without a limit the run is still read to its end, but only what the buffer
        // holds is stored: a caller's count is the size of its buffer.
        const bool limited = !unlimited && count >= 1;
        // Count 1 leaves no room but keeps the limit, so nothing is consumed. Count 0 or less
        // lifts the limit, so the entire run is consumed and nothing stored.
        const int room = count >= 1 ? count - 1 : 0;
        int stored = 0;
        int passed = 0;
        // The limit counts characters passed, not stored, so it also holds for a null buffer:
        // count 5 passes at most 4.
        while (!limited || passed < room) {
            int units;
            const int c = Take(&units);
            if (c < 0) break;
            // Tested before storing, so the character that ends the run never reaches the buffer
            // and the next reader sees it again.
            if (T::InSet(set, c) != accept) {
                GiveBack(units);
                break;
            }
            if (buffer && stored < room) buffer[stored++] = static_cast<Char>(c);
            ++passed;
        }
        if (buffer && count >= 1) buffer[stored] = 0;
        return buffer ? stored : passed;
    }

    // The count of -1 lifts the limit, although unlimited is false, and the null buffer makes
    // ReadText answer the characters passed.
    int SkipText(const Char* set, bool accept) { return ReadText(nullptr, -1, set, accept, false); }

    bool ReadString(Char* buffer, int count) {
        SkipText(T::kWhite, true);
        // A word longer than the buffer is split, not cut: with count 4, "abcdef" gives "abc" and
        // the next call gives "def".
        return ReadText(buffer, count, T::kWhite, false, false) > 0;
    }

    // Skips white space and reads an optional sign and decimal digits into buffer.
    // 0: end of file; 1: the first character cannot start a number (given back);
    // 2: buffer holds the text, *length its characters.
    int ReadDecimalText(Char (&buffer)[kNumberBuffer], int* length) {
        SkipText(T::kWhite, true);
        int units;
        const int c = Take(&units);
        if (c < 0) return 0;
        if (!IsNumberStart(c)) {
            GiveBack(units);
            return 1;
        }
        // The sign or first digit takes slot 0. ReadText gets the other 127 slots, for up to 126
        // further digits and the terminator; digits beyond that stay in the file.
        buffer[0] = static_cast<Char>(c);
        *length = 1 + ReadText(buffer + 1, kNumberBuffer - 1, T::kDigits, true, false);
        return 2;
    }

    int ReadInt(int* out) {
        Char buffer[kNumberBuffer];
        int length = 0;
        const int state = ReadDecimalText(buffer, &length);
        if (state == 0) return 0;
        if (state == 1) {
            if (out) *out = 0;
            return 1;
        }
        int value;
        // value has no content until ToInt succeeds, so the conversion must come first in the
        // condition. After a lone sign the call still answers 1.
        if (T::ToInt(buffer, &value) && out) *out = value;
        return 1;
    }

    int ReadHex(int* out) {
        SkipText(T::kWhite, true);
        int units;
        int c = Take(&units);
        if (c < 0) return 0;
        // Cleared before the prefix is known, so each later exit without digits leaves 0. At the
        // end of the file the target has not been touched.
        if (out) *out = 0;
        // For "1F" the '1' is given back, so calling again reads the same character; the caller
        // has to move past it.
        if (c != '0') {
            GiveBack(units);
            return 1;
        }
        c = Take(&units);
        if (c < 0) return 1;
        // "0x1F" gives 31. "0x" without a digit after it is consumed and leaves 0, while "0g"
        // consumes the '0' and gives back the 'g'.
        if (c == 'x' || c == 'X') {
            Char buffer[kNumberBuffer];
            int value;
            if (ReadText(buffer, kNumberBuffer, T::kHexDigits, true, false) > 0 && T::ToHex(buffer, &value) && out) {
                *out = value;
            }
        } else {
            GiveBack(units);
        }
        return 1;
    }

    // 0 at the end of the file, else 1 with *value set.
    int ReadDouble(double* value) {
        Char buffer[kNumberBuffer];
        int length = 0;
        const int state = ReadDecimalText(buffer, &length);
        if (state == 0) return 0;
        if (state == 1) {
            *value = 0.0;
            return 1;
        }
        int units;
        const int c = Take(&units);
        // The '.' is taken only if a slot remains for the terminator after it; otherwise it is
        // given back like other characters. "3.25abc" collects "3", "." and "25" and leaves "abc";
        // "1e5" reads as 1 and leaves "e5".
        if (c == '.' && length < kNumberBuffer - 1) {
            buffer[length++] = '.';
            length += ReadText(buffer + length, kNumberBuffer - length, T::kDigits, true, false);
        } else if (c >= 0) {
            GiveBack(units);
        }
        buffer[length] = 0;
        *value = T::ToDouble(buffer);
        return 1;
    }

    bool ReadChar(Char* out) {
        // A space is not among the breaks, so it is returned as a character, unlike in ReadString.
        SkipText(T::kBreaks, true);
        int units;
        const int c = Take(&units);
        if (c < 0) return false;
        if (out) *out = static_cast<Char>(c);
        return units == 1;
    }

private:
    CEnFile& m_file;
};

typedef TTextReader<SNarrow> CNarrowReader;
typedef TTextReader<SWide> CWideReader;

}  // namespace

// From here on each method makes a temporary reader of its width and forwards to it.
int CEnFile::GetChar() { return CNarrowReader(*this).Take(); }
int CEnFile::GetCharT() { return CWideReader(*this).Take(); }

char* CEnFile::GetString(char* buffer, int count) { return CNarrowReader(*this).GetString(buffer, count); }
QWchar* CEnFile::GetStringT(QWchar* buffer, int count) { return CWideReader(*this).GetString(buffer, count); }

int CEnFile::ReadText(char* buffer, int count, const char* set, bool accept, bool unlimited) {
    return CNarrowReader(*this).ReadText(buffer, count, set, accept, unlimited);
}
int CEnFile::ReadTextT(QWchar* buffer, int count, const QWchar* set, bool accept, bool unlimited) {
    return CWideReader(*this).ReadText(buffer, count, set, accept, unlimited);
}

int CEnFile::SkipText(const char* set, bool accept) { return CNarrowReader(*this).SkipText(set, accept); }
int CEnFile::SkipTextT(const QWchar* set, bool accept) { return CWideReader(*this).SkipText(set, accept); }

bool CEnFile::ReadString(char* buffer, int count) { return CNarrowReader(*this).ReadString(buffer, count); }
bool CEnFile::ReadStringT(QWchar* buffer, int count) { return CWideReader(*this).ReadString(buffer, count); }

int CEnFile::ReadInt(int* out) { return CNarrowReader(*this).ReadInt(out); }
int CEnFile::ReadIntT(int* out) { return CWideReader(*this).ReadInt(out); }
int CEnFile::ReadHex(int* out) { return CNarrowReader(*this).ReadHex(out); }
int CEnFile::ReadHexT(int* out) { return CWideReader(*this).ReadHex(out); }

int CEnFile::ReadDouble(double* out) {
    double value;
    const int result = CNarrowReader(*this).ReadDouble(&value);
    // Going through a local value leaves the target alone at the end of the file and lets a null
    // out still consume the number.
    if (result && out) *out = value;
    return result;
}
int CEnFile::ReadDoubleT(double* out) {
    double value;
    const int result = CWideReader(*this).ReadDouble(&value);
    if (result && out) *out = value;
    return result;
}
int CEnFile::ReadFloat(float* out) {
    double value;
    const int result = CNarrowReader(*this).ReadDouble(&value);
    // The float forms parse as double and narrow only here, through ToFloat.
    if (result && out) *out = ToFloat(value);
    return result;
}
int CEnFile::ReadFloatT(float* out) {
    double value;
    const int result = CWideReader(*this).ReadDouble(&value);
    if (result && out) *out = ToFloat(value);
    return result;
}

bool CEnFile::ReadChar(char* out) { return CNarrowReader(*this).ReadChar(out); }
bool CEnFile::ReadCharT(QWchar* out) { return CWideReader(*this).ReadChar(out); }
