// The menu preloader's three list files, cut from one input: a 16-bit little-endian
// length a, a 16-bit length b, then a bytes of "data\menufiles.xml", b bytes of
// "data\menupages.xml" and the rest "data\menutextures.xml". The lists are read from a
// disc folder (made once for the run, removed at its end) that also holds a few files
// they may name; the game file layer's own RAM drive holds one of them already. The lists are preloaded and unloaded twice over, and
// the drive must then hold exactly what it held before, with the same categories and
// references, and the external-memory heap must have every block back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CWIIFileSystem.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_RamDrive.h"
#include "IOLib/CQW_RamDriveFile.h"
#include "Main/FrontEnd/CQW_QuibPreloader.h"
#include "Platform/DVD/DVD.h"
#include "Platform/Host/Settings.h"
#include "XMLLib/CQW_XmlMng.h"

namespace {

typedef std::map<std::string, std::pair<int, int>> DriveState;

DriveState Snapshot(CQW_RamDrive& drive) {
    DriveState state;
    for (CQW_RamDriveFile* f = drive.GetFirstFile(); f; f = f->GetNext())
        state[f->GetName()] = {f->GetCategory(), f->GetReferences()};
    return state;
}

// The disc folder, made once for the run and removed at its end.
char g_szDiscDir[] = "/tmp/rr_menu_preload_XXXXXX";

const char* DiscDir() {
    static const bool made = [] {
        if (!mkdtemp(g_szDiscDir)) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_szDiscDir, ignored);
        });
        return true;
    }();
    (void)made;
    return g_szDiscDir;
}

void Put(std::string name, const char* bytes, size_t size) {
    for (char& c : name)
        if (c == '\\') c = '/';
    const std::filesystem::path path = std::string(DiscDir()) + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > (1u << 16)) return 0;
    const char* bytes = reinterpret_cast<const char*>(data) + 4;
    size_t rest = size - 4;
    const size_t a = std::min<size_t>(data[0] | (data[1] << 8), rest);
    const size_t b = std::min<size_t>(data[2] | (data[3] << 8), rest - a);

    NOX::CExtMemAllocatorBase::Init();
    const u32 freeAtStart = MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle);
    {
        Put(CQW_QuibPreloader::kMenuFilesList, bytes, a);
        Put(CQW_QuibPreloader::kMenuPagesList, bytes + a, b);
        Put(CQW_QuibPreloader::kMenuTexturesList, bytes + a + b, rest - a - b);
        for (const char* name : {"a", "Menu\\p.vxf", "Menu\\Text\\p.zti", "GfxPak\\p.lib", "GfxPak\\p.ptr",
                                 "Movies\\WII\\Sfmenu.thp"})
            Put(name, name, std::strlen(name));
        const Host::Settings savedSettings = Host::GetSettings();
        Host::MutableSettings().discDir = DiscDir();
        NOX::CWIIFileSystem fs;
        fs.Initialize();
        DVDInit();
        const CEnFile::EAccessPriority savedPriority = CEnFile::GetAccessPriority();
        const uint32_t savedOptions = CQW_XmlMng::s_oMe.GetOptions();
        CEnFile::SetRamDriveFactory(nullptr);
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
        CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);

        CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
        if (!drive) std::abort();
        // The disc serves the drive: a file the lists may name is held already.
        if (drive->Load("a", CQW_RamDrive::eQW_FC_Menu) != 1) std::abort();
        const DriveState before = Snapshot(*drive);
        for (int round = 0; round < 2; ++round) {
            CQW_QuibPreloader preloader;
            preloader.PreloadMenuFiles(CQW_QuibPreloader::kMenuFilesList);
            preloader.PreloadMenuPages(CQW_QuibPreloader::kMenuPagesList);
            preloader.PreloadTextureLibs(CQW_QuibPreloader::kMenuTexturesList);
            preloader.UnloadMenuFiles();
            preloader.UnloadMenuPages();
            preloader.UnloadTextureLibs();
            if (Snapshot(*drive) != before) std::abort();
        }
        drive->RemoveFile("a");
        CEnFile::FreeStaticResources();
        CEnFile::SetAccessPriority(savedPriority);
        fs.Destroy();
        Host::MutableSettings() = savedSettings;
        CQW_XmlMng::s_oMe.SetOptions(savedOptions);
    }
    if (MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle) != freeAtStart) std::abort();
    return 0;
}
