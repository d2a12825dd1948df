// File names from data, through every place that turns them into host paths: the disc
// index keys, the flash library's paths and the console file system's device names.
// Whatever the name, an accepted one must stay inside its device's folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/CFileSystem.h"
#include "Platform/DVD/DVDIndex.h"
#include "Platform/Host/Settings.h"
#include "Platform/NAND/NANDPath.h"
#include "Platform/NAND/NAND.h"

namespace {

// Opens the file system's name resolution to the fuzzer.
class Names : public NOX::CFileSystem {
public:
    bool Fix(const char* name, int* device, NOX::GString& out) const {
        GFileEx slot;
        bool ok = FixName(name, &slot, out);
        *device = slot.m_eDevice;
        return ok;
    }
};

bool HasParentStep(const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

void Check(bool condition, const char* what, const std::string& name) {
    if (!condition) {
        std::fprintf(stderr, "device_names: %s for \"%s\"\n", what, name.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    name = name.c_str();  // a name ends at its first zero
    Host::MutableSettings().flashDir = "/flash-folder";

    std::string key;
    if (Host::DVDIndex::MakeKey(name.c_str(), &key)) {
        Check(!HasParentStep(key) && (key.empty() || key[0] != '/'), "disc key leaves the disc", name);
        Check(key.find('\\') == std::string::npos, "disc key keeps a backslash", name);
    }

    std::string hostPath;
    if (Host::NANDResolvePath(name.c_str(), &hostPath) == NAND_RESULT_OK) {
        Check(hostPath == "/flash-folder" || hostPath.compare(0, 14, "/flash-folder/") == 0, "flash path outside", name);
        Check(!HasParentStep(hostPath), "flash path climbs", name);
    }

    static Names names;
    NOX::GString deviceName;
    int device = -1;
    if (names.Fix(name.c_str(), &device, deviceName)) {
        std::string fixed = deviceName.c_str();
        Check(device >= 0 && device <= 2, "accepted name without a device", name);
        Check(!HasParentStep(fixed), "device name climbs", name);
        Check(fixed.find('\\') == std::string::npos, "device name keeps a backslash", name);
        char home[NAND_MAX_PATH];
        NANDGetHomeDir(home);
        bool flashHome = device == NOX::CWIIFileSystem::FSDEVICE_HDD0 && fixed.compare(0, std::strlen(home), home) == 0;
        Check(fixed.empty() || fixed[0] != '/' || flashHome, "device name is absolute", name);
    } else {
        Check(device == NOX::CWIIFileSystem::FSDEVICE_INVALID, "refused name keeps a device", name);
    }
    return 0;
}
