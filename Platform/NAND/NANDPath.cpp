/*
 * Turns a flash name into a host path by checking it one component at a time and joining the
 * accepted ones under the flash folder of the settings. Relative names and absolute names inside
 * the home directory end up in the same place, and the output string is written only on success.
 */
#include "Platform/NAND/NANDPath.h"

#include <cstring>

#include "Platform/Host/Settings.h"
#include "Platform/NAND/NAND.h"

namespace Host {

const char kNANDHomeDir[] = "/title/00010000/52524e45/data";
const char kNANDPendingPrefix[] = ".rr-pending-";

s32 NANDResolvePath(const char* path, std::string* hostPath) {
    if (!path || !*path) return NAND_RESULT_INVALID;
    const char* rest = path;
    if (*path == '/') {
        // An absolute name is only good inside the title's own directory.
        std::size_t homeLen = std::strlen(kNANDHomeDir);
        if (std::strncmp(path, kNANDHomeDir, homeLen) != 0) return NAND_RESULT_ACCESS;
        rest = path + homeLen;
        if (*rest == '/') ++rest;
        else if (*rest) return NAND_RESULT_ACCESS;  // "/title/.../database" is not inside
    }
    std::string relative;
    const char* p = rest;
    // The home directory itself leaves nothing to walk and maps to the flash folder.
    while (*p) {
        const char* end = std::strchr(p, '/');
        std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        std::string component(p, len);
        // A doubled slash shows up here: "a//b" gives "a", then an empty component.
        if (component.empty()) return NAND_RESULT_INVALID;
        if (component == "." || component == "..") return NAND_RESULT_ACCESS;
        if (component.find('\\') != std::string::npos) return NAND_RESULT_INVALID;
        if (component.compare(0, std::strlen(kNANDPendingPrefix), kNANDPendingPrefix) == 0) return NAND_RESULT_INVALID;
        if (!relative.empty()) relative.push_back('/');
        relative += component;
        if (!end) break;
        p = end + 1;
        if (!*p) return NAND_RESULT_INVALID;  // a trailing slash
    }
    *hostPath = GetSettings().flashDir;
    if (!relative.empty()) *hostPath += "/" + relative;
    return NAND_RESULT_OK;
}

}  // namespace Host
