/*
 * Walks the credits by building a key and row, probing the dictionaries, and handing out an entry
 * only when the text exists. Section, group and row counters carry the position between calls, and
 * nothing rewinds the section, so one reader gives the credits once. A caller takes a heading,
 * reads lines until null, calls RestartGroups, and then asks for the next heading.
 */
#include "Main/Screens/Menus/CQW_ZCreditsSupport.h"

#include <cstdio>
#include <cstring>

#include "Core/NoxNew.h"
#include "Main/App/IQW_App.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"

namespace {

// The copy belongs to the reader, which frees it as an array. A failed allocation leaves null, and
// the reading methods then return null.
char* CopyKey(const char* key) {
    const size_t n = std::strlen(key) + 1;
    char* copy = NOX::NoxNewA<char>(n, __FILE__, __LINE__, __func__, 8);
    if (copy) std::memcpy(copy, key, n);
    return copy;
}

// Keys are short: the section and group numbers fit with room to spare.
constexpr size_t kKeySize = 160;

}  // namespace

CQW_ZCreditsSupport::CQW_ZCreditsSupport(const char* mainKey, const char* groupKey, char* fontName, int number)
    : m_iNumber(number) {
    m_szMainKey = CopyKey(mainKey ? mainKey : "C_MAIN");
    m_szGroupKey = CopyKey(groupKey ? groupKey : "C_GROUP");
    if (fontName && fontName[0]) {
        m_szFontName = fontName;
        CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
        m_poFont = player ? player->GetFontMng().GetFont(fontName) : nullptr;
        m_pwszText = NOX::NoxNewA<QWchar>(kTextBufferSize, __FILE__, __LINE__, __func__, 8);
        if (m_pwszText) m_pwszText[0] = 0;
        m_bFont = m_poFont != nullptr;
    }
}

CQW_ZCreditsSupport::~CQW_ZCreditsSupport() {
    NOX::NOX_SAFE_DELETE_A(m_szMainKey);
    NOX::NOX_SAFE_DELETE_A(m_szGroupKey);
    if (m_poFont) m_poFont->Release();
    m_poFont = nullptr;
    NOX::NOX_SAFE_DELETE_A(m_pwszText);
}

// Preparing does not use the entry up; only HandOut does, so a failed probe is overwritten by the
// next one.
CDUX_ZOTextEntry* CQW_ZCreditsSupport::Prepare(const char* key, int row) {
    if (m_iUsed >= kEntries) return nullptr;
    CDUX_ZOTextEntry* entry = &m_aoEntries[m_iUsed];
    entry->SetText(key, static_cast<u16>(row & 0xFFFF));
    return entry;
}

bool CQW_ZCreditsSupport::Exists(const CDUX_ZOTextEntry* entry) const {
    const CQW_ZTextMng* texts = m_poTexts;
    if (!texts && IQW_App::s_poApp && IQW_App::s_poApp->GetQuibPlayer())
        texts = &IQW_App::s_poApp->GetQuibPlayer()->GetTextMng();
    return texts && entry->Exist(texts);
}

// A miss leaves the row where it is, so after the last line the next heading request probes the
// same missing row and ends the credits.
CDUX_ZOTextEntry* CQW_ZCreditsSupport::NextOfMainKey() {
    CDUX_ZOTextEntry* entry = Prepare(m_szMainKey, m_iRow);
    if (!entry || !Exists(entry)) return nullptr;
    ++m_iRow;
    return HandOut();
}

CDUX_ZOTextEntry* CQW_ZCreditsSupport::GetNextGroup() {
    char key[kKeySize];
    if (!m_szMainKey || !m_szGroupKey) return nullptr;
    if (HasGroupKey()) {
        ++m_iRow;
        std::snprintf(key, sizeof key, "%s%i_%i", m_szGroupKey, m_iSection, m_iGroup);
        CDUX_ZOTextEntry* entry = Prepare(key, m_iRow);
        if (!entry) return nullptr;
        if (Exists(entry)) return HandOut();
        // The group's rows have run out, so its successor is tried from row 0. If "C_GROUP1_0" has
        // rows 1 and 2, the third call misses row 3 and returns "C_GROUP1_1" row 0. When that is
        // missing too, the row stays 0, ready for the next heading.
        m_iRow = 0;
        ++m_iGroup;
        std::snprintf(key, sizeof key, "%s%i_%i", m_szGroupKey, m_iSection, m_iGroup);
        entry = Prepare(key, m_iRow);
        return entry && Exists(entry) ? HandOut() : nullptr;
    }
    return NextOfMainKey();
}

CDUX_ZOTextEntry* CQW_ZCreditsSupport::GetNextTitle() {
    char key[kKeySize];
    if (!m_szMainKey || !m_szGroupKey) return nullptr;
    if (HasGroupKey()) {
        ++m_iSection;
        std::snprintf(key, sizeof key, "%s%i", m_szMainKey, m_iSection);
        // The heading is looked up at the current row, which is 0 only if the previous section's
        // lines were read to their end.
        CDUX_ZOTextEntry* entry = Prepare(key, m_iRow);
        return entry && Exists(entry) ? HandOut() : nullptr;
    }
    return NextOfMainKey();
}
