// One loaded text dictionary (a ".zti" file, docs/formats/zti.md): the texts of a movie,
// or of the player's shared slots, by text id (the QBID of their key) and row.
//
// The file is read whole, with one read, into one block that stays the dictionary's
// image: its texts are turned to host order in place and every text it hands out points
// into it, valid until the dictionary is released or reloaded. The file's 32-bit offsets
// cannot hold this host's pointers, so the entries are resolved at load into one table
// (the dictionary's own block): an entry per id, ascending, with its row pointers.
//
// A movie's dictionary (one with an owner movie) falls back to the parent text manager
// for ids it lacks; a shared one does not.
#pragma once
#include <cstddef>

#include "GenericLib/QWChar.h"
#include "Platform/Types.h"
#include "QuibPlayer/Text/CQW_ZTextInfo.h"

class CQW_ZFlashFile;
class CQW_ZTextMng;

class CQW_ZTextDictionary {
public:
    static constexpr u32 kHeaderSize = 20;
    static constexpr u32 kEntrySize = 12;

    // Reads a ".zti" file through the game's file layer (RAM drive, archives, the
    // current language's directory): the new dictionary, or null when the file cannot be
    // opened or read, or is not a well-formed dictionary (see the format note: every count,
    // offset and text is checked against the file's size, and the ids must ascend). The
    // file name is kept only for a dictionary without owner movie.
    static CQW_ZTextDictionary* LoadBinary(const CQW_ZTextMng* parent, const CQW_ZFlashFile* owner,
                                           const char* fileName);
    // The dictionary's file read again (after a change of language): a movie's from the
    // movie's dictionary name, a shared one from its stored name with the extension
    // ".zti". The answer is the new one, or null when the file cannot be read. The old one
    // is not released: texts laid out, entries and screens may still point into its image
    // until they read their strings again, so it goes to the front of the retired chain,
    // which its holder releases with ReleaseRetired where nothing can point into it any more.
    static CQW_ZTextDictionary* Reload(CQW_ZTextDictionary* old, CQW_ZTextDictionary** retired);
    // Releases every dictionary of a retired chain; the chain ends empty.
    static void ReleaseRetired(CQW_ZTextDictionary** retired);
    // The dictionary name of a movie: the movie's drive and directory, the player's text
    // directory, the movie's file name and ".zti" ("Menu\start_page.vxf" gives
    // "Menu\Text\start_page.zti"). False when it does not fit in size bytes.
    static bool GetMovieDictionaryName(const char* movieName, char* out, size_t size);

    // The entry of that id, or null (a binary search over the ascending ids).
    const CQW_ZTextInfo* GetTextInfo(s32 id) const;
    // The row's text. A found id with a row out of range gives QUIB::UNDEFINED_TEXT; a
    // missing id is asked of the parent manager when the dictionary belongs to a movie,
    // else QUIB::UNDEFINED_TEXT. Never null.
    const QWchar* GetString(s32 id, unsigned int row) const;
    // Whether the id with that row is here (or, for a movie's dictionary lacking the id,
    // in the parent manager).
    bool Exist(s32 id, unsigned int row) const;
    // The id's row count here (or, for a movie's dictionary lacking the id, the parent
    // manager's answer); 0 when absent.
    int GetNString(s32 id) const;

    // Frees the stored name, the image and the dictionary itself.
    void Release();

    const CQW_ZFlashFile* GetOwner() const { return m_poOwner; }
    const CQW_ZTextMng* GetParent() const { return m_poParent; }
    // Null for a movie's dictionary.
    const char* GetFileName() const { return m_szFileName; }
    u16 GetEntryCount() const { return m_usEntryCount; }
    const CQW_ZTextInfo* GetEntries() const { return m_poEntries; }

    CQW_ZTextDictionary(const CQW_ZTextDictionary&) = delete;
    CQW_ZTextDictionary& operator=(const CQW_ZTextDictionary&) = delete;

private:
    CQW_ZTextDictionary() = default;
    ~CQW_ZTextDictionary() = default;

    // Checks the image and builds the dictionary over it (the image is then its own),
    // or null with the image left to the caller.
    static CQW_ZTextDictionary* Build(u8* image, u32 size);

    const CQW_ZFlashFile* m_poOwner = nullptr;
    const CQW_ZTextMng* m_poParent = nullptr;
    char* m_szFileName = nullptr;
    u16 m_usEntryCount = 0;
    CQW_ZTextInfo* m_poEntries = nullptr;
    u8* m_pImage = nullptr;
    // The next of a retired chain.
    CQW_ZTextDictionary* m_poNextRetired = nullptr;
};
