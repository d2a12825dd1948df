// Token text streams of any bytes, read graph after graph as the race reads its spline
// files: every read makes progress, and every graph is whole and can be queried.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "IOLib/CEnFile.h"
#include "fuzz/CurveGraphChecks.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("splines.txt", data, size);
    CEnFile file;
    CurveGraphChecks::Require(file.Open("splines.txt", "r") == 1);
    // One graph object is reused, cleared between graphs, as the AI manager does.
    auto graph = std::make_unique<CQW_HermiteCurveGraph>();
    while (!file.Eof()) {
        const int before = file.GetPos();
        graph->Clear();
        graph->LoadFromFile(&file);
        CurveGraphChecks::Require(file.GetPos() > before || file.Eof());
        CurveGraphChecks::Query(*graph);
    }
    file.Close();
    return 0;
}
