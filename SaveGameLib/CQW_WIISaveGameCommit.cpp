// The save game's files: the commit of both, the banner it writes, and their deletion.
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/CWIIFileSystem.h"
#include "Core/FileApi.h"
#include "GenericLib/QWString.h"
#include "Platform/NAND/NAND.h"
#include "Platform/TPL/TPL.h"
#include "SaveGameLib/CAccessPriorityScope.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "SaveGameLib/CQW_WIISaveGameFun.h"
#include "SaveGameLib/CSystemListenerHold.h"
#include "SaveGameLib/SaveGameLog.h"

namespace {

// Writes a whole flash file: true only when every byte was written and the close, which
// makes the new contents the file's, succeeded.
bool WriteFlashFile(const char* path, const u8* data, u32 size) {
    NOX::GFile* file = NOX::fopen(path, NOX::GFILEOPENMODE_WRITE_SAVE);
    if (!file) return false;
    u32 written = NOX::fwrite(data, 1, size, file);
    int closed = NOX::fclose(file);
    return written == size && closed == 0;
}

// Copies `bytes` of texel data of image `index` of a texture file; false when the file
// has no such image or the image holds fewer bytes.
bool CopyImage(TPLPalette* textures, u32 index, u8* destination, u32 bytes) {
    TPLDescriptor* descriptor = TPLGet(textures, index);
    if (!descriptor || !descriptor->textureHeader || descriptor->textureHeader->dataSize < bytes) return false;
    std::memcpy(destination, descriptor->textureHeader->data, bytes);
    return true;
}

// Reads and binds a texture file of the banner (below "Saves/WII/").
bool LoadTextures(const char* name, CSaveBuffer* buffer, TPLPalette* textures) {
    char path[CQW_WIISaveGame::kPathSize];
    int n = std::snprintf(path, sizeof path, "%s%s", CQW_WIISaveGameFun::ICONS_FOLDER, name);
    if (n <= 0 || n >= static_cast<int>(sizeof path) || !name[0]) return false;
    u32 length = 0;
    if (!CQW_WIISaveGameFun::QWReadWholeFile(path, buffer, &length)) return false;
    return TPLBind(textures, buffer->Data(), length) == TPL_RESULT_OK;
}

}  // namespace

// ---- commit -------------------------------------------------------------------------------

int CQW_WIISaveGame::CloseSubFile() {
    if (m_uiSize == 0) {
        SaveGameLog::Result("CQW_WIISaveGame", "CloseSubFile", SAVEGAME_FAILED);
        return SAVEGAME_FAILED;
    }
    if (!m_bModified) return SAVEGAME_OK;  // nothing to write
    // No reset, power-off or HOME menu while the files are written.
    CSystemListenerHold hold;
    int result = Commit();
    SaveGameLog::Result("CQW_WIISaveGame", "CloseSubFile", result);
    return result;
}

int CQW_WIISaveGame::Commit() {
    SaveGameLog::Step("CQW_WIISaveGame", "CloseSubFile", "creating save");
    std::memset(m_aHeader, 0, kSignatureSize);
    std::memcpy(m_aHeader, SIGNATURE, std::strlen(SIGNATURE));
    if (WriteFileHeader() != SAVEGAME_OK) return SAVEGAME_FAILED;

    SaveGameLog::Step("CQW_WIISaveGame", "CloseSubFile", "creating icon");
    if (CreateIconSysFile(GetClassGroup(), s_oBanner) != SAVEGAME_OK) return SAVEGAME_FAILED;
    if (!m_oData.Data()) return SAVEGAME_FAILED;
    // The banner's size comes from its description: read it before anything is written,
    // so that a missing description leaves both files as they were.
    if (!m_bIconsLoaded) {
        if (CQW_WIISaveGameFun::QWGetIconsInfo(CQW_WIISaveGameFun::ICONS_INFO_FILENAME, &m_oIconsInfo) != 1) {
            return SAVEGAME_FAILED;
        }
        m_bIconsLoaded = true;
    }
    char dataPath[kPathSize];
    char bannerPath[kPathSize];
    if (!FilePath(PHYSIC_FILE_NAME, dataPath) || !FilePath(CSysIcon::ICONSYS_FILENAME, bannerPath)) {
        return SAVEGAME_FAILED;
    }

    CAccessPriorityScope plainFiles(CEnFile::eAP_FileOnly);
    SaveGameLog::Step("CQW_WIISaveGame", "CloseSubFile", "writing save");
    if (!WriteFlashFile(dataPath, m_oData.Data(), m_uiSize)) return SAVEGAME_FAILED;
    SaveGameLog::Step("CQW_WIISaveGame", "CloseSubFile", "writing icon");
    if (!WriteFlashFile(bannerPath, s_oBanner.Bytes(), CSysIcon::FileSize(m_oIconsInfo.IconNumber))) {
        return SAVEGAME_FAILED;
    }
    NOX::CLog::OnConsole(" Saved ");
    m_bModified = false;
    return SAVEGAME_OK;
}

// ---- banner -------------------------------------------------------------------------------

int CQW_WIISaveGame::CreateIconSysFile(u32, CSysIcon& banner) {
    if (banner.IsInit()) return SAVEGAME_OK;  // built once per run
    CAccessPriorityScope plainFiles(CEnFile::eAP_FileOnly);
    int result = BuildBanner(banner);
    if (result != SAVEGAME_OK) banner.Reset();
    SaveGameLog::Result("CQW_WIISaveGame", "CreateIconSysFile", result);
    return result;
}

int CQW_WIISaveGame::BuildBanner(CSysIcon& banner) {
    if (CQW_WIISaveGameFun::QWGetIconsInfo(CQW_WIISaveGameFun::ICONS_INFO_FILENAME, &m_oIconsInfo) != 1) {
        return SAVEGAME_ERROR_GENERIC;
    }
    m_bIconsLoaded = true;
    QWchar title[256];
    QWchar comment[256];
    QWmbstowcs(title, m_oIconsInfo.TitleName, 255);
    QWmbstowcs(comment, m_oIconsInfo.Comment, 255);
    title[255] = 0;
    comment[255] = 0;
    NANDInitBanner(banner.Banner(), 0, title, comment);

    {
        CSaveBuffer file;
        TPLPalette textures;
        if (!LoadTextures(m_oIconsInfo.BannerFileName, &file, &textures) ||
            !CopyImage(&textures, 0, banner.Bytes() + NAND_BANNER_OFFSET_TEXTURE, NAND_BANNER_TEXTURE_SIZE)) {
            return SAVEGAME_ERROR_GENERIC;
        }
    }
    {
        CSaveBuffer file;
        TPLPalette textures;
        if (!LoadTextures(m_oIconsInfo.IconsFileName, &file, &textures)) return SAVEGAME_ERROR_GENERIC;
        u32 icons = static_cast<u32>(m_oIconsInfo.IconNumber);
        for (u32 i = 0; i < icons; ++i) {
            if (!CopyImage(&textures, i, banner.Bytes() + NAND_BANNER_OFFSET_ICONS + NAND_BANNER_ICON_SIZE * i,
                           NAND_BANNER_ICON_SIZE)) {
                return SAVEGAME_ERROR_GENERIC;
            }
            banner.SetIconSpeed(i, NAND_BANNER_SPEED_SLOW);
        }
        if (icons < NAND_BANNER_ICON_MAX) banner.SetIconSpeed(icons, NAND_BANNER_SPEED_END);
    }
    return banner.IsInit() ? SAVEGAME_OK : SAVEGAME_ERROR_GENERIC;
}

// ---- delete -------------------------------------------------------------------------------

int CQW_WIISaveGame::Delete() {
    const char* prefix = NOX::CWIIFileSystem::GetDevicePrefix(NOX::CWIIFileSystem::FSDEVICE_HDD0);
    const std::size_t prefixLength = std::strlen(prefix);
    const char* names[] = {CSysIcon::ICONSYS_FILENAME, PHYSIC_FILE_NAME};
    for (const char* name : names) {
        char path[kPathSize];
        s32 result = NAND_RESULT_ACCESS;
        if (FilePath(name, path) && std::strncmp(path, prefix, prefixLength) == 0) {
            result = NANDDelete(path + prefixLength);
        }
        // A file that is already gone counts as deleted.
        if (result != NAND_RESULT_OK && result != NAND_RESULT_NOEXISTS) {
            NOX::CLog::OnConsole("\nCQW_WIISaveGame::Delete = ERROR\n");
            return SAVEGAME_FAILED;
        }
    }
    SaveGameLog::Result("CQW_WIISaveGame", "Delete", SAVEGAME_OK);
    return SAVEGAME_OK;
}
