// A movie's character table: ids 1 to n (the movie's own, n from the file header) index
// the table directly; a second range, filled from its start, holds the characters the
// game defines at run time under other ids (clones of edit texts). It owns every
// character in it, keeps the idle list of characters nothing shows and the names the
// movie exports.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Display/CQW_ZExportAssets.h"

class CQW_ZCharacter;
class CQW_ZFlashFile;
class CQW_ZTextureLib;

class CQW_ZCharacterMng {
public:
    // No table yet, no movie characters yet, room for userDefined characters of the game.
    CQW_ZCharacterMng(CQW_ZFlashFile* movie, u16 userDefined);
    // Cleans the list.
    ~CQW_ZCharacterMng();

    // Registers a character (its construction does). An id from 1 to n takes its entry
    // (replacing what was there); any other id the first empty user-defined entry. False
    // when it could not be registered (the user-defined range is full, or no table).
    bool AddCharacter(CQW_ZCharacter* character);
    // The character with that id, or null (0 gives null).
    CQW_ZCharacter* GetCharacter(u16 id) const;
    bool Exist(u16 id) const { return GetCharacter(id) != nullptr; }
    // Uninitialises the idle characters, destroys every character of the table and
    // frees the table; the next AddCharacter makes a new one.
    void CleanCharacterList();
    // One parsed frame of the movie: every idle character ages by one, and one that
    // reaches CQW_ZPlayerCfg::s_iGarbageFrame is uninitialised (it stays in the table).
    void AgeIdleCharacters();
    // Every character of the table lets go of the textures of that library.
    void ForgetTextures(const CQW_ZTextureLib& library);

    // The number of ids the table indexes directly; taken from the header unless the
    // table exists already.
    void SetMovieCharacters(u16 count);
    u16 GetMovieCharacters() const { return m_usMovieCharacters; }
    u16 GetUserDefinedCapacity() const { return m_usUserDefined; }
    CQW_ZCharacter* GetIdleList() const { return m_poIdleList; }
    CQW_ZCharacter** GetIdleListHead() { return &m_poIdleList; }
    CQW_ZExportAssets* GetExportedAssets() { return &m_oExportedAssets; }
    CQW_ZFlashFile* GetMovie() const { return m_poMovie; }
    // The table's entries (n + user-defined capacity), null before the first character.
    CQW_ZCharacter* const* GetTable() const { return m_ppoTable; }

    CQW_ZCharacterMng(const CQW_ZCharacterMng&) = delete;
    CQW_ZCharacterMng& operator=(const CQW_ZCharacterMng&) = delete;

private:
    CQW_ZFlashFile* m_poMovie;
    CQW_ZCharacter** m_ppoTable;
    u16 m_usMovieCharacters;
    u16 m_usUserDefined;
    CQW_ZCharacter* m_poIdleList;
    CQW_ZExportAssets m_oExportedAssets;
};
