// The list of allowed archives, read by the game file object from any bytes: at most 32
// names, each terminated and shorter than an entry, none empty.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("mixfiles.lst", data, size);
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
