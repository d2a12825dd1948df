// "Data\Terrains.xml" as any text, read by the obstacle manager in both character modes
// and both weathers: the table always holds at least one record, every name is
// terminated within its 16 characters, every clamp holds and the grip multiplier is
// never below 0 (a number that is not one passes the clamps as it came).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Vehicle/STerrain.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

void Check(const CQW_ObstacleManager& manager) {
    if (manager.GetNumTerrains() < 1 || !manager.GetTerrains()) std::abort();
    for (int i = 0; i < manager.GetNumTerrains(); ++i) {
        const STerrain& t = manager.GetTerrains()[i];
        if (!std::memchr(t.szTerrainName, '\0', sizeof t.szTerrainName)) std::abort();
        if (t.fBumpLength < 0.001f) std::abort();
        if (t.fGripMultiplier < 0.0f || t.fFriction < 0.0f || t.fBumpIntensity < 0.0f) std::abort();
    }
    // Without a collision manager no map material and no road.
    if (manager.GetNumMapMaterials() != 0 || manager.GetNumRoadTerrains() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install(CQW_ObstacleManager::kTerrainsFile, data, size);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    const bool unicode = CQW_AbsXmlMng::s_bUnicode;
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    for (bool wide : {true, false}) {
        CQW_AbsXmlMng::s_bUnicode = wide;
        for (bool wet : {false, true}) {
            CQW_ObstacleManager manager;
            manager.SetWet(wet);
            manager.InitTerrains(false);
            Check(manager);
        }
    }
    CQW_AbsXmlMng::s_bUnicode = unicode;
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
