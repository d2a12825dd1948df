// The list of allowed archives, read by the game file object from any bytes: at most 32
// names, each terminated and shorter than an entry, none empty.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;

class OneFileRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, "mixfiles.lst")) return false;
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
    CEnFile::SetRamDriveFactory(&MakeRamDrive);
    CEnFile::AllocStaticResources();
    CEnFile::LoadValidLibs("mixfiles.lst");
    const int n = CEnFile::GetNumValidLibs();
    if (n < 0 || n > CEnFile::kMaxLibs) std::abort();
    for (int i = 0; i < n; ++i) {
        const char* name = CEnFile::GetValidLib(i);
        const void* end = std::memchr(name, 0, CEnFile::kLibNameSize);
        if (!end || end == name) std::abort();
    }
    CEnFile::FreeStaticResources();
    return 0;
}
