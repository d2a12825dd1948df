// A movie's hold on graphics libraries: up to 10 libraries of the player's cache, each
// with the movie's own count of holds (the movie's library, and those screens load into
// it), and the textures of those libraries found by id for the movie's bitmaps.
#pragma once
#include "Platform/Types.h"

class CQW_ZCharacterMng;
class CQW_ZPlayerTxtMng;
class CQW_ZTexture;
class CQW_ZTextureLib;

class CQW_ZTextureMng {
public:
    static constexpr int kMaxEntries = 10;

    struct SEntry {
        u8 ucSlot;                  // the player's slot
        CQW_ZTextureLib* poLibrary;  // null when the entry is free
        s32 iReferences;
    };

    // Every entry free; libraries come from player (may be null: nothing loads), which
    // counts this manager among its holders.
    explicit CQW_ZTextureMng(CQW_ZPlayerTxtMng* player);
    // Drops every hold and leaves the player's holders.
    ~CQW_ZTextureMng();

    // One more hold on the library of that name (compared without letter case): a held
    // library's count grows; otherwise the player gives a slot and the first free entry
    // takes it. An 11th library, or a slot the player cannot give, changes nothing.
    void LoadLibrary(const char* name, bool force);
    // One hold fewer on the library of that name; at 0 the player's library loses the
    // movie's reference and the entry is freed. A name the movie does not hold changes
    // nothing.
    void UnloadLibrary(const char* name);
    // Drops every hold (the movie is reset).
    void UnloadLibraries();
    // The first texture with that id, in entry order then library order, its count + 1;
    // null if none.
    CQW_ZTexture* LoadTexture(s32 id);
    // Count - 1 of that very texture, in the first held library that has it.
    void UnloadTexture(const CQW_ZTexture* texture);

    // The player destroys that library: every entry naming it is freed, without giving
    // the player a reference back, and the movie's characters let go of its textures
    // (whether or not the movie still held it).
    void Forget(const CQW_ZTextureLib* library);
    // The movie's characters, which take textures of these libraries (null: none).
    void SetCharacters(CQW_ZCharacterMng* characters) { m_poCharacters = characters; }

    s32 GetEntriesInUse() const { return m_iInUse; }
    const SEntry& GetEntry(int index) const { return m_aoEntries[index]; }

    CQW_ZTextureMng(const CQW_ZTextureMng&) = delete;
    CQW_ZTextureMng& operator=(const CQW_ZTextureMng&) = delete;

private:
    friend class CQW_ZPlayerTxtMng;  // links the holders of its libraries

    SEntry m_aoEntries[kMaxEntries];
    s32 m_iInUse;
    CQW_ZPlayerTxtMng* m_poPlayer;
    CQW_ZCharacterMng* m_poCharacters;
    CQW_ZTextureMng* m_poNextHolder;  // the player's list of holders
};
