// The RAM drive of the fuzz targets whose parser reads through the game's file layer: it
// holds one file, the current input under the name the target reads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"

namespace FuzzParts {

class OneFileRamDrive : public IRamDrive {
public:
    // The input becomes the file of that name (the name must outlive the input's run);
    // the file layer makes its RAM drive of this kind from now on.
    static void Serve(const char* name, const uint8_t* data, size_t size) {
        File& f = Current();
        f.name = name;
        f.data = data ? data : reinterpret_cast<const uint8_t*>("");
        f.size = size;
        CEnFile::SetRamDriveFactory(&Make);
    }
    bool FindFileData(const char* name, const void** data, int* size) override {
        const File& f = Current();
        if (!f.name || !CEnFile::IsSameFileName(name, f.name)) return false;
        *data = f.data;
        *size = static_cast<int>(f.size);
        return true;
    }

private:
    struct File {
        const char* name = nullptr;
        const uint8_t* data = nullptr;
        size_t size = 0;
    };
    static File& Current() {
        static File file;
        return file;
    }
    static IRamDrive* Make() { return NOX_NEW OneFileRamDrive(); }
};

}  // namespace FuzzParts
