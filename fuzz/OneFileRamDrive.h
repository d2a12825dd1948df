// The input of a fuzz target served as one file of the RAM drive, so that the game's file
// object (and every reader above it) opens it by its name.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"

namespace FuzzInput {

inline const char* g_name = "";
inline const uint8_t* g_data = nullptr;
inline size_t g_size = 0;

class OneFileRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, g_name)) return false;
        *data = g_data;
        *size = static_cast<int>(g_size);
        return true;
    }
};

inline IRamDrive* MakeRamDrive() { return NOX_NEW OneFileRamDrive(); }

// The input becomes the file name. The read caches stay from one input to the next
// (they are reused, not leaked).
inline void ServeAs(const char* name, const uint8_t* data, size_t size) {
    g_name = name;
    g_data = data ? data : reinterpret_cast<const uint8_t*>("");
    g_size = size;
    CEnFile::SetRamDriveFactory(&MakeRamDrive);
    CEnFile::AllocStaticResources();
}

}  // namespace FuzzInput
