/*
 * Keeps text in a growable array whose last element is the terminating zero, so the length is the
 * array size minus one. An array with no elements also counts as an empty string, and Length and
 * c_str hide the difference from the other methods. Editing methods must restore the zero before
 * they return. Formatting goes through one static buffer shared by all strings and guarded by a
 * mutex.
 */
#include "Core/GString.h"

#include <cstdio>
#include <cstring>

#include "Core/GArchive.h"

namespace NOX {

// The early priority readies the mutex before statics of default priority, whose constructors may
// format strings. Equal priorities in one file run in order of definition, so the mutex must stay
// above s_FormatMutexSetUp.
__attribute__((init_priority(101))) OSMutex s_sFormatVMutex;
char s_sFormatVString[1024];

namespace {
struct FormatMutexSetUp {
    FormatMutexSetUp() { OSInitMutex(&s_sFormatVMutex); }
};
__attribute__((init_priority(101))) FormatMutexSetUp s_FormatMutexSetUp;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

GString::GString() { m_Chars.push_back('\0'); }

GString::GString(const char* text) {
    if (text) {
        for (const char* p = text; *p; ++p) m_Chars.push_back(*p);
    }
    m_Chars.push_back('\0');
}

GString::GString(const GString& other) {
    unsigned long count = other.m_Chars.size();
    if (count == 0) return;
    m_Chars.resize(count);
    // The size test skips the copy when resize did not reach the wanted count.
    if (m_Chars.size() == count) std::memcpy(m_Chars.begin(), other.m_Chars.begin(), count);
}

// The unnamed bool only selects this overload. Exactly length characters are copied, zeros
// included, so text needs no terminator.
GString::GString(const char* text, unsigned long length, bool) {
    m_Chars.resize(length + 1);
    if (m_Chars.size() != length + 1) return;
    if (length) std::memcpy(m_Chars.begin(), text, length);
    m_Chars[length] = '\0';
}

GString::~GString() = default;  // the array frees its storage unless it lies in a locked image

GString& GString::operator=(const char* text) {
    m_Chars.clear();
    if (text) {
        for (const char* p = text; *p; ++p) {
            char c = *p;  // the text may be this string's own storage
            m_Chars.push_back(c);
        }
    }
    m_Chars.push_back('\0');
    return *this;
}

GString& GString::operator=(const GString& other) {
    // Without this test the clear below would drop the very characters to be copied.
    if (this == &other) return *this;
    unsigned long count = other.m_Chars.size();
    m_Chars.clear();
    m_Chars.resize(count);
    if (m_Chars.size() == count && count) std::memcpy(m_Chars.begin(), other.m_Chars.begin(), count);
    return *this;
}

int GString::Length() const {
    unsigned long count = m_Chars.size();
    return count ? static_cast<int>(count - 1) : 0;
}

const char* GString::c_str() const { return m_Chars.size() ? m_Chars.begin() : ""; }

bool GString::operator==(const GString& other) const {
    int length = Length();
    return length == other.Length() && std::memcmp(c_str(), other.c_str(), length) == 0;
}

bool GString::operator!=(const char* text) const {
    if (!text) text = "";
    unsigned long length = static_cast<unsigned long>(Length());
    return length != std::strlen(text) || std::memcmp(c_str(), text, length) != 0;
}

bool GString::operator<(const GString& other) const {
    // Length decides first, so "b" sorts before "aa". Equal lengths compare as signed characters,
    // which puts bytes from 0x80 up before ASCII. This is a consistent order for sorted
    // containers, not an alphabetical one.
    int length = Length();
    if (length != other.Length()) return length < other.Length();
    const char* a = c_str();
    const char* b = other.c_str();
    for (int i = 0; i < length; ++i) {
        signed char ca = static_cast<signed char>(a[i]);
        signed char cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca < cb;
    }
    return false;
}

int GString::Find(char c) const {
    // The scan includes the terminating zero, so searching "abc" for a zero character gives 3, not
    // -1.
    unsigned long count = m_Chars.size();
    for (unsigned long i = 0; i < count; ++i) {
        if (m_Chars[i] == c) return static_cast<int>(i);
    }
    return -1;
}

int GString::FindLast(char c) const {
    for (unsigned long i = m_Chars.size(); i-- > 0;) {
        if (m_Chars[i] == c) return static_cast<int>(i);
    }
    return -1;
}

int GString::Find(const GString& text) const {
    // Lower-cased copies make the search ignore ASCII case and leave both strings untouched: "bc"
    // is found in "ABC" at 1. An empty needle is found at 0.
    GString haystack(*this);
    GString needle(text);
    haystack.ToLowerCase();
    needle.ToLowerCase();
    const char* found = std::strstr(haystack.c_str(), needle.c_str());
    return found ? static_cast<int>(found - haystack.c_str()) : -1;
}

GString& GString::operator+=(const char& c) {
    char value = c;  // may be one of this string's own characters
    if (m_Chars.empty()) {
        m_Chars.push_back(value);
    } else {
        // The new character takes the place of the old zero, and a fresh zero follows: "ab" goes
        // from 3 elements to 4.
        m_Chars[m_Chars.size() - 1] = value;
    }
    m_Chars.push_back('\0');
    return *this;
}

// The text must not lie in this string, because the array changes while it is being read;
// operator+= copies first when a string is appended to itself.
void GString::AppendRange(const char* text, unsigned long length) {
    if (!m_Chars.empty()) m_Chars.resize(m_Chars.size() - 1);  // drop the zero
    for (unsigned long i = 0; i < length; ++i) m_Chars.push_back(text[i]);
    m_Chars.push_back('\0');
}

GString& GString::operator+=(const GString& other) {
    if (&other == this) {
        GString copy(other);
        AppendRange(copy.c_str(), static_cast<unsigned long>(copy.Length()));
    } else {
        AppendRange(other.c_str(), static_cast<unsigned long>(other.Length()));
    }
    return *this;
}

GString GString::operator+(const GString& other) const {
    GString result(*this);
    result += other;
    return result;
}

GString GString::Left(int n) const {
    if (n < 0) n = 0;
    if (n >= Length()) return GString(*this);
    return GString(c_str(), static_cast<unsigned long>(n), true);
}

GString GString::Right(int n) const {
    if (n < 0) n = 0;
    int length = Length();
    if (n >= length) return GString(*this);
    // For "abcdef" and n = 2 the copy starts at 6 - 2 = 4 and gives "ef".
    return GString(c_str() + (length - n), static_cast<unsigned long>(n), true);
}

GString& GString::FormatV(const char* format, va_list args) {
    OSLockMutex(&s_sFormatVMutex);
    // Formatting into the static buffer before m_Chars changes lets an argument point at this
    // string's own text.
    int n = std::vsnprintf(s_sFormatVString, sizeof s_sFormatVString, format ? format : "", args);
    if (n < 0) n = 0;
    // vsnprintf returns the length the full text would have had, so a result of 2000 is cut to the
    // 1023 characters that fit beside the zero.
    if (n > static_cast<int>(sizeof s_sFormatVString) - 1) n = static_cast<int>(sizeof s_sFormatVString) - 1;
    unsigned long count = static_cast<unsigned long>(n) + 1;
    m_Chars.resize(count);
    if (m_Chars.size() == count) {
        std::memcpy(m_Chars.begin(), s_sFormatVString, static_cast<unsigned long>(n));
        m_Chars[static_cast<unsigned long>(n)] = '\0';
    }
    OSUnlockMutex(&s_sFormatVMutex);
    return *this;
}

GString& GString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

void GString::Replace(char from, char to) {
    // Replacing zeros is refused because it would overwrite the terminator.
    if (from == to || from == '\0') return;
    for (unsigned long i = 0; i < m_Chars.size(); ++i) {
        if (m_Chars[i] == from) m_Chars[i] = to;
    }
}

void GString::ToLowerCase() {
    // Stopping at Length leaves the terminator alone; only ASCII letters change.
    for (int i = 0; i < Length(); ++i) m_Chars[i] = LowerAscii(m_Chars[i]);
}

void GString::ToUpperCase() {
    for (int i = 0; i < Length(); ++i) m_Chars[i] = UpperAscii(m_Chars[i]);
}

void GString::MakeEmpty() {
    m_Chars.clear();
    m_Chars.push_back('\0');
}

void GString::FindDrivePathFilename(GString& drive, GString& path, GString& file) const {
    // An output may be this very string: split a copy then.
    if (&drive == this || &path == this || &file == this) {
        GString copy(*this);
        copy.FindDrivePathFilename(drive, path, file);
        return;
    }
    drive.MakeEmpty();
    path.MakeEmpty();
    file.MakeEmpty();
    const char* s = c_str();
    int length = Length();
    int dollar = Find('$');
    int colon = Find(':');
    // The drive ends at the first '$' or the first ':', whichever lies further right, and its end
    // mark is written as ':'. "disc$/maps/a.txt" splits into "disc:", "/maps/" and "a.txt". With
    // neither mark driveEnd is -1, so the drive stays empty and the path starts at 0.
    int driveEnd = dollar > colon ? dollar : colon;
    for (int i = 0; i < driveEnd; ++i) drive += s[i];
    if (driveEnd >= 0) drive += ':';
    int pathStart = driveEnd + 1;
    int slash = FindLast('/');
    int backslash = FindLast('\\');
    int separator = slash > backslash ? slash : backslash;
    // A separator inside the drive part must not pull the file start back: "a/b:c" has its
    // separator at 1 but its file starts at 4.
    int fileStart = separator + 1 > pathStart ? separator + 1 : pathStart;
    for (int i = pathStart; i < fileStart; ++i) path += s[i];
    for (int i = fileStart; i < length; ++i) file += s[i];
}

void GString::FindFilenameExtension(GString& name, GString& extension) const {
    // Emptying an output that is this string would destroy the source, so a copy is split instead.
    if (&name == this || &extension == this) {
        GString copy(*this);
        copy.FindFilenameExtension(name, extension);
        return;
    }
    name.MakeEmpty();
    extension.MakeEmpty();
    const char* s = c_str();
    int length = Length();
    int dot = FindLast('.');
    // Without a dot the whole text is the name and the extension loop never runs. "a.tar.gz" gives
    // "a.tar" and "gz"; the dot itself goes to neither.
    if (dot < 0) dot = length;
    for (int i = 0; i < dot; ++i) name += s[i];
    for (int i = dot + 1; i < length; ++i) extension += s[i];
}

unsigned int GString::Serialize(GArchive& archive) {
    const u32 size = static_cast<u32>(sizeof(GString));
    if (!archive.IsWalking()) return size;
    // The character array starts the string: its visit is the string's, once per archive.
    unsigned int total = archive >> m_Chars;
    // Other methods rely on the last element being zero, so a loaded array that breaks this is
    // marked corrupt and emptied. An array of no elements is accepted as an empty string.
    if (archive.IsReading() && !archive.IsCorrupt()) {
        unsigned long count = m_Chars.size();
        if (count != 0 && m_Chars[count - 1] != '\0') {
            archive.MarkCorrupt("a string without its terminating zero");
            m_Chars.clear();
        }
    }
    // The array's visit accounted for total bytes; skipping the rest leaves the archive just past
    // the whole object, matching the size returned.
    archive.AdvanceReadingPosition(size - total);
    return size;
}

}  // namespace NOX
