// The save game's image: creating, opening, reading, writing and seeking.
#include "SaveGameLib/CQW_WIISaveGame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "GenericLib/QWString.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/NAND/NAND.h"
#include "SaveGameLib/CAccessPriorityScope.h"
#include "SaveGameLib/SaveGameLog.h"

const char CQW_WIISaveGame::PHYSIC_FILE_NAME[] = "GameSaveData";
const char CQW_WIISaveGame::NAND_DRIVE[] = "hdd:";
const char CQW_WIISaveGame::SIGNATURE[] = "WII_SIGNATURE";

CSysIcon CQW_WIISaveGame::s_oBanner;

// A size of 0 means that the object holds no file; OpenFile depends on it.
CQW_WIISaveGame::CQW_WIISaveGame(CAbsMemDevice* device)
    : m_poDevice(device), m_uiPosition(0), m_bModified(false), m_uiSize(0), m_bIconsLoaded(false) {
    std::memset(m_wszName, 0, sizeof m_wszName);
    std::memset(m_szPath, 0, sizeof m_szPath);
    std::memset(m_aHeader, 0, sizeof m_aHeader);
    std::memset(&m_oIconsInfo, 0, sizeof m_oIconsInfo);
    std::memset(m_szVersion, 0, sizeof m_szVersion);
}

CQW_WIISaveGame::~CQW_WIISaveGame() {}

// Nothing is written back here: changes that have not gone through CloseSubFile are lost with the
// image. The caller's pointer is dead afterwards.
void CQW_WIISaveGame::Release() {
    CQW_WIISaveGame* self = this;
    NOX::NOX_SAFE_DELETE(self);
}

void CQW_WIISaveGame::BuildPath() {
    char dir[NAND_MAX_PATH];
    if (NANDGetCurrentDir(dir) != NAND_RESULT_OK) {
        NOX::CLog::OnConsole("Unable to get save data directory from Wii System.");
        dir[0] = '\0';
    }
    dir[NAND_MAX_PATH - 1] = '\0';
    // A directory "/a/b" gives "hdd:/a/b/"; when the directory could not be read, the path becomes
    // "hdd:/". The closing slash lets FilePath append a bare file name.
    std::snprintf(m_szPath, sizeof m_szPath, "%s%s/", NAND_DRIVE, dir);
}

void CQW_WIISaveGame::SetHeaderClassGroup() { Host::StoreBE32(m_aHeader + kClassGroupOffset, GetClassGroup()); }

bool CQW_WIISaveGame::FilePath(const char* name, char* out) const {
    int n = std::snprintf(out, kPathSize, "%s%s", m_szPath, name);
    // snprintf returns the length it wanted to write, so a value of kPathSize or more means the
    // path was cut. That is reported as failure, since a cut path would name another file.
    return n > 0 && n < kPathSize;
}

// Clearing the whole array first ends every name with a zero: at most kNameSize - 1 characters are
// copied, and a null name leaves it empty.
void CQW_WIISaveGame::CopyName(const QWchar* name) {
    std::memset(m_wszName, 0, sizeof m_wszName);
    if (!name) return;
    for (int i = 0; i < kNameSize - 1 && name[i]; ++i) m_wszName[i] = name[i];
}

const char* CQW_WIISaveGame::GetVersion() const { return m_szVersion; }

bool CQW_WIISaveGame::Reserve(u32 bytes) { return m_oData.Reserve(bytes); }

// ---- creating and opening -------------------------------------------------------------

int CQW_WIISaveGame::Create(const QWchar* name, const QWchar*, const char* version, bool overwrite) {
    CopyName(nullptr);
    BuildPath();
    m_uiPosition = 0;
    m_bModified = false;
    // Without this, OpenFile would refuse an object that already holds a file, and Create could
    // not be used on it again.
    m_uiSize = 0;

    // Opening serves as the test for an existing save. SAVEGAME_FILE_NOT_FOUND is the one answer
    // that lets Create go on without overwrite.
    int opened = Open(name, nullptr);
    bool exists = opened == SAVEGAME_OK || opened == SAVEGAME_CORRUPTED_FILE;
    // A save that could not be read may exist as well: only an overwrite may replace it.
    if ((exists || opened == SAVEGAME_ERROR_GENERIC) && !overwrite) {
        SaveGameLog::Result("CQW_WIISaveGame", "Create", SAVEGAME_ERROR_GENERIC);
        return SAVEGAME_ERROR_GENERIC;
    }
    CopyName(name);
    // The new save starts with its header alone: none of the old file's bytes stay behind it.
    m_uiSize = 0;
    m_uiPosition = 0;

    std::memset(m_aHeader, 0, sizeof m_aHeader);
    std::memcpy(m_aHeader, SIGNATURE, std::strlen(SIGNATURE));
    m_aHeader[kCreatedOffset] = 1;
    SetHeaderClassGroup();
    if (version) {
        // The header was zeroed above and one byte less than the field is copied, so a version cut
        // for length still ends with a zero.
        std::strncpy(reinterpret_cast<char*>(m_aHeader + kVersionOffset), version, kVersionSize - 1);
    }
    // Each character takes two bytes, high byte first: character 3 goes to kNameOffset + 6. The
    // bound keeps the last character of the field zero.
    for (u32 i = 0; i + 1 < kNameChars && m_wszName[i]; ++i) {
        Host::StoreBE16(m_aHeader + kNameOffset + 2 * i, static_cast<u16>(m_wszName[i]));
    }
    std::memcpy(m_szVersion, m_aHeader + kVersionOffset, kVersionSize);
    m_szVersion[kVersionSize] = '\0';

    // This changes the image in memory only; the file is replaced when CloseSubFile writes the
    // image back.
    int result = WriteFileHeader() == SAVEGAME_OK ? SAVEGAME_OK : SAVEGAME_ERROR_GENERIC;
    if (result == SAVEGAME_OK) {
        SeekSubFile(0);
        m_bModified = true;
    }
    SaveGameLog::Result("CQW_WIISaveGame", "Create", result);
    return result;
}

int CQW_WIISaveGame::Open(const QWchar* name, const char*) {
    int result = OpenFile(name);
    SaveGameLog::Result("CQW_WIISaveGame", "Open", result);
    return result;
}

int CQW_WIISaveGame::OpenFile(const QWchar* name) {
    if (m_uiSize != 0) return SAVEGAME_ERROR_GENERIC;  // the object already holds a file
    // The name is only recorded. The path is built from PHYSIC_FILE_NAME, so opening under another
    // name reads the same file.
    CopyName(name);
    char path[kPathSize];
    if (!FilePath(PHYSIC_FILE_NAME, path)) return SAVEGAME_ERROR_GENERIC;

    CAccessPriorityScope plainFiles(CEnFile::eAP_FileOnly);
    NOX::GFile* file = NOX::fopen(path, NOX::GFILEOPENMODE_READ);
    if (!file) return SAVEGAME_FILE_NOT_FOUND;
    u64 length = NOX::fsize(file);
    // The limit is tested before the length is narrowed to 32 bits, so an oversized file cannot
    // pass as a small one. An empty file reserves nothing and fails later, at its header.
    if (length > kMaxFileSize || (length > 0 && !Reserve(static_cast<u32>(length)))) {
        NOX::fclose(file);
        return SAVEGAME_ERROR_GENERIC;
    }
    // The size is the file's own length: the bytes that round the buffer up are not save data.
    bool read = length == 0 || NOX::fread(m_oData.Data(), static_cast<unsigned long>(length), 1, file) == 1;
    NOX::fclose(file);
    if (!read) return SAVEGAME_ERROR_GENERIC;
    m_uiSize = static_cast<u32>(length);

    // The size is already set here, so a damaged save keeps its bytes. With a header of 252 bytes,
    // a file of 100 is reported as corrupted, and Read, Write and SeekSubFile then refuse to work
    // on it.
    if (ReadFileHeader() != SAVEGAME_OK) return SAVEGAME_CORRUPTED_FILE;
    m_bModified = false;
    return SAVEGAME_OK;
}

// ---- the header -------------------------------------------------------------------------

int CQW_WIISaveGame::ReadFileHeader() {
    if (m_uiSize < kHeaderSize || !m_oData.Data()) return SAVEGAME_ERROR_GENERIC;
    std::memcpy(m_aHeader, m_oData.Data(), kHeaderSize);
    std::memcpy(m_szVersion, m_aHeader + kVersionOffset, kVersionSize);
    // The version field may be full to its last byte, so the copy has one byte more for the
    // closing zero.
    m_szVersion[kVersionSize] = '\0';
    // Leaves the position behind the header, so the first Read gets the caller's data without a
    // seek.
    m_uiPosition = kHeaderSize;
    return SAVEGAME_OK;
}

int CQW_WIISaveGame::WriteFileHeader() {
    // The size is only raised, never cut: writing the header again over a longer image keeps the
    // data behind it.
    if (m_uiSize < kHeaderSize) {
        if (!Reserve(kHeaderSize)) return SAVEGAME_ERROR_GENERIC;
        m_uiSize = kHeaderSize;
    }
    if (!m_oData.Data()) return SAVEGAME_ERROR_GENERIC;
    std::memcpy(m_oData.Data(), m_aHeader, kHeaderSize);
    m_uiPosition = kHeaderSize;
    m_bModified = true;
    return SAVEGAME_OK;
}

// ---- the caller's data --------------------------------------------------------------------

int CQW_WIISaveGame::SeekSubFile(int offset) {
    int result;
    // Computed in 64 bits, so an extreme offset cannot wrap into range. The end itself is allowed:
    // with a header of 252 and a size of 352, offsets 0 to 100 pass, and at 100 a Write appends.
    s64 target = static_cast<s64>(offset) + kHeaderSize;
    if (m_uiSize < kHeaderSize || !m_oData.Data()) {
        result = SAVEGAME_NO_DATA;
    } else if (target < kHeaderSize || target > m_uiSize) {
        result = SAVEGAME_FAILED;  // the position stays where it was
    } else {
        m_uiPosition = static_cast<u32>(target);
        result = SAVEGAME_OK;
    }
    SaveGameLog::Result("CQW_WIISaveGame", "SeekSubFile", result);
    return result;
}

int CQW_WIISaveGame::Read(void* destination, u32 count) {
    if (m_uiSize < kHeaderSize || !m_oData.Data() || (!destination && count)) return SAVEGAME_ERROR_GENERIC;
    // A read past the end still copies what is left. With 10 bytes left and 16 asked, 10 are
    // copied, the position moves to the end and the answer is SAVEGAME_CORRUPTED_FILE; the last 6
    // bytes of the destination stay untouched.
    u32 left = m_uiSize > m_uiPosition ? m_uiSize - m_uiPosition : 0;
    u32 n = std::min(count, left);
    if (n) std::memcpy(destination, m_oData.Data() + m_uiPosition, n);
    m_uiPosition += n;
    return n == count ? SAVEGAME_OK : SAVEGAME_CORRUPTED_FILE;
}

int CQW_WIISaveGame::Write(const void* source, u32 count) {
    if (m_uiSize < kHeaderSize || (!source && count)) return SAVEGAME_ERROR_GENERIC;
    // The 64-bit sum cannot wrap, so a huge count is caught by the limit below before anything is
    // copied.
    u64 end = static_cast<u64>(m_uiPosition) + count;
    if (end > kMaxFileSize) return SAVEGAME_ERROR_GENERIC;
    if (end > m_oData.Capacity()) {
        // Grow by half again at least, so that many small writes stay cheap.
        u64 wanted = std::max<u64>(end, static_cast<u64>(m_oData.Capacity()) + m_oData.Capacity() / 2);
        // With a capacity of 1000 and a write ending at 1200, 1500 bytes are asked for first; if
        // that fails, exactly 1200. Reserve has to keep the bytes already in the buffer, because
        // only the new ones are copied in afterwards.
        if (!Reserve(static_cast<u32>(std::min<u64>(wanted, kMaxFileSize))) && !Reserve(static_cast<u32>(end))) {
            return SAVEGAME_ERROR_GENERIC;
        }
    }
    if (count) std::memcpy(m_oData.Data() + m_uiPosition, source, count);
    m_uiPosition = static_cast<u32>(end);
    // Writing inside the existing data leaves the size alone; only a write that ends past it makes
    // the file longer.
    if (m_uiPosition > m_uiSize) m_uiSize = m_uiPosition;
    m_bModified = true;
    return SAVEGAME_OK;
}
