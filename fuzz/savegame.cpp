// The save game read back and written through the save library and the flash stand-in,
// from a damaged data file and banner in flash and a damaged banner description and
// texture files on the disc (SaveGameInput.h), with flash faults while it is written.
//
// What must hold whatever the bytes: opening answers one of the library's results; a
// save opened without error hands back the file's bytes after its header and nothing
// else; the version text is terminated; a commit that succeeds leaves exactly the new
// image and a banner of a valid size in flash, and the save reads back as written; a
// commit that fails leaves each file either as it was or whole in its new form.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "Core/CFileSystem.h"
#include "Core/TSingleton.h"
#include "Engine/System/CWIISystemListener.h"
#include "IOLib/CEnFile.h"
#include "Platform/DVD/DVD.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/Host/Settings.h"
#include "Platform/NAND/NAND.h"
#include "Platform/NAND/NANDFault.h"
#include "SaveGameLib/CQW_WIIMemDeviceMU.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "SaveGameLib/CSysIcon.h"
#include "fuzz/FuzzParts.h"
#include "fuzz/SaveGameInput.h"

namespace {

using namespace SaveGameInput;
namespace fs = std::filesystem;

constexpr u32 kHeader = CQW_WIISaveGame::kHeaderSize;
const QWchar kSaveName[] = u"Saved Data";

// RR_FUZZ_TRACE=1 prints what the library answered, to follow an input.
bool Tracing() {
    static const bool tracing = std::getenv("RR_FUZZ_TRACE") && std::getenv("RR_FUZZ_TRACE")[0] == '1';
    return tracing;
}

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "savegame: %s\n", what);
        std::abort();
    }
}

// The disc and flash folders of the run, in memory-backed storage when there is some.
struct SFolders {
    std::string disc, flash, host;
    SFolders() {
        const fs::path root = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        RemoveStale(root);
        const fs::path base = root / (kPrefix + std::to_string(::getpid()));
        disc = (base / "disc").string();
        flash = (base / "flash").string();
        host = (base / "host").string();
        fs::remove_all(base);
        fs::create_directories(disc);
        fs::create_directories(flash);
        fs::create_directories(host);
        Host::Settings& settings = Host::MutableSettings();
        settings.discDir = disc;
        settings.flashDir = flash;
        settings.hostDir = host;
        std::atexit(&Remove);
        s_base = base.string();
    }
    // Folders of runs that crashed (a crash skips the removal at exit).
    static void RemoveStale(const fs::path& root) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
            const long pid = std::atol(name.c_str() + kPrefix.size());
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
        }
    }
    static void Remove() {
        std::error_code ec;
        fs::remove_all(s_base, ec);
    }
    static std::string s_base;
    static const std::string kPrefix;
};
std::string SFolders::s_base;
const std::string SFolders::kPrefix = "rr-fuzz-savegame-";

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file's bytes, or "absent" when there is none.
struct SFile {
    bool exists = false;
    std::string bytes;
    bool operator==(const SFile& o) const { return exists == o.exists && bytes == o.bytes; }
};

SFile ReadFile(const std::string& path) {
    SFile file;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return file;
    std::ifstream in(path, std::ios::binary);
    file.exists = true;
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return file;
}

// The caller's data of an open save: everything after the header, read through the
// library.
std::string ReadData(CAbsSaveGame* game) {
    CQW_WIISaveGame* wii = static_cast<CQW_WIISaveGame*>(game);
    const u32 size = wii->GetSize();
    Require(size >= kHeader, "an open save holds less than its header");
    std::string data(size - kHeader, '\0');
    Require(game->SeekSubFile(0) == SAVEGAME_OK, "seek to the data start fails");
    Require(game->Read(data.empty() ? nullptr : &data[0], static_cast<u32>(data.size())) == SAVEGAME_OK,
            "the data of an open save cannot be read whole");
    char more;
    Require(game->Read(&more, 1) == SAVEGAME_CORRUPTED_FILE, "a read past the data's end succeeds");
    Require(game->SeekSubFile(-1) == SAVEGAME_FAILED, "a seek before the data succeeds");
    Require(game->SeekSubFile(static_cast<int>(data.size()) + 1) == SAVEGAME_FAILED, "a seek past the data succeeds");
    return data;
}

void CheckOpened(CAbsSaveGame* game, const SFile& file) {
    Require(std::memchr(game->GetVersion(), 0, CQW_WIISaveGame::kVersionSize + 1) != nullptr,
            "the version text is not terminated");
    Require(file.exists && file.bytes.size() >= kHeader, "a save opened from a file shorter than its header");
    const CQW_WIISaveGame* wii = static_cast<CQW_WIISaveGame*>(game);
    Require(std::memcmp(wii->GetHeader(), file.bytes.data(), kHeader) == 0, "the header is not the file's");
    Require(ReadData(game) == file.bytes.substr(kHeader), "the data is not the file's");
    Require(!game->IsModified(), "a save just opened counts as modified");
}

// The image a create with overwrite writes: the header of a new save and the data.
std::string CreatedImage(const std::string& data) {
    std::string image(kHeader, '\0');
    image.replace(0, 13, CQW_WIISaveGame::SIGNATURE);
    image[CQW_WIISaveGame::kCreatedOffset] = 1;
    Host::StoreBE32(reinterpret_cast<u8*>(&image[CQW_WIISaveGame::kClassGroupOffset]), 1);
    image.replace(CQW_WIISaveGame::kVersionOffset, 4, "1000");
    for (int i = 0; kSaveName[i]; ++i) {
        Host::StoreBE16(reinterpret_cast<u8*>(&image[CQW_WIISaveGame::kNameOffset + 2 * i]), kSaveName[i]);
    }
    return image + data;
}

// The image a commit of an opened save writes after `data` was written at `offset`.
std::string ChangedImage(const std::string& old, u32 offset, const std::string& data) {
    std::string image = old;
    image.replace(0, CQW_WIISaveGame::kSignatureSize, std::string(CQW_WIISaveGame::kSignatureSize, '\0'));
    image.replace(0, 13, CQW_WIISaveGame::SIGNATURE);
    const size_t at = kHeader + offset;
    if (image.size() < at + data.size()) image.resize(at + data.size());
    image.replace(at, data.size(), data);
    return image;
}

// A banner as a commit writes it: the size of a banner of 0 to 8 icons, signed.
bool IsBanner(const SFile& banner) {
    bool sized = false;
    for (int icons = 0; icons <= NAND_BANNER_ICON_MAX; ++icons) sized = sized || banner.bytes.size() == CSysIcon::FileSize(icons);
    return banner.exists && sized &&
           Host::LoadBE32(reinterpret_cast<const u8*>(banner.bytes.data())) == NAND_BANNER_SIGNATURE;
}

void Arm(uint8_t fault) {
    switch (fault & kFaultMask) {
    case kFaultShortWrite:
        Host::NANDSetShortWrite(static_cast<s64>(fault >> 2) * 509);
        break;
    case kFaultOneClose:
        Host::NANDSetFailingCloses(1);
        break;
    case kFaultTwoCloses:
        Host::NANDSetFailingCloses(2);
        break;
    default:
        break;
    }
}

void Run(const std::vector<std::string>& parts, const SFolders& folders) {
    const std::string& setup = parts[kSetup];
    const uint8_t files = setup.size() > 0 ? static_cast<uint8_t>(setup[0]) : 0;
    const uint8_t fault = setup.size() > 1 ? static_cast<uint8_t>(setup[1]) : 0;
    const u32 offset = setup.size() > 2 ? static_cast<uint8_t>(setup[2]) * 4u : 0;
    const std::string& newData = parts[kNewData];

    const std::string dataPath = folders.flash + "/GameSaveData";
    const std::string bannerPath = folders.flash + "/banner.bin";
    if (files & kHasDataFile) WriteFile(dataPath, parts[kDataFile]);
    if (files & kHasBannerFile) WriteFile(bannerPath, parts[kBannerFile]);
    if (files & kHasIconsInfo) WriteFile(folders.disc + "/Saves/WII/seticon.dat", parts[kIconsInfo]);
    if (files & kHasBannerImage) WriteFile(folders.disc + "/Saves/WII/banner.tpl", parts[kBannerImage]);
    if (files & kHasIconsImage) WriteFile(folders.disc + "/Saves/WII/icons.tpl", parts[kIconsImage]);
    const SFile oldData = ReadFile(dataPath);
    const SFile oldBanner = ReadFile(bannerPath);

    NOX::CFileSystem fileSystem;
    Require(fileSystem.Initialize() == 1, "the file system does not start");
    CQW_WIISaveGame::s_oBanner.Reset();
    CQW_WIIMemDeviceMU device;
    device.Refresh(true);

    // The save as it is in flash.
    CAbsSaveGame* game = nullptr;
    const int opened = device.OpenSaveGame(&game, kSaveName, nullptr);
    Require(opened == SAVEGAME_OK || opened == SAVEGAME_CORRUPTED_FILE || opened == SAVEGAME_FILE_NOT_FOUND ||
                opened == SAVEGAME_ERROR_GENERIC,
            "opening answers something else than a result of the library");
    Require((game != nullptr) == (opened == SAVEGAME_OK || opened == SAVEGAME_CORRUPTED_FILE),
            "a save object comes with the wrong result");
    if (opened == SAVEGAME_FILE_NOT_FOUND) Require(!oldData.exists, "an existing save is not found");
    if (opened == SAVEGAME_OK) CheckOpened(game, oldData);
    if (opened == SAVEGAME_CORRUPTED_FILE) {
        Require(std::memchr(game->GetVersion(), 0, CQW_WIISaveGame::kVersionSize + 1) != nullptr,
                "the version text is not terminated");
        char c;
        Require(game->Read(&c, 1) != SAVEGAME_OK, "a damaged save reads");
        Require(game->SeekSubFile(0) != SAVEGAME_OK, "a damaged save seeks");
    }

    // The game writes its data: into a new save, or into the one it opened.
    std::string expected;
    bool writing = false;
    if (files & kCreate) {
        if (game) game->Release();
        game = nullptr;
        const bool overwrite = (files & kOverwrite) != 0;
        const int created = device.CreateSaveGame(&game, kSaveName, nullptr, 2, "1000", overwrite);
        if (!overwrite && oldData.exists) Require(created != SAVEGAME_OK, "a create replaced a save without overwrite");
        if (created == SAVEGAME_OK) {
            Require(game != nullptr, "a create succeeded without a save object");
            Require(game->Write(newData.data(), static_cast<u32>(newData.size())) == SAVEGAME_OK, "a write fails");
            expected = CreatedImage(newData);
            writing = true;
        }
    } else if (opened == SAVEGAME_OK) {
        if (game->SeekSubFile(static_cast<int>(offset)) == SAVEGAME_OK) {
            Require(game->Write(newData.data(), static_cast<u32>(newData.size())) == SAVEGAME_OK, "a write fails");
            expected = ChangedImage(oldData.bytes, offset, newData);
            writing = true;
        }
    }
    u32 required = 0;
    device.IsGameSaveable(static_cast<u32>(newData.size()), false, &required, 0);

    int committed = SAVEGAME_FAILED;
    if (writing) {
        Arm(fault);
        committed = game->CloseSubFile();
        Host::NANDClearFaults();
        Require(committed == SAVEGAME_OK || committed == SAVEGAME_FAILED, "a commit answers something else");
    }
    if (game) game->Release();
    game = nullptr;

    if (Tracing()) std::fprintf(stderr, "opened %d, writing %d, committed %d\n", opened, writing, committed);
    const SFile newFile = ReadFile(dataPath);
    const SFile newBanner = ReadFile(bannerPath);
    if (writing && committed == SAVEGAME_OK) {
        Require(newFile.exists && newFile.bytes == expected, "a successful commit left another image");
        Require(IsBanner(newBanner), "a successful commit left no banner, or a damaged one");
        // And it reads back as written.
        Require(device.OpenSaveGame(&game, kSaveName, nullptr) == SAVEGAME_OK, "a committed save does not open");
        CheckOpened(game, newFile);
        game->Release();
        game = nullptr;
    } else {
        // A file is created empty before it is written: a commit that fails on a flash
        // without the file may leave it empty.
        Require(newFile == oldData || (writing && newFile.exists && newFile.bytes == expected) ||
                    (writing && !oldData.exists && newFile.exists && newFile.bytes.empty()),
                "a failed commit left a data file that is neither the old one nor the new one");
        Require(newBanner == oldBanner || (writing && IsBanner(newBanner)) ||
                    (writing && !oldBanner.exists && newBanner.exists && newBanner.bytes.empty()),
                "a failed commit left a banner that is neither the old one nor a new one");
    }
    fileSystem.Destroy();

    // Nothing is left for the next input.
    std::error_code ec;
    fs::remove_all(folders.flash, ec);
    fs::remove_all(folders.disc + "/Saves", ec);
    fs::create_directories(folders.flash, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static SFolders folders;
    static bool started = [] {
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        NOX::CWIISystemListener* listener = NOX::TSingleton<NOX::CWIISystemListener>::GetInstance();
        if (listener) listener->SetEnabled(NOX::CWIISystemListener::ENABLE_ALL);
        return true;
    }();
    (void)started;
    Host::NANDClearFaults();
    Run(FuzzParts::Split(data, size, kPartCount), folders);
    return 0;
}
