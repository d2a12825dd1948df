/*
 * Turns the movie's text source into Line values, and their words into numbers and bytes.
 * LineReader cuts the whole source into lines once; each Next call then splits one of them into a
 * name, positional args and fields, all still text. The typed reads of Line convert a text only
 * when a caller asks, and put the line number in front of what went wrong. Next gives false both
 * for a bad line and at the end of the source, where it leaves *error as it was, so callers clear
 * *error first and then test it.
 */
#include "tools/vxfwrite/VxfSource.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Vxf {

std::string Line::Error(const std::string& what) const { return "line " + std::to_string(number) + ": " + what; }

namespace {

// *out is written only on success, so a default the caller put there survives a refused read. Both
// limits are themselves allowed.
bool IntIn(const std::string& text, const std::string& what, int64_t low, int64_t high, int64_t* out,
           const Line& line, std::string* error) {
    int64_t v = 0;
    if (!ParseInt(text, &v)) {
        *error = line.Error(what + " is not a number: \"" + text + "\"");
        return false;
    }
    if (v < low || v > high) {
        *error = line.Error(what + " " + text + " is outside " + std::to_string(low) + " to " + std::to_string(high));
        return false;
    }
    *out = v;
    return true;
}

}  // namespace

bool Line::Int(const std::string& key, int64_t low, int64_t high, int64_t* out, std::string* error) const {
    // at() throws when the field is missing, so Has must be true before this call; the same goes
    // for Float and IntList.
    return IntIn(fields.at(key), key, low, high, out, *this, error);
}

bool Line::ArgInt(size_t index, int64_t low, int64_t high, int64_t* out, std::string* error) const {
    if (index >= args.size()) {
        *error = Error(name + " needs a value in place " + std::to_string(index + 1));
        return false;
    }
    return IntIn(args[index], name + " value", low, high, out, *this, error);
}

bool Line::Float(const std::string& key, float* out, std::string* error) const {
    if (!ParseFloat(fields.at(key), out)) {
        *error = Error(key + " is not a number: \"" + fields.at(key) + "\"");
        return false;
    }
    return true;
}

// Each piece between commas goes through IntIn, and an empty piece is not a number: "1,2," fails
// on its third piece. The count is compared only after the last piece, so *out can hold values
// although the call fails.
bool Line::IntList(const std::string& key, size_t count, int64_t low, int64_t high, std::vector<int64_t>* out,
                   std::string* error) const {
    const std::string& text = fields.at(key);
    // Callers pass vectors that already hold defaults; the values read must replace them, not
    // follow them.
    out->clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        int64_t v = 0;
        if (!IntIn(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), key, low, high,
                   &v, *this, error)) {
            return false;
        }
        out->push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out->size() != count) {
        *error = Error(key + " needs " + std::to_string(count) + " numbers");
        return false;
    }
    return true;
}

// The text after the last '\n' is a line too, even when empty, so "a\n" gives "a" and "". Blank
// lines are kept here and skipped in Next, which keeps the line numbers right.
LineReader::LineReader(const std::string& source) {
    size_t start = 0;
    while (start <= source.size()) {
        const size_t end = source.find('\n', start);
        std::string text = source.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // For CRLF sources: Next parts words at spaces and tabs only, so a '\r' left here would
        // stick to the last word.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        m_lines.push_back(text);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

bool LineReader::Next(Line* line, std::string* error) {
    while (m_next < m_lines.size()) {
        m_last = m_next;
        const std::string& text = m_lines[m_next++];
        Line out;
        out.number = static_cast<int>(m_next);
        struct Word {
            std::string text;
            size_t keyEnd;  // the '=' of a key=value word (outside quotes), or npos
        };
        std::vector<Word> words;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
            if (i >= text.size() || text[i] == '#') break;
            std::string word;
            size_t keyEnd = std::string::npos;
            bool quoted = false;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
                if (text[i] == '#') break;
                if (text[i] != '"') {
                    // Only the first '=' outside quotes splits the word, and only after some text
                    // and before any quoted part: a=b=c is key a with value b=c, while =x and
                    // "a"=b stay positional.
                    if (text[i] == '=' && !quoted && keyEnd == std::string::npos && !word.empty()) keyEnd = word.size();
                    word += text[i++];
                    continue;
                }
                // A quoted part: spaces and '#' kept, \" \\ \n and \xHH escapes.
                quoted = true;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    char c = text[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    if (c == '\\' && i < text.size()) {
                        const char e = text[i++];
                        if (e == 'n') {
                            c = '\n';
                        } else if (e == 'x' && i + 2 <= text.size()) {
                            // Exactly two digits are taken, so \x414 is the byte 0x41 followed by
                            // '4'.
                            std::string byte;
                            if (!ParseHex(text.substr(i, 2), &byte)) {
                                *error = out.Error("bad \\x escape");
                                return false;
                            }
                            c = byte[0];
                            i += 2;
                        } else {
                            c = e;
                        }
                    }
                    word += c;
                }
                if (!closed) {
                    *error = out.Error("a quote is not closed");
                    return false;
                }
            }
            words.push_back({word, keyEnd});
            if (i < text.size() && text[i] == '#') break;
        }
        if (words.empty()) continue;
        out.name = words[0].text;
        for (size_t w = 1; w < words.size(); ++w) {
            const Word& word = words[w];
            if (word.keyEnd != std::string::npos) {
                // A key written twice on a line keeps its last value.
                out.fields[word.text.substr(0, word.keyEnd)] = word.text.substr(word.keyEnd + 1);
            } else {
                out.args.push_back(word.text);
            }
        }
        *line = out;
        return true;
    }
    return false;
}

bool ParseInt(const std::string& text, int64_t* out) {
    if (text.empty()) return false;
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty()) return false;
    int base = 10;
    std::string body = digits;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        body = digits.substr(2);
    }
    // strtoull would skip spaces, take a sign of its own and stop quietly at a bad character, so
    // each character is checked first. A bare "0x" fails here as well, because it is read as
    // decimal.
    for (char c : body) {
        const bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                   : (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    errno = 0;
    const unsigned long long v = std::strtoull(body.c_str(), nullptr, base);
    // One limit serves both signs, so the negation below cannot overflow.
    if (errno == ERANGE || v > 0x7FFFFFFFFFFFFFFFull) return false;
    *out = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

bool ParseFloat(const std::string& text, float* out) {
    // strtof would stop at the end of an empty text at once, which the test below would take for a
    // complete number.
    if (text.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (!end || *end != '\0') return false;
    *out = v;
    return true;
}

// An empty text succeeds with no bytes. On a bad digit *bytes keeps the pairs read before it.
bool ParseHex(const std::string& text, std::string* bytes) {
    if (text.size() % 2) return false;
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        bytes->push_back(static_cast<char>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    }
    return true;
}

}  // namespace Vxf
