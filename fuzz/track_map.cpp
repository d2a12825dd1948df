// "TrackMap" INI sections of any text: the settings read never crash, and a file the INI
// reader accepts is reported read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CurveLib/CQW_TrackMap.h"
#include "IOLib/CQW_IniFile.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install("Data\\TrackMap.ini", data, size);
    CQW_IniFile ini;
    const bool readable = ini.Read("Data\\TrackMap.ini");
    CQW_TrackMap map;
    if ((map.ReadSettings("Data\\TrackMap.ini") == 1) != readable) std::abort();
    return 0;
}
