// What the menu preloader's tests read of the RAM drive: every file it holds with its
// category and references, and the three list files as the preloader reads them.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "IOLib/CQW_RamDrive.h"
#include "IOLib/CQW_RamDriveFile.h"

namespace PreloadTest {

// name -> (category, references)
typedef std::map<std::string, std::pair<int, int>> DriveState;

inline DriveState Snapshot() {
    DriveState state;
    CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
    for (CQW_RamDriveFile* f = drive ? drive->GetFirstFile() : nullptr; f; f = f->GetNext())
        state[f->GetName()] = {f->GetCategory(), f->GetReferences()};
    return state;
}

// A list file of entries with these values.
inline std::string List(const std::vector<std::string>& values) {
    std::string text = "<?xml version=\"1.0\"?>\n<List>\n  <!-- entries -->\n";
    for (const std::string& v : values) text += "  <Entry Value=\"" + v + "\"/>\n";
    return text + "</List>\n";
}

// The five files of a page under a text path, with their categories.
inline std::vector<std::pair<std::string, int>> PageFiles(const std::string& page, const std::string& textPath) {
    return {{"Menu\\" + page + ".vxf", 1},
            {"Menu\\" + textPath + page + ".zti", 3},
            {"GfxPak\\" + page + ".lib", 2},
            {"GfxPak\\" + page + ".bin", 2},
            {"GfxPak\\" + page + ".ptr", 2}};
}

}  // namespace PreloadTest
