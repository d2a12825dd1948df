// The fuzz input as the one file of the game file layer's RAM drive, for the targets whose
// parser reads through a game file. Install serves the input under the target's file name
// and makes sure the file layer's read caches exist (they stay from one input to the next:
// reused, not leaked).
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"

namespace FuzzRamDrive {

inline const uint8_t* g_data = nullptr;
inline size_t g_size = 0;
inline const char* g_name = "";

class COneFile : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, g_name)) return false;
        *data = g_data;
        *size = static_cast<int>(g_size);
        return true;
    }
};

inline IRamDrive* Make() { return NOX_NEW COneFile(); }

inline void Install(const char* name, const uint8_t* data, size_t size) {
    g_name = name;
    g_data = data ? data : reinterpret_cast<const uint8_t*>("");
    g_size = size;
    CEnFile::SetRamDriveFactory(&Make);
    CEnFile::AllocStaticResources();
}

}  // namespace FuzzRamDrive
