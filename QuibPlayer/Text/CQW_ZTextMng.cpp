/*
 * Spreads each lookup over the shared slots in order, so a lower slot wins when two hold the same
 * id. LoadDictionary fills the slots and ReloadDictionary swaps their contents, moving the old
 * dictionaries to the retired chain that the destructor releases last. Shared dictionaries are
 * loaded without an owner movie, which keeps their failed lookups from coming back to this manager
 * and recursing.
 */
#include "QuibPlayer/Text/CQW_ZTextMng.h"

#include <cstring>

#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Text/QUIB.h"

namespace {

// Where the extension of the name's file name starts, or the name's length when it has
// none. A '.' in a directory is no extension.
size_t StemLength(const char* name) {
    const size_t length = std::strlen(name);
    // Stops before index 0, so a leading '.' is no extension. "Menu\Text\Common.xml" gives 16, the
    // index of its '.'.
    for (size_t i = length; i-- > 1;) {
        const char c = name[i];
        if (c == '\\' || c == '/' || c == ':') break;
        if (c == '.') return i;
    }
    return length;
}

}  // namespace

CQW_ZTextMng::CQW_ZTextMng() : m_poPlayer(nullptr), m_apoDictionaries(), m_poRetired(nullptr) {}

CQW_ZTextMng::~CQW_ZTextMng() {
    for (int slot = kSlots - 1; slot >= 0; --slot) {
        if (m_apoDictionaries[slot]) m_apoDictionaries[slot]->Release();
        m_apoDictionaries[slot] = nullptr;
    }
    CQW_ZTextDictionary::ReleaseRetired(&m_poRetired);
}

bool CQW_ZTextMng::ForceZtiExtension(const char* name, char* out, size_t size) {
    static const char kExtension[] = ".zti";
    if (!name) return false;
    const size_t stem = StemLength(name);
    // sizeof kExtension is 5, terminator included: a stem of 16 needs 21 characters.
    if (stem == std::strlen(name) || stem + sizeof kExtension > size) return false;
    std::memcpy(out, name, stem);
    std::memcpy(out + stem, kExtension, sizeof kExtension);
    return true;
}

bool CQW_ZTextMng::SameDictionaryName(const char* a, const char* b) {
    // Unequal stem lengths settle it first, so "Common" does not match "CommonExtra"; letter case
    // counts.
    const size_t stem = StemLength(a);
    return stem == StemLength(b) && std::strncmp(a, b, stem) == 0;
}

const QWchar* CQW_ZTextMng::GetString(s32 id, unsigned int row) const {
    for (CQW_ZTextDictionary* dictionary : m_apoDictionaries) {
        if (!dictionary) continue;
        const QWchar* text = dictionary->GetString(id, row);
        // Compared by pointer, so a real text reading "#UNDEF#" is still returned.
        if (text && text != QUIB::UNDEFINED_TEXT) return text;
    }
    return QUIB::UNDEFINED_TEXT;
}

bool CQW_ZTextMng::Exist(s32 id, unsigned int row) const {
    for (CQW_ZTextDictionary* dictionary : m_apoDictionaries) {
        if (dictionary && dictionary->Exist(id, row)) return true;
    }
    return false;
}

int CQW_ZTextMng::GetNString(s32 id) const {
    for (CQW_ZTextDictionary* dictionary : m_apoDictionaries) {
        const int rows = dictionary ? dictionary->GetNString(id) : 0;
        if (rows != 0) return rows;
    }
    return 0;
}

void CQW_ZTextMng::LoadDictionary(const char* name) {
    if (!name) return;
    int free = -1;
    // Goes through all slots even after finding a free one, since the name may be loaded in a
    // later slot.
    for (int slot = 0; slot < kSlots; ++slot) {
        const CQW_ZTextDictionary* dictionary = m_apoDictionaries[slot];
        if (!dictionary) {
            if (free < 0) free = slot;
        } else if (dictionary->GetFileName() && SameDictionaryName(dictionary->GetFileName(), name)) {
            return;
        }
    }
    char file[kNameSize];
    if (free < 0 || !ForceZtiExtension(name, file, sizeof file)) return;
    // A failed load stores null, so the slot stays free for the next call.
    m_apoDictionaries[free] = CQW_ZTextDictionary::LoadBinary(this, nullptr, file);
}

void CQW_ZTextMng::ReloadDictionary() {
    for (int slot = kSlots - 1; slot >= 0; --slot) {
        // The slot takes the answer even when it is null; the old dictionary is by then in the
        // retired chain, not lost.
        if (m_apoDictionaries[slot]) m_apoDictionaries[slot] = CQW_ZTextDictionary::Reload(m_apoDictionaries[slot], &m_poRetired);
    }
}
