// The player options file and the scan of its dialog models' movies, on any bytes. The
// input is a 16-bit little-endian length n, n bytes of "Data\ZOptions.xml" and the rest
// "Menu\Dlg.vxf" (the movie of a model named "Menu\Dlg.xml"); both are served by the
// game file layer's RAM drive from buffers of exactly their size, so that any read past
// either is caught. Whatever loads is freed again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "XMLLib/CQW_XmlMng.h"

namespace {

struct SFile {
    const char* name;
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};
SFile g_files[2] = {{"Data\\ZOptions.xml", nullptr, 0}, {"Menu\\Dlg.vxf", nullptr, 0}};

class CTwoFiles : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        for (SFile& f : g_files) {
            if (!CEnFile::IsSameFileName(name, f.name)) continue;
            *data = f.data.get();
            *size = static_cast<int>(f.size);
            return true;
        }
        return false;
    }
};

IRamDrive* Make() { return NOX_NEW CTwoFiles(); }

void Put(SFile& file, const uint8_t* bytes, size_t size) {
    file.data.reset(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(file.data.get(), bytes, size);
    file.size = size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    size_t xml = static_cast<size_t>(data[0] | (data[1] << 8));
    if (xml > size - 2) xml = size - 2;
    Put(g_files[0], data + 2, xml);
    Put(g_files[1], data + 2 + xml, size - 2 - xml);
    CEnFile::SetRamDriveFactory(&Make);
    CEnFile::AllocStaticResources();
    const uint32_t savedOptions = CQW_XmlMng::s_oMe.GetOptions();
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    CQW_ZPlayerCfg::LoadOptions("Data\\ZOptions.xml");
    for (int i = 0; i < CQW_ZPlayerCfg::GetNrDialogModel(); ++i) {
        const CQW_ZPlayerCfg::SCfgDialogData* m = CQW_ZPlayerCfg::GetDialogModelInfo(i);
        // Every text field stays terminated inside itself.
        if (!m || std::memchr(m->szName, 0, sizeof m->szName) == nullptr ||
            std::memchr(m->szTitleFont, 0, sizeof m->szTitleFont) == nullptr ||
            std::memchr(m->szMainTextFont, 0, sizeof m->szMainTextFont) == nullptr ||
            std::memchr(m->szSubTitleFont, 0, sizeof m->szSubTitleFont) == nullptr ||
            std::memchr(m->szButtonPrefix, 0, sizeof m->szButtonPrefix) == nullptr)
            __builtin_trap();
    }
    // The scan alone, on the movie image as it is.
    CQW_ZPlayerCfg::SCfgDialogData model = {};
    std::strcpy(model.szMainTextName, "Body");
    std::strcpy(model.szTitleName, "Head");
    std::strcpy(model.szSubTitleName, "Sub");
    CQW_ZPlayerCfg::ProcessVXFImage(g_files[1].data.get(), static_cast<uint32_t>(g_files[1].size), &model);
    CQW_ZPlayerCfg::UnloadOptions();
    CQW_XmlMng::s_oMe.SetOptions(savedOptions);
    return 0;
}
