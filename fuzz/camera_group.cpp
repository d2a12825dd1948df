// A camera group file as any text, read by CCameraMng::LoadGroup in both character modes:
// the group exists (empty when refused), every camera's name is terminated within its
// 32 characters, and every camera's behaviour list holds what its count says, a ModeFX
// among them whenever the behaviour key was there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "Core/NoxNew.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

void Check(CCameraMng& manager, bool loaded) {
    CCameraMng::SGroup* group = manager.GetCurrentGroup();
    if (!group || std::strcmp(group->szName, "TV") != 0) std::abort();
    if (group->iNumCameras != static_cast<int>(group->aCameras.size())) std::abort();
    if (!loaded && group->iNumCameras != 0) std::abort();
    for (CCameraItem* item : group->aCameras) {
        if (!std::memchr(item->m_szName, '\0', sizeof item->m_szName)) std::abort();
        CQW_CamBehavMng* list = item->GetBehaviours();
        int count = 0;
        bool modeFX = false;
        for (CQW_BaseCamBehaviour* b = list->GetFirst(); b; b = b->m_poNext) {
            ++count;
            modeFX = modeFX || std::strcmp(b->GetLabel(), "ModeFX") == 0;
        }
        if (count != list->GetCount() || (count > 0 && !modeFX)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install("Data\\Track.cam", data, size);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    const bool unicode = CQW_AbsXmlMng::s_bUnicode;
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    for (bool wide : {true, false}) {
        CQW_AbsXmlMng::s_bUnicode = wide;
        CCameraMng* manager = NOX_NEW CCameraMng();
        manager->CreateGroup("TV");
        manager->NewCamera();
        Check(*manager, manager->LoadGroup("Data\\Track.cam", "TV", 0.0f));
        manager->Init();
        manager->Release();
    }
    CQW_AbsXmlMng::s_bUnicode = unicode;
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
