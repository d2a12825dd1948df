// hbmdata: writes the stand-in HOME menu's data files (docs/formats/home-menu.md) into
// the "HomeMenuData/HomeButton2" folder of a disc folder, each of the size the engine
// checks: the seven layout archives, the two sound archives, the message table and the
// configuration.
//
//   hbmdata <disc folder>
#include <cstdio>
#include <string>

#include "Platform/HBM/HBMDataFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hbmdata <disc folder>\n");
        return 2;
    }
    std::string error;
    if (!Host::WriteHomeMenuData(argv[1], error)) {
        std::fprintf(stderr, "hbmdata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
