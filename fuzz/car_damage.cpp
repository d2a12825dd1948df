// A car's damage file ("Data\Cars\<folder>\Damage.xml") of any text: read or not, the
// component's springs never get a mass of 0 or below, a car whose "fMaxImpulse" is not
// above 0 gives every hit no strength, and the XML layer keeps its character mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SpringModifier.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install("Data\\Cars\\Car\\Damage.xml", data, size);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    const bool unicode = CQW_AbsXmlMng::s_bUnicode;
    {
        CQW_GraphicsComponent car;
        if (!car.SetCarName("Car") || !car.SetDamageFiles("Car")) std::abort();
        const bool read = car.LoadDamageParam();
        for (int bumper : {eQW_FrontBumper, eQW_RearBumper}) {
            const CQW_SpringModifier* spring = car.GetPart(bumper).GetSpringModifier();
            if (read != (spring != nullptr)) std::abort();
            if (spring && !(spring->GetMass() > 0.0f)) std::abort();
        }
        if (!(car.GetMaxImpulse() > 0.0f) && car.ImpactStrength(1.0f) != 0.0f) std::abort();
    }
    if (CQW_AbsXmlMng::s_bUnicode != unicode) std::abort();
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
