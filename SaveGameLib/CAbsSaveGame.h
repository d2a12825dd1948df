// A save game: a memory image of one save file. Opening reads the whole file into it,
// Read, Write and SeekSubFile work on the image, and CloseSubFile writes it back.
#pragma once
#include "GenericLib/QWChar.h"
#include "Platform/Types.h"

// Results of the save game and memory device operations.
enum ESaveGameResult {
    SAVEGAME_OK = 0,
    SAVEGAME_CORRUPTED_FILE = 2,   // shorter than its header, or a read got fewer bytes than asked
    SAVEGAME_ERROR_GENERIC = 6,    // already open, out of memory, no data, refused overwrite, no room check, no icons
    SAVEGAME_FILE_NOT_FOUND = 7,
    SAVEGAME_FAILED = -1,          // a commit or delete failed, or a seek left the data
    SAVEGAME_NO_DATA = -2,         // a seek on a save game without data
};

class CAbsSaveGame {
public:
    virtual ~CAbsSaveGame();
    // Destroys and frees the object.
    virtual void Release() = 0;
    // Writes the save's files when the image was modified: SAVEGAME_OK or SAVEGAME_FAILED.
    virtual int CloseSubFile() = 0;
    virtual int Create(const QWchar* name, const QWchar* description, const char* version, bool overwrite) = 0;
    virtual int Open(const QWchar* name, const char* version) = 0;
    virtual int Delete() = 0;
    // Offset from the start of the caller's data (after the header).
    virtual int SeekSubFile(int offset) = 0;
    virtual int Write(const void* source, u32 count) = 0;
    virtual int Read(void* destination, u32 count) = 0;
    virtual const QWchar* GetName() const = 0;
    virtual bool IsModified() const = 0;
    virtual const char* GetVersion() const = 0;
};
