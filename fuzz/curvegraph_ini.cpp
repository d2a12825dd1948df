// INI files of any bytes, read as curve graph sections (the default section and every
// section the bytes seem to name): every graph is whole and can be queried.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_IniFile.h"
#include "fuzz/CurveGraphChecks.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

using FuzzRamDrive::g_data;
using FuzzRamDrive::g_size;

// Up to 4 section names from lines "[...]".
std::vector<std::string> GuessSections() {
    std::vector<std::string> sections;
    std::string line;
    for (size_t i = 0; i <= g_size && sections.size() < 4; ++i) {
        const char c = i < g_size ? static_cast<char>(g_data[i]) : '\n';
        if (c != '\n' && c != '\r') {
            if (line.size() < 64) line += c;
            continue;
        }
        if (line.size() > 2 && line[0] == '[' && line.back() == ']') sections.push_back(line.substr(1, line.size() - 2));
        line.clear();
    }
    return sections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("glow.ini", data, size);
    CQW_IniFile ini;
    if (!ini.Read("glow.ini")) return 0;
    auto graph = std::make_unique<CQW_HermiteCurveGraph>();
    graph->LoadFromIni(ini, nullptr);
    CurveGraphChecks::Query(*graph);
    for (const std::string& section : GuessSections()) {
        if (section == "CurveGraph") continue;  // read above
        graph->Clear();
        graph->LoadFromIni(ini, section.c_str());
        CurveGraphChecks::Query(*graph);
    }
    return 0;
}
