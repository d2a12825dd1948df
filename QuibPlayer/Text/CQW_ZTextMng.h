// The player's shared text dictionaries: five slots, asked in order 0 to 4, which the
// application fills at start ("Menu\Text\Common.xml" and "Menu\Text\CommonExtra.xml",
// read as ".zti"). A movie's own dictionary falls back to them.
#pragma once
#include <cstddef>

#include "GenericLib/QWChar.h"
#include "Platform/Types.h"

class CQW_ZPlayer;
class CQW_ZTextDictionary;

class CQW_ZTextMng {
public:
    static constexpr int kSlots = 5;
    // Dictionary names, with their path, are at most this long.
    static constexpr size_t kNameSize = 128;

    CQW_ZTextMng();
    // Releases the five slots, the last first.
    ~CQW_ZTextMng();

    // The first text of the slots, in order, that is neither null nor
    // QUIB::UNDEFINED_TEXT; else QUIB::UNDEFINED_TEXT.
    const QWchar* GetString(s32 id, unsigned int row) const;
    // Whether some slot has the id with that row (a row out of range in one slot does
    // not stop the search).
    bool Exist(s32 id, unsigned int row) const;
    // The first non-zero row count of the id among the slots, else 0.
    int GetNString(s32 id) const;
    // Loads a shared dictionary into the first empty slot, from name with the extension
    // ".zti". Nothing happens when a slot already holds that name (whatever extension
    // either has), when all slots are taken, when the name has no extension or is longer
    // than 127 characters, or when the file cannot be read.
    void LoadDictionary(const char* name);
    // Reads every loaded slot again (the last first); a slot whose file is gone empties.
    // The dictionaries replaced stay alive until the manager goes: the texts of every
    // movie, and the screens' borrowed strings, may point into them until they are shown
    // again.
    void ReloadDictionary();

    CQW_ZTextDictionary* GetDictionary(int slot) const {
        return slot >= 0 && slot < kSlots ? m_apoDictionaries[slot] : nullptr;
    }
    CQW_ZPlayer* GetPlayer() const { return m_poPlayer; }
    void SetPlayer(CQW_ZPlayer* player) { m_poPlayer = player; }

    // The name with the extension of its file name (the last '.' after the last
    // separator, not its first character) replaced by ".zti"; false, writing nothing
    // useful, when there is no extension or the result does not fit.
    static bool ForceZtiExtension(const char* name, char* out, size_t size);
    // Two dictionary names name one dictionary: equal up to the extension of their file
    // name.
    static bool SameDictionaryName(const char* a, const char* b);

    CQW_ZTextMng(const CQW_ZTextMng&) = delete;
    CQW_ZTextMng& operator=(const CQW_ZTextMng&) = delete;

private:
    CQW_ZPlayer* m_poPlayer;
    CQW_ZTextDictionary* m_apoDictionaries[kSlots];
    // The dictionaries replaced by reloads.
    CQW_ZTextDictionary* m_poRetired;
};
