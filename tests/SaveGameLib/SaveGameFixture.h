// A console file system over fresh disc, flash and host folders, the game file layer's
// read caches, and a disc holding the banner's description and texture files, written by
// the project's own writers. Each test starts with an unbuilt banner, the listener's
// mask at its start value and no injected flash fault.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/CFileSystem.h"
#include "Core/FileApi.h"
#include "Core/TSingleton.h"
#include "Engine/System/CWIISystemListener.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CRecordWriter.h"
#include "Platform/GX/GX.h"
#include "Platform/NAND/NAND.h"
#include "Platform/NAND/NANDFault.h"
#include "Platform/TPL/TPLWriter.h"
#include "SaveGameLib/CQW_WIIMemDeviceMU.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "SaveGameLib/IconsInfo.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace SaveGameTest {

// Bytes that differ at every offset.
inline std::vector<u8> Pattern(std::size_t n, unsigned seed) {
    std::vector<u8> bytes(n);
    unsigned x = seed * 2654435761u + 7u;
    for (u8& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<u8>(x >> 23);
    }
    return bytes;
}

// An RGB5A3 image whose texels are all `texel` (a host-order 16-bit word).
inline TPLWriter::Image SolidImage(u16 width, u16 height, u16 texel) {
    TPLWriter::Image image;
    image.width = width;
    image.height = height;
    image.format = GX_TF_RGB5A3;
    image.texels.resize(GXGetTexBufferSize(width, height, GX_TF_RGB5A3, GX_FALSE, 1));
    for (std::size_t i = 0; i + 1 < image.texels.size(); i += 2) std::memcpy(&image.texels[i], &texel, 2);
    return image;
}

// The texel word of icon i in the icon file, and of the banner picture.
inline u16 IconTexel(int i) { return static_cast<u16>(0x8000 | (0x111 * (i + 1))); }
const u16 kBannerTexel = 0xFC1F;

class SaveGameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->discDir = m_disc.Path();
        m_settings->flashDir = m_flash.Path();
        m_settings->hostDir = m_host.Path();
        CQW_WIISaveGame::s_oBanner.Reset();
        Host::NANDClearFaults();
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        NOX::CWIISystemListener* listener = NOX::TSingleton<NOX::CWIISystemListener>::GetInstance();
        ASSERT_NE(listener, nullptr);
        listener->SetEnabled(NOX::CWIISystemListener::ENABLE_ALL);
        WriteIconsInfo(8);
        WriteTextures(8);
    }
    void TearDown() override {
        Host::NANDClearFaults();
        if (m_started) m_fs.Destroy();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CEnFile::FreeStaticResources();
        CQW_WIISaveGame::s_oBanner.Reset();
    }

    // Call once the disc holds its files: the disc is indexed when the file system starts.
    void Start() {
        ASSERT_EQ(m_fs.Initialize(), 1);
        m_started = true;
        ASSERT_TRUE(m_device.Refresh(true));
    }

    // "Saves/WII/seticon.dat", written as a "TXT1" record file.
    void WriteIconsInfo(int icons, const char* iconsFile = "icons.tpl", const char* bannerFile = "banner.tpl") {
        IconsInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.IconsFileName, iconsFile);
        std::strcpy(info.BannerFileName, bannerFile);
        info.IconNumber = icons;
        std::strcpy(info.TitleName, "Ridge Runners");
        std::strcpy(info.Comment, "Career");
        info.LoopAnimation = true;
        CRecordWriter::CMemorySink sink;
        CRecordWriter writer(sink, CRWStruct::eFormat_TXT1);
        ASSERT_TRUE(writer.WriteTag());
        ASSERT_TRUE(writer.Write(&info, &IconsInfo::s_oDescriptor));
        m_disc.WriteFile("Saves/WII/seticon.dat",
                         std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<std::size_t>(sink.Size())));
    }

    // "Saves/WII/banner.tpl" (one 192 x 64 picture) and "Saves/WII/icons.tpl" (icons
    // pictures of 48 x 48), each of a texel value of its own.
    void WriteTextures(int icons) {
        std::vector<u8> file;
        ASSERT_TRUE(TPLWriter::Write({SolidImage(192, 64, kBannerTexel)}, &file));
        m_disc.WriteFile("Saves/WII/banner.tpl", std::string(file.begin(), file.end()));
        std::vector<TPLWriter::Image> images;
        for (int i = 0; i < icons; ++i) images.push_back(SolidImage(48, 48, IconTexel(i)));
        ASSERT_TRUE(TPLWriter::Write(images, &file));
        m_disc.WriteFile("Saves/WII/icons.tpl", std::string(file.begin(), file.end()));
    }

    // A new save "Saved Data" holding data, committed: the commit's result.
    int SaveNew(const std::vector<u8>& data, const char* version = "1000") {
        CAbsSaveGame* game = nullptr;
        int created = m_device.CreateSaveGame(&game, u"Saved Data", nullptr, 2, version, true);
        if (created != SAVEGAME_OK) return 100 + created;
        int result = game->Write(data.data(), static_cast<u32>(data.size()));
        if (result == SAVEGAME_OK) result = game->CloseSubFile();
        game->Release();
        return result;
    }

    // The caller's data of the save in flash, read through OpenSaveGame; "<result>" when
    // it cannot be read whole.
    std::vector<u8> LoadData(int* result = nullptr) {
        CAbsSaveGame* game = nullptr;
        int opened = m_device.OpenSaveGame(&game, u"Saved Data", nullptr);
        if (result) *result = opened;
        std::vector<u8> data;
        if (!game) return data;
        CQW_WIISaveGame* wii = static_cast<CQW_WIISaveGame*>(game);
        if (wii->GetSize() >= CQW_WIISaveGame::kHeaderSize) {
            data.resize(wii->GetSize() - CQW_WIISaveGame::kHeaderSize);
            EXPECT_EQ(game->SeekSubFile(0), SAVEGAME_OK);
            EXPECT_EQ(game->Read(data.data(), static_cast<u32>(data.size())), SAVEGAME_OK);
        }
        game->Release();
        return data;
    }

    std::string FlashFile(const char* name) const { return m_flash.ReadFile(name); }
    bool FlashHas(const char* name) const { return std::filesystem::exists(m_flash.Join(name)); }

    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_disc;
    TestSupport::TempDir m_flash;
    TestSupport::TempDir m_host;
    NOX::CFileSystem m_fs;
    bool m_started = false;
    CQW_WIIMemDeviceMU m_device;
};

}  // namespace SaveGameTest
