// Token text streams of any bytes, read graph after graph as the race reads its spline
// files: every read makes progress, and every graph is whole and can be queried.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "fuzz/CurveGraphChecks.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;

class OneFileRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, "splines.txt")) return false;
        *data = g_data;
        *size = static_cast<int>(g_size);
        return true;
    }
};

IRamDrive* MakeRamDrive() { return NOX_NEW OneFileRamDrive(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_data = data ? data : reinterpret_cast<const uint8_t*>("");
    g_size = size;
    // The read caches stay from one input to the next (they are reused, not leaked).
    CEnFile::SetRamDriveFactory(&MakeRamDrive);
    CEnFile::AllocStaticResources();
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
