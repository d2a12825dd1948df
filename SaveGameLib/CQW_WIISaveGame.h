// The save game in the console's flash memory: the file "GameSaveData" in the title's
// data directory, with the banner "banner.bin" beside it (docs/formats/save.md).
//
// The object holds the whole file image, its 252-byte header included; the position
// counts from the start of the image, the caller's offsets from the end of the header.
// Both files are written by CloseSubFile; the flash replaces each file whole when it is
// closed, so an interrupted commit leaves the previous file in place.
#pragma once
#include "SaveGameLib/CAbsSaveGame.h"
#include "SaveGameLib/CSaveBuffer.h"
#include "SaveGameLib/CSysIcon.h"
#include "SaveGameLib/IconsInfo.h"

class CAbsMemDevice;

class CQW_WIISaveGame : public CAbsSaveGame {
public:
    static const char PHYSIC_FILE_NAME[];  // "GameSaveData"
    static const char NAND_DRIVE[];        // "hdd:"
    static const char SIGNATURE[];         // "WII_SIGNATURE"

    // The header of "GameSaveData".
    static constexpr u32 kHeaderSize = 252;
    static constexpr u32 kSignatureSize = 20;
    static constexpr u32 kCreatedOffset = 20;
    static constexpr u32 kClassGroupOffset = 24;
    static constexpr u32 kVersionOffset = 28;
    static constexpr u32 kVersionSize = 96;
    static constexpr u32 kNameOffset = 124;
    static constexpr u32 kNameChars = 64;

    static constexpr int kNameSize = 261;
    static constexpr int kPathSize = 261;
    // A save file longer than this is not read.
    static constexpr u32 kMaxFileSize = 64u << 20;

    // The one banner block of the run, built by the first commit.
    static CSysIcon s_oBanner;

    explicit CQW_WIISaveGame(CAbsMemDevice* device);
    ~CQW_WIISaveGame() override;
    CQW_WIISaveGame(const CQW_WIISaveGame&) = delete;
    CQW_WIISaveGame& operator=(const CQW_WIISaveGame&) = delete;

    void Release() override;
    int CloseSubFile() override;
    int Create(const QWchar* name, const QWchar* description, const char* version, bool overwrite) override;
    int Open(const QWchar* name, const char* version) override;
    int Delete() override;
    int SeekSubFile(int offset) override;
    int Write(const void* source, u32 count) override;
    int Read(void* destination, u32 count) override;
    const QWchar* GetName() const override { return m_wszName; }
    bool IsModified() const override { return m_bModified; }
    const char* GetVersion() const override;

    int ReadFileHeader();
    int WriteFileHeader();
    // Builds the banner once per run from "Saves\WII\seticon.dat" and its texture files:
    // SAVEGAME_OK, or SAVEGAME_ERROR_GENERIC with the banner cleared.
    int CreateIconSysFile(u32 classGroup, CSysIcon& banner);
    u32 GetClassGroup() const { return 1; }

    // Rebuilds the directory path: "hdd:", the title's data directory, "/".
    void BuildPath();
    const char* GetPath() const { return m_szPath; }
    CAbsMemDevice* GetDevice() const { return m_poDevice; }
    u32 GetSize() const { return m_uiSize; }
    u32 GetPosition() const { return m_uiPosition; }
    const u8* GetHeader() const { return m_aHeader; }
    // Sets the class group in the header.
    void SetHeaderClassGroup();

private:
    int OpenFile(const QWchar* name);
    int Commit();
    int BuildBanner(CSysIcon& banner);
    void CopyName(const QWchar* name);
    // The path of a file of the save: directory path + name.
    bool FilePath(const char* name, char* out) const;
    // Makes the image hold at least bytes; false when the heap has no room.
    bool Reserve(u32 bytes);

    CAbsMemDevice* m_poDevice;
    QWchar m_wszName[kNameSize];
    char m_szPath[kPathSize];
    u32 m_uiPosition;
    u8 m_aHeader[kHeaderSize];
    bool m_bModified;
    u32 m_uiSize;
    CSaveBuffer m_oData;
    IconsInfo m_oIconsInfo;
    bool m_bIconsLoaded;
    // The version text of the header, always terminated (a damaged header may not be).
    char m_szVersion[kVersionSize + 1];
};
