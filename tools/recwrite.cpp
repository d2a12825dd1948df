// recwrite: writes a record file (the format CRWStruct reads) from a plain description
// of its records.
//
//   recwrite [--text] <source> <output>
//
// The output is "BIN1" (records one after another, binary), or "TXT1" with --text. The
// source holds one field a line, "<kind> <name> <value>...", where kind is one of hex,
// int, float, bool, char, short, byte, string, vector3, vector4; several values give a
// field of several elements (three or four numbers an element for the vectors); a
// string takes the rest of the line. A line "EndStruct" ends a record (the last one may
// end with the file). Blank lines and lines starting with '#' are skipped. The fields of
// a record are laid out in the order given, each at its own natural alignment.
// Between records, a line "key <word> <number>" writes the word and the number as the
// reader's ReadStr and ReadInt take them, and a line "count <number>" the number alone as
// ReadInt takes it (the counts that introduce lists of records).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IOLib/CRWStruct.h"
#include "IOLib/CRecordWriter.h"

namespace {

struct SKind {
    const char* name;
    int kind;
    int size;    // bytes of one element
    int values;  // numbers of one element
};

const SKind kKinds[] = {
    {"hex", CRWStruct::eKind_Hex, 4, 1},        {"int", CRWStruct::eKind_Int, 4, 1},
    {"float", CRWStruct::eKind_Float, 4, 1},    {"bool", CRWStruct::eKind_Bool, 1, 1},
    {"char", CRWStruct::eKind_Char, 1, 1},      {"short", CRWStruct::eKind_Short, 2, 1},
    {"byte", CRWStruct::eKind_Byte, 1, 1},      {"string", CRWStruct::eKind_String, 1, 0},
    {"vector3", CRWStruct::eKind_Vector3, 12, 3}, {"vector4", CRWStruct::eKind_Vector4, 16, 4},
};

// One record being built: its fields and the bytes they describe.
struct SRecord {
    std::vector<CRWStruct::SField> fields;
    std::vector<unsigned char> bytes;
};

bool Fail(const std::string& source, int line, const std::string& what) {
    std::fprintf(stderr, "recwrite: %s:%d: %s\n", source.c_str(), line, what.c_str());
    return false;
}

bool ParseLong(const std::string& text, int base, long long& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, base);
    return errno == 0 && end && *end == '\0' && !text.empty();
}

bool ParseFloat(const std::string& text, float& value) {
    errno = 0;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && !text.empty();
}

// Stores one number of the kind at p.
bool StoreNumber(const SKind& kind, const std::string& text, unsigned char* p) {
    if (kind.kind == CRWStruct::eKind_Float || kind.kind == CRWStruct::eKind_Vector3 ||
        kind.kind == CRWStruct::eKind_Vector4) {
        float f;
        if (!ParseFloat(text, f)) return false;
        std::memcpy(p, &f, sizeof f);
        return true;
    }
    if (kind.kind == CRWStruct::eKind_Char) {
        if (text.size() != 1) return false;
        *p = static_cast<unsigned char>(text[0]);
        return true;
    }
    long long v;
    if (!ParseLong(text, kind.kind == CRWStruct::eKind_Hex ? 16 : 10, v)) return false;
    switch (kind.size) {
        case 1: {
            if (kind.kind == CRWStruct::eKind_Bool && v != 0 && v != 1) return false;
            if (v < -128 || v > 255) return false;
            *p = static_cast<unsigned char>(v);
            return true;
        }
        case 2: {
            if (v < -32768 || v > 65535) return false;
            const uint16_t u = static_cast<uint16_t>(v);
            std::memcpy(p, &u, sizeof u);
            return true;
        }
        default: {
            if (v < -2147483648LL || v > 4294967295LL) return false;
            const uint32_t u = static_cast<uint32_t>(v);
            std::memcpy(p, &u, sizeof u);
            return true;
        }
    }
}

bool AddField(SRecord& record, const std::string& line, const std::string& source, int lineNumber) {
    std::istringstream in(line);
    std::string kindName, name;
    in >> kindName >> name;
    const SKind* kind = nullptr;
    for (const SKind& k : kKinds) {
        if (kindName == k.name) kind = &k;
    }
    if (!kind) return Fail(source, lineNumber, "unknown kind \"" + kindName + "\"");
    if (name.empty() || name.size() >= static_cast<size_t>(CRWStruct::kNameSize)) {
        return Fail(source, lineNumber, "a field name of 1 to " + std::to_string(CRWStruct::kNameSize - 1) +
                                            " characters is wanted");
    }
    CRWStruct::SField field{};
    std::memcpy(field.name, name.c_str(), name.size() + 1);
    field.kind = kind->kind;
    const int align = kind->size >= 4 ? 4 : kind->size;
    size_t offset = (record.bytes.size() + align - 1) / align * align;
    if (kind->kind == CRWStruct::eKind_String) {
        std::string text;
        std::getline(in, text);
        const size_t first = text.find_first_not_of(" \t");
        text = first == std::string::npos ? std::string() : text.substr(first);
        field.count = static_cast<int>(text.size()) + 2;  // a room above 1 byte holds the text and its end
        record.bytes.resize(offset + static_cast<size_t>(field.count), 0);
        std::memcpy(record.bytes.data() + offset, text.c_str(), text.size());
    } else {
        std::vector<std::string> values;
        for (std::string v; in >> v;) values.push_back(v);
        if (values.empty() || values.size() % static_cast<size_t>(kind->values) != 0) {
            return Fail(source, lineNumber, "\"" + name + "\" wants its values in groups of " +
                                                std::to_string(kind->values));
        }
        field.count = static_cast<int>(values.size()) / kind->values;
        record.bytes.resize(offset + static_cast<size_t>(field.count) * kind->size, 0);
        const int numberSize = kind->values > 1 ? 4 : kind->size;
        for (size_t i = 0; i < values.size(); ++i) {
            if (!StoreNumber(*kind, values[i], record.bytes.data() + offset + i * numberSize)) {
                return Fail(source, lineNumber, "\"" + values[i] + "\" is no " + kind->name + " value");
            }
        }
    }
    field.offset = static_cast<int>(offset);
    record.fields.push_back(field);
    return true;
}

bool WriteKey(CRecordWriter& writer, const std::string& line, const std::string& source, int lineNumber) {
    std::istringstream in(line);
    std::string key, word, number, extra;
    in >> key >> word >> number >> extra;
    long long value = 0;
    if (word.empty() || !extra.empty() || !ParseLong(number, 10, value) || value < INT32_MIN || value > INT32_MAX) {
        return Fail(source, lineNumber, "\"key <word> <number>\" is wanted");
    }
    return writer.WriteStr(word.c_str()) && writer.WriteInt(static_cast<int>(value));
}

bool WriteCount(CRecordWriter& writer, const std::string& line, const std::string& source, int lineNumber) {
    std::istringstream in(line);
    std::string word, number, extra;
    in >> word >> number >> extra;
    long long value = 0;
    if (!extra.empty() || !ParseLong(number, 10, value) || value < INT32_MIN || value > INT32_MAX) {
        return Fail(source, lineNumber, "\"count <number>\" is wanted");
    }
    return writer.WriteInt(static_cast<int>(value));
}

bool WriteRecord(CRecordWriter& writer, SRecord& record) {
    // The structure's size is rounded as a compiler would round it.
    record.bytes.resize((record.bytes.size() + 3) / 4 * 4, 0);
    const CRWStruct::SStruct descriptor = {static_cast<int>(record.bytes.size()),
                                           static_cast<int>(record.fields.size()), record.fields.data()};
    return writer.Write(record.bytes.data(), &descriptor);
}

}  // namespace

int main(int argc, char** argv) {
    int format = CRWStruct::eFormat_BIN1;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--text") == 0) {
        format = CRWStruct::eFormat_TXT1;
        ++arg;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: recwrite [--text] <source> <output>\n");
        return 2;
    }
    const std::string source = argv[arg];
    const std::string output = argv[arg + 1];
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "recwrite: cannot read %s\n", source.c_str());
        return 1;
    }
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, format);
    bool ok = writer.WriteTag();
    SRecord record;
    int lineNumber = 0;
    for (std::string line; ok && std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (line.compare(first, std::string::npos, "EndStruct") == 0) {
            ok = WriteRecord(writer, record);
            record = SRecord();
            continue;
        }
        const bool key = line.compare(first, 4, "key ") == 0;
        if (key || line.compare(first, 6, "count ") == 0) {
            if (!record.fields.empty()) {
                ok = Fail(source, lineNumber,
                          std::string(key ? "a key" : "a count") + " comes between records (after \"EndStruct\")");
                continue;
            }
            ok = key ? WriteKey(writer, line.substr(first), source, lineNumber)
                     : WriteCount(writer, line.substr(first), source, lineNumber);
            continue;
        }
        ok = AddField(record, line.substr(first), source, lineNumber);
    }
    if (ok && !record.fields.empty()) ok = WriteRecord(writer, record);
    if (!ok) {
        std::fprintf(stderr, "recwrite: %s not written\n", output.c_str());
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(sink.Data()), sink.Size());
    if (!out) {
        std::fprintf(stderr, "recwrite: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
