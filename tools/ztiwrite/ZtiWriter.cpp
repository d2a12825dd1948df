/*
 * Turns dictionary source text into the bytes of the finished file, all in memory. Parse walks the
 * lines, starting an entry at each key and handing each indented line to ParseRow, which decodes
 * escapes and UTF-8 into 16-bit characters. Build then sorts the entries and lays out header,
 * entries, row tables and texts; it checks nothing itself, so it relies on Parse for distinct ids
 * and a count that fits 16 bits. Write chains the two.
 */
#include "tools/ztiwrite/ZtiWriter.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "GenericLib/QWHash.h"

namespace Zti {

namespace {

// Keeps only the low 16 bits of v, which lets PutBE32 pass its halves without further care.
void PutBE16(std::string* out, uint32_t v) {
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
    out->push_back(static_cast<char>(v & 0xFF));
}

void PutBE32(std::string* out, uint32_t v) {
    PutBE16(out, v >> 16);
    PutBE16(out, v & 0xFFFF);
}

std::string LineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// Appends the code point as UTF-16 (a pair of surrogates beyond the first plane).
void PutUtf16(std::u16string* out, uint32_t c) {
    if (c < 0x10000) {
        out->push_back(static_cast<char16_t>(c));
    } else {
        // Taking off 0x10000 leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600,
        // giving 0xD83D and then 0xDE00.
        c -= 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// The next code point of the UTF-8 text at *i; false when the bytes are not UTF-8.
bool NextUtf8(const std::string& text, size_t* i, uint32_t* out) {
    const unsigned char b = static_cast<unsigned char>(text[*i]);
    // The lead byte's high bits tell how many bytes follow; -1 marks a stray continuation byte or
    // an invalid lead.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // The added 1 lets a single-byte character pass, while a longer sequence must have its last
    // byte inside the text.
    if (extra < 0 || *i + extra >= text.size() + (extra ? 0 : 1)) return false;
    uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = static_cast<unsigned char>(text[*i + k]);
        if ((n & 0xC0) != 0x80) return false;
        c = c << 6 | (n & 0x3F);
    }
    static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, such as C0 80 for zero, as well as surrogates and values beyond
    // Unicode. *i has not moved yet, so it advances only on success.
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    *i += extra + 1;
    *out = c;
    return true;
}

// A row: a "quoted text", or the rest of the line without its trailing blanks. Both take
// the escapes \n, \t, \", \\ and \uXXXX (a 16-bit character as it stands).
bool ParseRow(const std::string& text, int line, std::u16string* row, std::string* error) {
    size_t i = 0;
    size_t end = text.size();
    // Quoting is what keeps trailing blanks; in an unquoted row a later quote mark is an ordinary
    // character.
    const bool quoted = !text.empty() && text[0] == '"';
    if (quoted) {
        i = 1;
    } else {
        while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    }
    while (i < end) {
        if (quoted && text[i] == '"') {
            size_t rest = i + 1;
            while (rest < text.size() && (text[rest] == ' ' || text[rest] == '\t' || text[rest] == '\r')) ++rest;
            if (rest != text.size()) {
                *error = LineError(line, "text after the closing quote");
                return false;
            }
            return true;
        }
        if (text[i] == '\\') {
            if (i + 1 >= end) {
                *error = LineError(line, "a '\\' ends the row");
                return false;
            }
            const char e = text[i + 1];
            i += 2;
            if (e == 'n') {
                row->push_back(u'\n');
            } else if (e == 't') {
                row->push_back(u'\t');
            } else if (e == '"' || e == '\\') {
                row->push_back(static_cast<char16_t>(e));
            } else if (e == 'u' && i + 4 <= end) {
                const std::string hex = text.substr(i, 4);
                char* stop = nullptr;
                const unsigned long v = std::strtoul(hex.c_str(), &stop, 16);
                if (*stop != '\0') {
                    *error = LineError(line, "\\u needs four hexadecimal digits");
                    return false;
                }
                row->push_back(static_cast<char16_t>(v));
                i += 4;
            } else {
                *error = LineError(line, std::string("unknown escape \\") + e);
                return false;
            }
            continue;
        }
        uint32_t c = 0;
        if (!NextUtf8(text, &i, &c)) {
            *error = LineError(line, "the row is not UTF-8");
            return false;
        }
        PutUtf16(row, c);
    }
    if (quoted) {
        *error = LineError(line, "the quote is not closed");
        return false;
    }
    return true;
}

}  // namespace

bool Parse(const std::string& source, std::vector<Entry>* entries, std::string* error) {
    entries->clear();
    std::map<int32_t, int> keyLines;
    std::istringstream in(source);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        const size_t start = text.find_first_not_of(" \t\r");
        // This test comes before the key and row split, so an indented '#' also starts a comment.
        // A row beginning with '#' must be quoted, and an empty row is written as "".
        if (start == std::string::npos || text[start] == '#') continue;
        if (start == 0) {
            // A key; "@" and eight hexadecimal digits give the id itself.
            std::string key = text.substr(0, text.find_last_not_of(" \t\r") + 1);
            Entry entry;
            if (key[0] == '@') {
                char* stop = nullptr;
                const unsigned long v = std::strtoul(key.c_str() + 1, &stop, 16);
                if (key.size() != 9 || *stop != '\0') {
                    *error = LineError(line, "an id is '@' and eight hexadecimal digits");
                    return false;
                }
                entry.id = static_cast<int32_t>(static_cast<uint32_t>(v));
            } else {
                if (key.size() > 127) {
                    *error = LineError(line, "a key is at most 127 characters");
                    return false;
                }
                entry.id = static_cast<int32_t>(QBID(key.c_str()));
            }
            // Compares ids rather than spellings, so two different keys with the same hash are
            // refused too, as is an '@' id equal to a named key's.
            const auto seen = keyLines.find(entry.id);
            if (seen != keyLines.end()) {
                *error = LineError(line, "the key's id is that of line " + std::to_string(seen->second));
                return false;
            }
            keyLines[entry.id] = line;
            entries->push_back(entry);
            continue;
        }
        if (entries->empty()) {
            *error = LineError(line, "a row before the first key");
            return false;
        }
        std::u16string row;
        if (!ParseRow(text.substr(start), line, &row, error)) return false;
        entries->back().rows.push_back(row);
    }
    // Build stores the count in two bytes, so a larger one would be cut off.
    if (entries->size() > 0xFFFF) {
        *error = "more than 65535 keys";
        return false;
    }
    return true;
}

std::string Build(std::vector<Entry> entries) {
    // The comparison is signed: id 0x80000000 comes before 0.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    const uint32_t headerSize = 20, entrySize = 12;
    const uint32_t entriesEnd = headerSize + entrySize * static_cast<uint32_t>(entries.size());
    // The row tables follow the entries, then the texts.
    uint32_t tables = 0;
    for (const Entry& e : entries) tables += 4 * static_cast<uint32_t>(e.rows.size());
    std::string out(headerSize, '\0');
    out[12] = static_cast<char>((entries.size() >> 8) & 0xFF);
    out[13] = static_cast<char>(entries.size() & 0xFF);
    std::string rowTables, texts;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Offsets in an entry and in its row table all count from this entry's own start, not from
        // the file's. With one entry holding "A" and "B", entriesEnd is 32, tables 8 and at 20:
        // the table offset is 12, the text offsets 20 and 24.
        const uint32_t at = headerSize + entrySize * static_cast<uint32_t>(i);
        PutBE32(&out, static_cast<uint32_t>(e.rows.size()));
        PutBE32(&out, static_cast<uint32_t>(e.id));
        // Must run before this entry's rows are added, while the size of rowTables still marks
        // where its table begins.
        PutBE32(&out, entriesEnd + static_cast<uint32_t>(rowTables.size()) - at);
        for (const std::u16string& row : e.rows) {
            PutBE32(&rowTables, entriesEnd + tables + static_cast<uint32_t>(texts.size()) - at);
            for (char16_t c : row) PutBE16(&texts, c);
            // The zero ends the text, so an empty row still takes two bytes.
            PutBE16(&texts, 0);
        }
    }
    return out + rowTables + texts;
}

bool Write(const std::string& source, std::string* file, std::string* error) {
    std::vector<Entry> entries;
    // On failure *file is left as it was.
    if (!Parse(source, &entries, error)) return false;
    *file = Build(entries);
    return true;
}

}  // namespace Zti
