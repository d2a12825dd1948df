// The options' two files cut from one input ("Data\GameConfig.xml", then "Data\loc_a.dat"):
// the defaults read into records that keep their flags within their bits, applied to the
// mixer, the language and the pads, then every language 0 to 9 of both language sets;
// the language stays in the table (or -1) and the file layer's directory stays a bare
// name whatever the rows hold. The XML layer is left in wide mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "IOLib/CEnFile.h"
#include "Main/Model/CDUXSettings.h"
#include "TonalLib/CQW_AudioManager.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckOptions(const CDUXSettings& s) {
    const CDUXSettings::SGameOptionsCfg& g = s.GetGameOptions();
    const uint32_t bits = CDUXSettings::kWheelEnabled | CDUXSettings::kForceFeedback | CDUXSettings::kSteeringWheelMask;
    for (uint32_t flags : g.dwWheelFlags) Check((flags & ~bits) == 0);
    Check(g.bAutoTransmission <= 1 && g.bAbs <= 1 && g.bTractionControl <= 1);
    Check(g.iLanguage >= -1 && g.iLanguage < CDUXSettings::kNLanguages);
    const char* dir = CEnFile::GetLanguageDirectory();
    Check(!std::strpbrk(dir, "\\/:") && std::strcmp(dir, "..") != 0 && std::strcmp(dir, ".") != 0);
    Check(CQW_AbsXmlMng::s_bUnicode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::vector<std::string> parts = FuzzParts::Split(data, size, 2);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    {
        // The drive, the file layer's caches and the mixer stay from one input to the next.
        static const bool installed = [] {
            CEnFile::SetRamDriveFactory(&TestSupport::RamDriveFiles::Make);
            CEnFile::AllocStaticResources();
            CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
            return true;
        }();
        (void)installed;
        auto& files = TestSupport::RamDriveFiles::Files();
        files.clear();
        files.emplace_back(CDUXSettings::kConfigFile, parts[0]);
        files.emplace_back(CDUXSettings::kLanguageFile, parts[1]);
        CEnFile::SetLanguageDirectory("");

        CDUXSettings s;
        const int read = s.LoadConfig(CDUXSettings::kConfigFile, true);
        Check(read == 0 || read == 1);
        CheckOptions(s);
        s.ApplyCfgChanges();
        CheckOptions(s);
        for (int p = 0; p < CDUXSettings::kNPlayers; ++p) {
            Check(s.GetGameOptions().iLoadedControllerCfg[p] == s.GetGameOptions().iControllerCfg[p]);
        }
        for (int region = 0; region < 3; ++region) {
            s.GetGameOptionsCfg()->iLanguageRegion = static_cast<int8_t>(region);
            for (int language = 0; language <= 9; ++language) {
                s.SetLanguage(language);
                CheckOptions(s);
            }
        }
        CEnFile::SetLanguageDirectory("");
    }
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}
