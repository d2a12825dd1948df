// One background file set read into the RAM drive without blocking: a brand picture
// (the four files of a graphics library in the menu player's graphics folder), a menu
// car (its model and its shadow, six files), or one plain file. Each start call begins
// at most one asynchronous read; the caller calls again on a later frame, once the drive
// is idle, to start the next, and asks IsLoaded or IsMainPartLoaded to know when all
// are in. The car preview owns one loader of each kind.
//
// The per-paintwork files of a menu car are not part of the set: the preview shows only
// the main part.
//
// Main thread only (the drive completes its reads in the file system's update).
#pragma once
#include <string>

#include "IOLib/CQW_RamDrive.h"

enum EQW_ZFileType {
    ZFILE_NONE = 0,
    ZFILE_BMP = 1,    // a brand picture
    ZFILE_3DCAR = 2,  // a menu car
};

class CQW_PLFile {
public:
    // A query mode that looks at the RAM drive on every query; any other value
    // remembers a positive answer.
    static constexpr int kQueryAlways = 4;
    // The answers of CQW_RamDrive::AsyncLoad the workers tell apart.
    enum { eRead_Busy = 0, eRead_Running = 1, eRead_Started = 2, eRead_Held = 3, eRead_Refused = 4 };

    // The extensions of a picture's files, in reading order.
    static const char* s_vBinExtensions[4];
    static const unsigned int s_uiBinExtSize;
    // Fills s_vBinExtensions (the application's static set-up calls it, once or more).
    static void InitBinExtensions();

    CQW_PLFile();
    // Releases the set as Unload(false) does.
    virtual ~CQW_PLFile();
    CQW_PLFile(const CQW_PLFile&) = delete;
    CQW_PLFile& operator=(const CQW_PLFile&) = delete;

    // The set to load from now on; extra plays no part. The remembered answer is kept.
    void SetFile(const char* name, EQW_ZFileType type, char* extra);
    const char* GetFileName() const { return szFile; }
    EQW_ZFileType GetType() const { return eType; }

    void SetCategory(CQW_RamDrive::EQW_FileCategories category) { eCategory = category; }
    void SetQueryMode(int mode) { iQueryMode = mode; }
    int GetQueryMode() const { return iQueryMode; }

    // Whether the whole set, or a car's main part, is in the RAM drive. The part number
    // is not used: the main part is always the model and its shadow.
    bool IsLoaded();
    bool IsMainPartLoaded(int part);
    // Start the next missing read: true when a read of this set was started or is
    // running; false when everything is held, the drive refuses, or nothing can start.
    bool AsyncLoad();
    bool AsyncPartialLoad(int part);
    // Releases the set (a car keeps all but its model's ".bin" with keepMain); true when
    // something was released, always for a picture, whose files stay until their
    // category is cleared.
    bool Unload(bool keepMain);

    // The file names of the set, in reading order (tests and the loader itself).
    std::string BmpFile(unsigned int extension) const;
    std::string CarFile(const char* format) const;

protected:
    // One asynchronous read through the RAM drive (its answer codes above); a test may
    // stand in for the drive here.
    virtual int StartRead(const char* file);
    virtual bool IsHeld(const char* file) const;
    virtual bool Remove(const char* file);

private:
    bool IsLoadedBmp();
    bool IsLoaded3DCAR();
    bool IsMainPartLoaded3DCAR();
    bool AsyncLoadBmp();
    bool AsyncLoad3DCAR();
    bool AsyncPartialLoad3DCAR();
    bool Unload3DCAR(bool keepMain);
    // The first missing file of the list gets its read started.
    bool StartFirstMissing(const std::string* files, unsigned int count);
    bool AllHeld(const std::string* files, unsigned int count) const;

    EQW_ZFileType eType;
    char* szFile;               // owned; grows for a longer name
    unsigned int uiFileCapacity;
    CQW_RamDrive::EQW_FileCategories eCategory;
    int iQueryMode;
    bool bLoaded;
};
