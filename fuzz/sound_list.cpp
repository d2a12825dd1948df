// The list of sound libraries movies may load ("Sfx\List.xml"), on any bytes, served by
// the game file layer's RAM drive from a buffer of exactly its size. Every name read
// stays terminated inside its field, and the allowed-name check runs on a few paths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "QuibPlayer/Sound/CQW_ZPlayerSndMng.h"
#include "XMLLib/CQW_XmlMng.h"

namespace {

std::unique_ptr<uint8_t[]> g_data;
size_t g_size = 0;

class CListFile : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, "Sfx\\List.xml")) return false;
        *data = g_data.get();
        *size = static_cast<int>(g_size);
        return true;
    }
};

IRamDrive* Make() { return NOX_NEW CListFile(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    g_data.reset(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(g_data.get(), data, size);
    g_size = size;
    CEnFile::SetRamDriveFactory(&Make);
    CEnFile::AllocStaticResources();
    const uint32_t savedOptions = CQW_XmlMng::s_oMe.GetOptions();
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    {
        CQW_ZPlayerSndMng sounds;
        sounds.LoadFileList("Sfx\\List.xml");
        for (uint32_t i = 0; i < sounds.GetAllowedNameCount(); ++i) {
            const char* name = sounds.GetAllowedName(i);
            if (name && std::memchr(name, 0, CQW_ZPlayerSndMng::kMaxNameLength + 1) == nullptr) __builtin_trap();
        }
        for (const char* path : {"Sfx\\main_page.rws", "main_page.rws", "Sfx/", "", "abcd"}) sounds.CanLoadLibrary(path);
    }
    CQW_XmlMng::s_oMe.SetOptions(savedOptions);
    return 0;
}
