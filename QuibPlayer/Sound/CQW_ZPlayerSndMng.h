// The player's side of the menu sounds: the standard libraries every movie may use (loaded
// once by the application), the libraries loaded for movies (one entry per request, so
// that each movie's reset gives back exactly what its open took), and the names of the
// libraries movies are allowed to load ("Sfx\List.xml"). It also finishes the sounds of
// the standard libraries that were still playing when their movie ended: up to five such
// sounds wait in its keep-alive slots until they stop.
#pragma once
#include "Platform/Types.h"

class CQW_Sound;
class CQW_SoundLib;
class CQW_SoundTemplate;

// One library table entry: in use when both the library and the use count are set. Each
// entry in use holds one reference of the audio manager's library.
struct SQW_ZSoundLibEntry {
    CQW_SoundLib* poLib = nullptr;
    s32 iUseCount = 0;
    bool InUse() const { return poLib && iUseCount; }
};

class CQW_ZPlayerSndMng {
public:
    static constexpr u32 kMaxNameLength = 255;
    static constexpr u32 kKeepAliveSlots = 5;

    CQW_ZPlayerSndMng();
    ~CQW_ZPlayerSndMng();

    // Reads the allowed names (the "name" attribute of each child of the root). A missing
    // or unreadable list leaves none, which allows every library.
    void LoadFileList(const char* fileName);
    // A library of the standard table (not subject to the allowed names); null on failure.
    CQW_SoundLib* LoadStdLibrary(const char* fileName, bool optional);
    // A library of the player table, when the allowed names permit it; null otherwise.
    CQW_SoundLib* LoadLibrary(const char* fileName, bool optional);
    // Whether the file part of the path, less its four-character extension, is an allowed
    // name (case ignored); every path is allowed when there are no names.
    bool CanLoadLibrary(const char* path) const;
    // Releases every entry of the standard and then the player table (the sounds kept
    // alive first, whose templates those libraries hold).
    void UnloadLibraries();

    // Whether the template belongs to a library of the standard table: such sounds
    // outlive their movie, the movie's own go with it.
    bool IsStdTemplate(const CQW_SoundTemplate* sound) const;
    // Takes over a still-playing sound of a movie that ends: it goes to the first empty
    // keep-alive slot; with all five taken it is stopped and released at once.
    void KeepAlive(CQW_Sound* sound);
    // The player's frame: each kept sound is updated and, once it no longer plays,
    // released and its slot emptied.
    void FrameKeepAlive();
    // Stops and releases every kept sound.
    void ReleaseKeepAlive();
    CQW_Sound* GetKeepAlive(u32 i) const { return i < kKeepAliveSlots ? m_apKeepAlive[i] : nullptr; }

    SQW_ZSoundLibEntry* GetStdTable() const { return m_poStd; }
    u32 GetStdTableSize() const { return m_uiStdSize; }
    SQW_ZSoundLibEntry* GetPlayerTable() const { return m_poPlayer; }
    u32 GetPlayerTableSize() const { return m_uiPlayerSize; }
    u32 GetAllowedNameCount() const { return m_uiNameCount; }
    const char* GetAllowedName(u32 i) const { return i < m_uiNameCount ? m_ppszNames[i] : nullptr; }

    CQW_ZPlayerSndMng(const CQW_ZPlayerSndMng&) = delete;
    CQW_ZPlayerSndMng& operator=(const CQW_ZPlayerSndMng&) = delete;

private:
    CQW_SoundLib* Load(SQW_ZSoundLibEntry* table, u32 size, const char* fileName, bool optional, bool checkAllowed);
    static void Release(SQW_ZSoundLibEntry* table, u32 size);
    void FreeNames();

    SQW_ZSoundLibEntry* m_poPlayer;
    u32 m_uiPlayerSize;
    SQW_ZSoundLibEntry* m_poStd;
    u32 m_uiStdSize;
    char** m_ppszNames;
    u32 m_uiNameCount;
    CQW_Sound* m_apKeepAlive[kKeepAliveSlots] = {};
};
