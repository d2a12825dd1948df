// A small configuration file of sections and keys, read into memory once and queried by
// section and key:
//
//   [Race]
//   Laps = 3            // everything from "//" on is a comment, also inside a value
//   Colour = 255 128 0 255
//
// Section and key names match in any letter case. A section runs to the next line of
// more than two characters that begins with '[' and ends with ']'. When a key occurs
// twice in a section the first line wins. The compacted lines are kept one after another,
// each zero-terminated, with an empty line as the end mark.
#pragma once
#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"

class CQW_IniFile {
public:
    // Lines are read with buffers of this size; a longer line is taken as several lines.
    static constexpr int kLineSize = 1023;
    // Section searches and values use buffers of this size.
    static constexpr int kValueSize = 1024;

    CQW_IniFile();
    virtual ~CQW_IniFile();
    CQW_IniFile(const CQW_IniFile&) = delete;
    CQW_IniFile& operator=(const CQW_IniFile&) = delete;

    // Loads the file (text mode, default lookup order, RAM drive allowed); any earlier
    // content is dropped first. False, leaving the reader empty, when the file cannot be
    // opened, is empty, or no memory is left.
    bool Read(const char* name);

    // The header line of the section, or null. The last section found is remembered.
    const char* FindSection(const char* section);
    // The key's line in the section that starts at start (the line after its header), or
    // null; value (kValueSize characters, may be null) receives the trimmed value.
    const char* FindItem(const char* start, const char* key, char* value) const;

    // Typed getters: true when the key was found and its value used; otherwise the target
    // is left alone. Every getter but GetString fails on an empty value.
    bool GetString(const char* section, const char* key, char* buffer, int size);
    bool GetBool(const char* section, const char* key, bool& value);
    bool GetInt(const char* section, const char* key, int& value);
    bool GetUInt(const char* section, const char* key, unsigned int& value);
    bool GetFloat(const char* section, const char* key, float& value);
    // Up to four floats; components not given keep their values.
    bool GetFloatColor(const char* section, const char* key, float* rgba);
    // Up to n numbers separated by white space; elements past the last number read keep
    // their values, and the getter succeeds even with fewer than n.
    bool GetIntVector(const char* section, const char* key, int* values, int n);
    bool GetFloatVector(const char* section, const char* key, float* values, int n);

    // Getters with a default: when the plain getter fails they store the default and
    // answer false.
    bool GetString(const char* section, const char* key, char* buffer, int size, const char* defaultValue);
    bool GetInt(const char* section, const char* key, int& value, int defaultValue);
    bool GetUInt(const char* section, const char* key, unsigned int& value, unsigned int defaultValue);
    bool GetFloat(const char* section, const char* key, float& value, float defaultValue);
    bool GetBool(const char* section, const char* key, bool& value, bool defaultValue);
    bool GetFloatVector(const char* section, const char* key, float* values, int n, const float* defaultValue);
    // Three floats; components the value does not give come from the default.
    bool GetVector(const char* section, const char* key, NOX::GVector3& value, const NOX::GVector3& defaultValue);
    // Four integers whose low 8 bits become red, green, blue and alpha; components the
    // value does not give come from the default.
    bool GetColor(const char* section, const char* key, NOX::GColor& value, const NOX::GColor& defaultValue);
    // Two floats, without a default: on failure the vector is left alone; a component
    // the value does not give keeps its value.
    bool GetVector(const char* section, const char* key, NOX::GVector2& value);

private:
    void Clear();
    // The value of the key in the section, into value (kValueSize characters).
    bool FindValue(const char* section, const char* key, char* value);
    // As FindValue, but an empty value fails.
    bool FindNonEmptyValue(const char* section, const char* key, char* value);

    char* m_pText;
    int m_iSize;
    const char* m_pLastSection;
};
