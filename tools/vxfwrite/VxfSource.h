// The text source of a menu movie (docs/formats/vxf.md): one line per header or tag, each
// a name followed by words, where a word is a bare value, a "quoted text" or a
// key=value field. A '#' outside quotes starts a comment; blank lines are skipped.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vxf {

class Line {
public:
    int number = 0;  // 1 for the first line of the source
    std::string name;
    std::vector<std::string> args;               // the positional words, unquoted
    std::map<std::string, std::string> fields;   // key=value words

    bool Has(const std::string& key) const { return fields.count(key) != 0; }
    // "line N: what".
    std::string Error(const std::string& what) const;

    // Typed reads of a field (or of a positional word, by index). Each gives false and
    // an error text when the word is not a value of that kind or does not fit.
    bool Int(const std::string& key, int64_t low, int64_t high, int64_t* out, std::string* error) const;
    bool Float(const std::string& key, float* out, std::string* error) const;
    bool ArgInt(size_t index, int64_t low, int64_t high, int64_t* out, std::string* error) const;
    // A field of comma-separated integers, exactly count of them.
    bool IntList(const std::string& key, size_t count, int64_t low, int64_t high, std::vector<int64_t>* out,
                 std::string* error) const;
};

// Reads the source line by line; tags that hold a block of lines (a sprite's timeline)
// read on from the same reader up to their closing line.
class LineReader {
public:
    explicit LineReader(const std::string& source);
    // The next line that holds something; false at the end of the source or on a line
    // that cannot be read (an unterminated quote), with *error set in that case.
    bool Next(Line* line, std::string* error);
    // The line Next gave last is given again by the next call.
    void Back() { m_next = m_last; }

private:
    std::vector<std::string> m_lines;
    size_t m_next = 0;
    size_t m_last = 0;
};

// A number written in decimal, or in hexadecimal after "0x"; a leading '-' is allowed.
bool ParseInt(const std::string& text, int64_t* out);
// A decimal number, "nan" or "inf" (with a sign).
bool ParseFloat(const std::string& text, float* out);
// Pairs of hexadecimal digits.
bool ParseHex(const std::string& text, std::string* bytes);

}  // namespace Vxf
