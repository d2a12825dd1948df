// INI files of any bytes: loading never overflows, and every getter, asked for the
// sections and keys the bytes seem to name, answers with terminated, bounded strings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_IniFile.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

using FuzzRamDrive::g_data;
using FuzzRamDrive::g_size;

void Require(bool condition) {
    if (!condition) std::abort();
}

// Up to 8 section names and 8 keys, taken from lines of the input as the reader would
// see them (roughly: the fuzzer only needs names that sometimes match).
void GuessNames(std::vector<std::string>& sections, std::vector<std::string>& keys) {
    std::string line;
    for (size_t i = 0; i <= g_size; ++i) {
        const char c = i < g_size ? static_cast<char>(g_data[i]) : '\n';
        if (c != '\n' && c != '\r') {
            if (line.size() < 64) line += c;
            continue;
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos) line.erase(0, first);
        if (line.size() > 2 && line[0] == '[' && line.back() == ']') {
            if (sections.size() < 8) sections.push_back(line.substr(1, line.size() - 2));
        } else if (!line.empty() && keys.size() < 8) {
            keys.push_back(line.substr(0, line.find_first_of(" \t=")));
        }
        line.clear();
    }
    sections.push_back("none");
    keys.push_back("");
}

void Query(CQW_IniFile& ini, const char* section, const char* key) {
    char small[5];
    std::memset(small, '#', sizeof small);
    if (ini.GetString(section, key, small, sizeof small)) Require(std::memchr(small, 0, sizeof small) != nullptr);
    char big[CQW_IniFile::kValueSize];
    if (ini.GetString(section, key, big, sizeof big, "default")) Require(std::memchr(big, 0, sizeof big) != nullptr);
    bool b;
    int i;
    unsigned int u;
    float f;
    ini.GetBool(section, key, b, false);
    ini.GetInt(section, key, i, 0);
    ini.GetUInt(section, key, u, 0);
    ini.GetFloat(section, key, f, 0.0f);
    float rgba[4] = {0, 0, 0, 0};
    ini.GetFloatColor(section, key, rgba);
    int iv[5] = {0, 0, 0, 0, 0};
    ini.GetIntVector(section, key, iv, 5);
    float fv[3] = {0, 0, 0};
    ini.GetFloatVector(section, key, fv, 3, fv);
    NOX::GVector3 v3(0, 0, 0);
    ini.GetVector(section, key, v3, v3);
    NOX::GColor colour(0, 0, 0, 0);
    ini.GetColor(section, key, colour, colour);
    NOX::GVector2 v2(0, 0);
    ini.GetVector(section, key, v2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("f.ini", data, size);
    {
        CQW_IniFile ini;
        const bool read = ini.Read("f.ini");
        Require(read == (size > 0));
        std::vector<std::string> sections, keys;
        GuessNames(sections, keys);
        for (const std::string& section : sections) {
            for (const std::string& key : keys) Query(ini, section.c_str(), key.c_str());
        }
    }
    return 0;
}
