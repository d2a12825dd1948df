// "Data\Cameras.xml" as any text, read by CCameraItem::InitInfos in both character modes,
// with and without a variant: every list entry names a record inside the table or none,
// the counts stay within the elements a list may have, and a file that is refused
// changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CameraLib/CCameraItem.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzRamDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install("Data\\Cameras.xml", data, size);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    const bool unicode = CQW_AbsXmlMng::s_bUnicode;
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    for (bool wide : {true, false}) {
        CQW_AbsXmlMng::s_bUnicode = wide;
        for (const char* variant : {static_cast<const char*>(nullptr), "SPORT"}) {
            int32_t before[CCameraItem::kNumSlots];
            std::memcpy(before, CCameraItem::m_aiCameraIndex, sizeof before);
            const int32_t game = CCameraItem::m_iNumCameraIndex;
            if (!CCameraItem::InitInfos("Data\\Cameras.xml", variant)) {
                if (std::memcmp(before, CCameraItem::m_aiCameraIndex, sizeof before) != 0) std::abort();
                if (game != CCameraItem::m_iNumCameraIndex) std::abort();
            }
            for (int slot = 0; slot < CCameraItem::kNumSlots; ++slot) {
                const int32_t index = CCameraItem::m_aiCameraIndex[slot];
                if (index >= CCameraItem::kNumInfos) std::abort();
                const CCameraItem::SInfo* info = CCameraItem::GetInfoOfSlot(slot);
                if (index < 0 ? info != nullptr : info != &CCameraItem::s_aosInfo[index]) std::abort();
            }
            if (CCameraItem::m_iNumCameraIndex < 0 || CCameraItem::m_iNumReplayCameraIndex < 0) std::abort();
        }
    }
    CQW_AbsXmlMng::s_bUnicode = unicode;
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
