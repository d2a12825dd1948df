// "Data\Cars\Standard\WheelsModulators.xml" as any text, read by a car in both character
// modes of the XML layer: nothing but the three rows is written, and a row whose file
// holds nothing for it keeps its defaults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "GameLib/Vehicle/CVehicle.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

const char kFile[] = "Data\\Cars\\Standard\\WheelsModulators.xml";

struct SGuarded {
    uint32_t before;
    CQW_SteeringWheelMod modulators;
    uint32_t after;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install(kFile, data, size);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    const bool unicode = CQW_AbsXmlMng::s_bUnicode;
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    for (bool wide : {true, false}) {
        CQW_AbsXmlMng::s_bUnicode = wide;
        SGuarded guarded;
        guarded.before = 0xA5A5A5A5u;
        guarded.after = 0x5A5A5A5Au;
        CVehicle::ReadSteeringWheelModulator(kFile, &guarded.modulators);
        if (guarded.before != 0xA5A5A5A5u || guarded.after != 0x5A5A5A5Au) std::abort();
    }
    CQW_AbsXmlMng::s_bUnicode = unicode;
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
