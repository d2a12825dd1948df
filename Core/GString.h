// The engine's 8-bit string: a growable character array that always stores its
// terminating zero (so c_str() needs no copy), with the path splitting the file system
// and the archive loader use, a case-insensitive search and printf-style formatting.
//
// A string loaded inside an archive image is read in place; its storage is never freed
// and is copied out the first time the string must grow.
#pragma once
#include <cstdarg>

#include "Core/CGrowableArray.h"
#include "Platform/OS/OS.h"

namespace NOX {

class GArchive;

class GString {
public:
    typedef CGrowableArray<char, 0, 0, _FwAllocator> CharArray;

    // Empty: one stored zero, capacity 16.
    GString();
    // A null text counts as empty.
    GString(const char* text);
    // Capacity exactly the other's stored characters.
    GString(const GString& other);
    ~GString();

    GString& operator=(const char* text);
    GString& operator=(const GString& other);

    // Characters before the terminating zero.
    int Length() const;
    const char* c_str() const;

    bool operator==(const GString& other) const;
    bool operator!=(const GString& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return !(*this != text); }
    bool operator!=(const char* text) const;
    // The order of every map keyed by strings: the shorter string is less; strings of
    // equal length compare at their first difference as signed bytes. So "z" < "ab".
    bool operator<(const GString& other) const;

    // Index of the first (last) stored character equal to c, the zero included, or -1.
    int Find(char c) const;
    int FindLast(char c) const;
    // Case-insensitive search; -1 when absent, 0 for an empty text.
    int Find(const GString& text) const;

    GString& operator+=(const char& c);
    GString& operator+=(const GString& other);
    GString operator+(const GString& other) const;
    // The first (last) n characters; n below 0 counts as 0, n past the end copies all.
    GString Left(int n) const;
    GString Right(int n) const;

    // Makes the string the formatted text. Formatting goes through one shared buffer of
    // 1024 bytes under its mutex; longer results are cut to 1023 characters.
    GString& FormatV(const char* format, va_list args);
    GString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Every stored character equal to from becomes to (from must not be the zero).
    void Replace(char from, char to);
    // Only 'A'..'Z' (or 'a'..'z') change; bytes 128..255 stay as they are.
    void ToLowerCase();
    void ToUpperCase();

    // "dvd:Data\Cars\x.bin" -> "dvd:", "Data\Cars\", "x.bin". The device ends at the
    // later of the first '$' and the first ':' and always ends in ':'; the directory
    // keeps its trailing separator ('/' or '\').
    void FindDrivePathFilename(GString& drive, GString& path, GString& file) const;
    // Splits at the last '.': "a.b.c" -> "a.b", "c"; without a dot the extension is empty.
    void FindFilenameExtension(GString& name, GString& extension) const;

    // The string's step of the archive walk: its character array, once per archive;
    // accounts for the size of the string.
    unsigned int Serialize(GArchive& archive);

    // The characters with their zero (count, capacity, storage).
    const CharArray& GetCharArray() const { return m_Chars; }
    CharArray& GetCharArray() { return m_Chars; }

private:
    // Exactly length characters of text and a zero, capacity length + 1.
    GString(const char* text, unsigned long length, bool exact);
    // Empties in place: only the zero remains (storage kept, or 16 allocated).
    void MakeEmpty();
    void AppendRange(const char* text, unsigned long length);

    CharArray m_Chars;
};

// The shared formatting buffer and its guard.
extern char s_sFormatVString[1024];
extern OSMutex s_sFormatVMutex;

}  // namespace NOX
