// Files served to the game file layer by its RAM drive, by name (compared as the file
// layer compares names), for the tests and fuzz targets whose readers open several files.
// A scope installs the drive and the file layer's read caches and puts them back.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"

namespace TestSupport {

class RamDriveFiles : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        for (const auto& file : Files()) {
            if (CEnFile::IsSameFileName(file.first.c_str(), name)) {
                *data = file.second.data();
                *size = static_cast<int>(file.second.size());
                return true;
            }
        }
        return false;
    }
    static IRamDrive* Make() { return NOX_NEW RamDriveFiles(); }
    // The files served; a name given twice serves its first text.
    static std::vector<std::pair<std::string, std::string>>& Files() {
        static std::vector<std::pair<std::string, std::string>> files;
        return files;
    }

    // Installs the drive (and the file layer's caches) for its lifetime.
    class Scope {
    public:
        Scope() {
            CEnFile::SetRamDriveFactory(&RamDriveFiles::Make);
            CEnFile::AllocStaticResources();
        }
        ~Scope() {
            CEnFile::FreeStaticResources();
            CEnFile::SetRamDriveFactory(nullptr);
            Files().clear();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        void Put(const std::string& name, const std::string& text) { Files().emplace_back(name, text); }
    };
};

}  // namespace TestSupport
