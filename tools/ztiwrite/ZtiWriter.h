// The writer of text dictionaries (".zti", docs/formats/zti.md) from their text source:
// a key on a line of its own, then its rows, one indented line each. Ids are the QBID of
// the keys; entries are sorted by signed id; texts are written as big-endian 16-bit
// characters. Tests and fuzz seeds use it as a library; the ztiwrite command wraps it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Zti {

struct Entry {
    int32_t id = 0;
    std::vector<std::u16string> rows;
};

// The entries of the source in source order; false with "line N: ..." in *error.
bool Parse(const std::string& source, std::vector<Entry>* entries, std::string* error);
// The file of the entries: sorted by signed id (ids must differ), every row table and
// text after the entries.
std::string Build(std::vector<Entry> entries);
// The whole file from the source.
bool Write(const std::string& source, std::string* file, std::string* error);

}  // namespace Zti
