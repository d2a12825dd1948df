// A track's description record and its scene file, of any bytes (two parts of the input):
// the race reads them before it imports anything. Reading never overflows; every name it
// keeps is terminated within the race's 260 characters; the joined paths start with the
// track folder; a record without a map is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Race/CRace.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "fuzz/FuzzParts.h"

namespace {

constexpr const char* kRecord = "Data\\Tracks\\T\\T.dat";

void Require(bool condition) {
    if (!condition) std::abort();
}

// The record under kRecord and the scene under whatever name the record's map gives it.
std::string g_record, g_scene, g_sceneName;

class CTrackFiles : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        const std::string* file = nullptr;
        if (CEnFile::IsSameFileName(name, kRecord)) file = &g_record;
        else if (!g_sceneName.empty() && CEnFile::IsSameFileName(name, g_sceneName.c_str())) file = &g_scene;
        if (!file) return false;
        *data = file->data();
        *size = static_cast<int>(file->size());
        return true;
    }
};

IRamDrive* Make() { return NOX_NEW CTrackFiles(); }

bool Terminated(const char* s) { return std::memchr(s, 0, CRace::kPathSize) != nullptr; }

bool StartsWithFolder(const char* path, const char* folder) {
    if (!path[0]) return true;
    const size_t n = std::strlen(folder);
    return std::strncmp(path, folder, n) == 0 && path[n] == '\\';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = FuzzParts::Split(data, size, 2);
    g_record = parts[0];
    g_scene = parts[1];
    g_sceneName.clear();
    CEnFile::SetRamDriveFactory(&Make);
    CEnFile::AllocStaticResources();

    CRace::STrackDescription track;
    const bool read = CRace::ReadTrackDescription(kRecord, track);
    Require(Terminated(track.szMap) && Terminated(track.szEnvSoundScript) && Terminated(track.szGridSpline));
    if (!read) return 0;
    Require(track.szMap[0] != '\0');

    CRace::STrackFiles files;
    if (!CRace::ReadTrackScene(track.szMap, files)) return 0;
    g_sceneName = files.szScene;
    Require(CRace::ReadTrackScene(track.szMap, files));
    for (const char* s : {files.szFolder, files.szScene, files.szAdjacency, files.szSpline}) Require(Terminated(s));
    for (const char* s : {files.szScene, files.szAdjacency, files.szSpline}) Require(StartsWithFolder(s, files.szFolder));
    return 0;
}
