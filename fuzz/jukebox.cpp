// "Music\JukeBox.xml" as any text, read by the jukebox when the audio manager starts
// (audio off) in both character modes of the XML layer: at most ten presets, each with a
// usage of -1 to 4 and a player of its own; every usage can then be selected and the
// manager closes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "TonalLib/CQW_StreamPlayer.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install(CQW_AudioManager::JUKEBOX_FILE, data, size);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    const bool unicode = CQW_AbsXmlMng::s_bUnicode;
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    for (bool wide : {true, false}) {
        CQW_AbsXmlMng::s_bUnicode = wide;
        CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
        CQW_JukeBox* jukebox = CQW_AudioManager::GetManager()->GetJukeBox();
        const int presets = jukebox->GetPresetCount();
        Require(presets >= 0 && presets <= CQW_JukeBox::kMaxPresets);
        for (int i = 0; i < presets; ++i) {
            const CQW_JukeBox::SPreset& p = jukebox->GetPreset(i);
            Require(p.usage >= -1 && p.usage <= 4);
            Require(jukebox->GetPlayer(p.playerSlot) != nullptr);
        }
        for (int usage = -1; usage <= 5; ++usage) jukebox->SetUsage(usage);
        for (int usage = 0; usage <= 4; ++usage) jukebox->Preload(usage);
        CQW_AudioManager::CloseManager(true);
        FuzzRamDrive::Install(CQW_AudioManager::JUKEBOX_FILE, data, size);
    }
    CQW_AbsXmlMng::s_bUnicode = unicode;
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
