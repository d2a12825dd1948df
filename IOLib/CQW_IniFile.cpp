/*
 * Read turns a text file into one block of trimmed, non-empty lines without comments, and the
 * getters search that block on each call. A lookup finds the section's header line, walks the
 * lines after it for the key, copies the trimmed value into a local buffer and converts it there.
 * The last header found is kept as a pointer into the block, so Clear drops both together. The
 * getters with a default try the plain getter first and store the default when it fails.
 */
#include "IOLib/CQW_IniFile.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "GenericLib/PathUtils.h"
#include "IOLib/CEnFile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Compares at most n characters and stops at a shared terminator. The casts are needed because
// tolower is undefined for the negative values a plain char may hold.
int CompareNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x - y;
        if (x == 0) return 0;
    }
    return 0;
}

bool EqualNoCase(const char* a, const char* b) { return CompareNoCase(a, b, static_cast<size_t>(-1)) == 0; }

// Cuts longer text to size - 1 characters and terminates it. A null destination is ignored, which
// is what lets FindItem run without a value buffer.
void CopyBounded(char* destination, int size, const char* source) {
    if (!destination || size <= 0) return;
    const size_t length = strnlen(source, static_cast<size_t>(size) - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

// A section header that ends the section before it: more than two characters, '['
// first and ']' last.
bool IsSectionEnd(const char* line) {
    // The minimum length makes "[]" an ordinary line that does not end a section.
    const size_t length = std::strlen(line);
    return length > 2 && line[0] == '[' && line[length - 1] == ']';
}

// Decimal with the console's 32-bit long: out-of-range values saturate.
int ToInt(const char* text, const char** end) {
    char* stop = nullptr;
    // The wider type keeps the range checks exact: "3000000000" is read in full and then becomes
    // 2147483647. Text without a number gives 0 and leaves stop at the start of the text, which
    // ReadNumbers takes as its sign to end.
    const long long v = std::strtoll(text, &stop, 10);
    if (end) *end = stop;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// strtoul in base 10 with a 32-bit unsigned long: a '-' negates modulo 2^32, and a
// magnitude beyond 32 bits gives the largest value.
unsigned int ToUInt(const char* text) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    // The sign is taken off by hand so that the range check sees the bare magnitude: "-1" gives 0u
    // - 1 = 4294967295, and "-5000000000" is beyond 32 bits and gives 4294967295 too.
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Asking for a digit here also keeps strtoull from accepting a second sign, so "--5" gives 0.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise turn a good number into UINT_MAX.
    errno = 0;
    const unsigned long long magnitude = std::strtoull(p, nullptr, 10);
    if (errno == ERANGE || magnitude > UINT_MAX) return UINT_MAX;
    const unsigned int m = static_cast<unsigned int>(magnitude);
    return negative ? 0u - m : m;
}

// One float the way atof reads it: a double, then narrowed to float.
float ToFloat(const char* text, const char** end) {
    char* stop = nullptr;
    const double v = std::strtod(text, &stop);
    if (end) *end = stop;
    // Beyond the float range a plain conversion is undefined: saturate to infinity.
    if (v > FLT_MAX) return HUGE_VALF;
    if (v < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(v);
}

// One float the way a "%f" scan reads it: converted straight to single precision, so a
// decimal near the middle of two floats is not rounded twice (first to double).
float ScanFloat(const char* text, const char** end) {
    char* stop = nullptr;
    const float v = std::strtof(text, &stop);
    if (end) *end = stop;
    return v;
}

// Numbers separated by white space: each is converted where it starts, and the next is
// looked for after the following white space (so "1,2" holds one number). Answers how
// many were read.
template <class T, class Convert>
int ReadNumbers(const char* value, T* values, int n, Convert convert) {
    // In "1 2,5 x 7" this stores 1 and 2: the ",5" is skipped with the rest of its word, and "x"
    // converts nothing, which ends the reading with a count of 2.
    const char* p = value;
    for (int i = 0; i < n; ++i) {
        while (IsBlank(*p)) ++p;
        if (!*p) return i;
        const char* end = p;
        const T number = convert(p, &end);
        if (end == p) return i;
        values[i] = number;
        while (*p && !IsBlank(*p)) ++p;
    }
    return n > 0 ? n : 0;
}

}  // namespace

CQW_IniFile::CQW_IniFile() : m_pText(nullptr), m_iSize(0), m_pLastSection(nullptr) {}

CQW_IniFile::~CQW_IniFile() { Clear(); }

void CQW_IniFile::Clear() {
    NOX::NOX_SAFE_DELETE_A(m_pText);
    m_iSize = 0;
    m_pLastSection = nullptr;
}

bool CQW_IniFile::Read(const char* name) {
    Clear();
    if (!name) return false;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return false;
    if (!file->Open(name, "rt", CEnFile::eAP_Default, false)) {
        file->Release();
        return false;
    }
    const int size = file->GetSize();
    // Every kept line holds at least one character of the file and one terminator, so
    // twice the file's size (plus the end mark) holds any file, also one whose long
    // lines are split or whose lines end in a lone carriage return.
    if (size <= 0 || size > (INT_MAX - 4) / 2) {
        file->Release();
        return false;
    }
    // The size limit above keeps this sum within an int. A 10-byte file gets 24 bytes: 10
    // characters with 10 terminators take at most 20, which leaves room for the end mark.
    const int capacity = 2 * size + 4;
    m_pText = NOX::NoxNewA<char>(static_cast<unsigned long>(capacity), "", 0, "", 0);
    if (!m_pText) {
        NOX::CLog::OnConsole("CQW_IniFile: no memory for %s\n", name);
        file->Release();
        return false;
    }
    m_iSize = size;

    int used = 0;
    char line[kLineSize];
    while (file->GetString(line, kLineSize)) {
        if (std::strlen(line) >= 2) {
            char* comment = std::strstr(line, "//");
            if (comment) *comment = '\0';
        }
        // Trimming after the comment is cut also removes the blanks before it: "Laps = 3  // x" is
        // kept as "Laps = 3". Lines left empty must be skipped, because an empty string in the
        // block would read as its end.
        const int length = TrimString(line);
        if (length <= 0) continue;
        if (used + length + 1 >= capacity) break;  // cannot happen: see the capacity
        std::memcpy(m_pText + used, line, static_cast<size_t>(length) + 1);
        used += length + 1;
    }
    // This empty string right after the last terminator stops the line walks. A file of nothing
    // but comments leaves just this mark, and Read still succeeds.
    m_pText[used] = '\0';
    file->Release();
    return true;
}

const char* CQW_IniFile::FindSection(const char* section) {
    if (!m_pText || !section) return nullptr;
    // The name is compared with its brackets, against whole lines. One of more than 1021
    // characters does not fit the buffer and is reported as not found instead of being compared in
    // cut form.
    char header[kValueSize];
    const int n = std::snprintf(header, sizeof header, "[%s]", section);
    if (n < 0 || n >= static_cast<int>(sizeof header)) return nullptr;
    if (m_pLastSection && EqualNoCase(m_pLastSection, header)) return m_pLastSection;
    // Steps over a line and its terminator at a time. Of two sections with the same name the first
    // is found, so the getters do not see the keys of the second.
    for (const char* line = m_pText; *line; line += std::strlen(line) + 1) {
        if (EqualNoCase(line, header)) {
            m_pLastSection = line;
            return line;
        }
    }
    m_pLastSection = nullptr;
    return nullptr;
}

const char* CQW_IniFile::FindItem(const char* start, const char* key, char* value) const {
    if (!m_pText || !start || !key) return nullptr;
    const size_t k = std::strlen(key);
    for (const char* line = start; *line; line += std::strlen(line) + 1) {
        if (IsSectionEnd(line)) return nullptr;
        char copy[kValueSize];
        // Trimming changes the text in place, so it is done on a copy and the stored line stays
        // whole for later lookups.
        CopyBounded(copy, sizeof copy, line);
        if (std::strlen(copy) < k || CompareNoCase(copy, key, k) != 0) continue;
        // A matching prefix is not yet a matching key. Searching "Laps = 3" for "Lap" leaves "s =
        // 3", which is neither empty nor starts with '=', so the walk goes on; searching for
        // "Laps" leaves "= 3" after trimming, and the value is "3".
        char* rest = copy + k;
        TrimString(rest);
        if (!*rest) {
            if (value) value[0] = '\0';
            return line;
        }
        if (*rest == '=') {
            TrimString(rest + 1);
            CopyBounded(value, kValueSize, rest + 1);
            return line;
        }
    }
    return nullptr;
}

bool CQW_IniFile::FindValue(const char* section, const char* key, char* value) {
    const char* header = FindSection(section);
    if (!header) return false;
    // FindItem stops at a section line, so the search has to begin one line past the header.
    return FindItem(header + std::strlen(header) + 1, key, value) != nullptr;
}

bool CQW_IniFile::FindNonEmptyValue(const char* section, const char* key, char* value) {
    return FindValue(section, key, value) && value[0] != '\0';
}

// ---- typed getters ----------------------------------------------------------------------

bool CQW_IniFile::GetString(const char* section, const char* key, char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    char value[kValueSize];
    if (!FindValue(section, key, value)) return false;
    CopyBounded(buffer, size, value);
    return true;
}

bool CQW_IniFile::GetBool(const char* section, const char* key, bool& result) {
    char value[kValueSize];
    if (!FindNonEmptyValue(section, key, value)) return false;
    // Just "false" in any letter case and exactly "0" are false; "no", "off" and "00" count as
    // true.
    result = !(EqualNoCase(value, "false") || std::strcmp(value, "0") == 0);
    return true;
}

bool CQW_IniFile::GetInt(const char* section, const char* key, int& result) {
    char value[kValueSize];
    if (!FindNonEmptyValue(section, key, value)) return false;
    // Text that is no number still counts as found: "abc" stores 0 and returns true, so the
    // variant with a default does not use its default.
    result = ToInt(value, nullptr);
    return true;
}

bool CQW_IniFile::GetUInt(const char* section, const char* key, unsigned int& result) {
    char value[kValueSize];
    if (!FindNonEmptyValue(section, key, value)) return false;
    result = ToUInt(value);
    return true;
}

bool CQW_IniFile::GetFloat(const char* section, const char* key, float& result) {
    char value[kValueSize];
    if (!FindNonEmptyValue(section, key, value)) return false;
    result = ToFloat(value, nullptr);
    return true;
}

bool CQW_IniFile::GetFloatColor(const char* section, const char* key, float* rgba) {
    char value[kValueSize];
    if (!rgba || !FindNonEmptyValue(section, key, value)) return false;
    // Like scanf with "%f %f %f %f": each number starts right where the last one ended
    // (after any white space).
    const char* p = value;
    // Unlike ReadNumbers, this does not skip to the next blank: "1-2" gives 1 and -2 here but just
    // 1 there. The first text that converts nothing, such as a comma, ends the loop.
    for (int i = 0; i < 4; ++i) {
        const char* end = p;
        const float component = ScanFloat(p, &end);
        if (end == p) break;
        rgba[i] = component;
        p = end;
    }
    return true;
}

bool CQW_IniFile::GetIntVector(const char* section, const char* key, int* values, int n) {
    char value[kValueSize];
    if (!values || !FindNonEmptyValue(section, key, value)) return false;
    ReadNumbers(value, values, n, ToInt);
    return true;
}

bool CQW_IniFile::GetFloatVector(const char* section, const char* key, float* values, int n) {
    char value[kValueSize];
    if (!values || !FindNonEmptyValue(section, key, value)) return false;
    ReadNumbers(value, values, n, ScanFloat);
    return true;
}

// ---- getters with a default -------------------------------------------------------------

bool CQW_IniFile::GetString(const char* section, const char* key, char* buffer, int size, const char* defaultValue) {
    // A key with an empty value counts as found here, so it gives an empty string and not the
    // default.
    if (GetString(section, key, buffer, size)) return true;
    if (defaultValue) CopyBounded(buffer, size, defaultValue);
    return false;
}

bool CQW_IniFile::GetInt(const char* section, const char* key, int& value, int defaultValue) {
    if (GetInt(section, key, value)) return true;
    value = defaultValue;
    return false;
}

bool CQW_IniFile::GetUInt(const char* section, const char* key, unsigned int& value, unsigned int defaultValue) {
    if (GetUInt(section, key, value)) return true;
    value = defaultValue;
    return false;
}

bool CQW_IniFile::GetFloat(const char* section, const char* key, float& value, float defaultValue) {
    if (GetFloat(section, key, value)) return true;
    value = defaultValue;
    return false;
}

bool CQW_IniFile::GetBool(const char* section, const char* key, bool& value, bool defaultValue) {
    if (GetBool(section, key, value)) return true;
    value = defaultValue;
    return false;
}

bool CQW_IniFile::GetFloatVector(const char* section, const char* key, float* values, int n,
                                 const float* defaultValue) {
    // A value with fewer than n numbers is a success, so the default is not mixed in and the
    // remaining elements stay as the caller left them.
    if (GetFloatVector(section, key, values, n)) return true;
    if (values && defaultValue && n > 0) std::memcpy(values, defaultValue, static_cast<size_t>(n) * sizeof(float));
    return false;
}

bool CQW_IniFile::GetVector(const char* section, const char* key, NOX::GVector3& value,
                            const NOX::GVector3& defaultValue) {
    // The defaults go in first because GetFloatVector leaves missing components alone: "5" with
    // the default (1, 2, 3) gives (5, 2, 3).
    float v[3] = {defaultValue.x, defaultValue.y, defaultValue.z};
    if (GetFloatVector(section, key, v, 3)) {
        value.Set(v[0], v[1], v[2]);
        return true;
    }
    value = defaultValue;
    return false;
}

bool CQW_IniFile::GetColor(const char* section, const char* key, NOX::GColor& value, const NOX::GColor& defaultValue) {
    int v[4] = {defaultValue.r, defaultValue.g, defaultValue.b, defaultValue.a};
    if (GetIntVector(section, key, v, 4)) {
        // The casts wrap and do not clamp: 300 becomes 44 and -1 becomes 255.
        value = NOX::GColor(static_cast<unsigned char>(v[0]), static_cast<unsigned char>(v[1]),
                            static_cast<unsigned char>(v[2]), static_cast<unsigned char>(v[3]));
        return true;
    }
    value = defaultValue;
    return false;
}

bool CQW_IniFile::GetVector(const char* section, const char* key, NOX::GVector2& value) {
    char text[kValueSize];
    if (!FindNonEmptyValue(section, key, text)) return false;
    float v[2];
    // The array starts without values, so the count decides what may be stored: "7" sets x and
    // leaves y as it was.
    const int read = ReadNumbers(text, v, 2, ScanFloat);
    if (read > 0) value.x = v[0];
    if (read > 1) value.y = v[1];
    return true;
}
