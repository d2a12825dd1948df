// Reads the credits out of the menu dictionaries in order: section headings under the
// main key ("C_MAIN1", "C_MAIN2" ...), row 0, and the lines of each section under its
// group keys ("C_GROUP1_0", "C_GROUP1_1" ...), group 0 from row 1, later groups from
// row 0. A group ends at its first missing row, a section at the first group that has
// no starting row, the credits at the first missing heading. With an empty group key
// one key alone holds the heading (row 0) and the lines (rows 1, 2 ...).
//
// The entries handed out stay the reader's; there are 500 of them, and reading stops
// when they are used up.
#pragma once
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"

class CQW_ZFont;
class CQW_ZTextMng;

class CQW_ZCreditsSupport {
public:
    static constexpr int kEntries = 500;
    static constexpr int kTextBufferSize = 256;

    // Null keys are "C_MAIN" and "C_GROUP". With a font name, that font is held from the
    // application's menu player, with a text buffer.
    CQW_ZCreditsSupport(const char* mainKey, const char* groupKey, char* fontName, int number);
    ~CQW_ZCreditsSupport();

    // The dictionaries the keys are looked up in (the application's menu player's by
    // default).
    void SetTextMng(const CQW_ZTextMng* texts) { m_poTexts = texts; }
    // The next line of the current section, or null at its end.
    CDUX_ZOTextEntry* GetNextGroup();
    // The next section's heading, or null at the end of the credits.
    CDUX_ZOTextEntry* GetNextTitle();
    // The next section starts with its group 0.
    void RestartGroups() { m_iGroup = 0; }

    int GetUsed() const { return m_iUsed; }
    int GetSection() const { return m_iSection; }

    CQW_ZCreditsSupport(const CQW_ZCreditsSupport&) = delete;
    CQW_ZCreditsSupport& operator=(const CQW_ZCreditsSupport&) = delete;

private:
    // The next free entry set to the key and row; null when every entry is used.
    CDUX_ZOTextEntry* Prepare(const char* key, int row);
    bool Exists(const CDUX_ZOTextEntry* entry) const;
    // Without a group key: the main key's next row, heading or line alike.
    CDUX_ZOTextEntry* NextOfMainKey();
    CDUX_ZOTextEntry* HandOut() { return &m_aoEntries[m_iUsed++]; }
    bool HasGroupKey() const { return m_szGroupKey && m_szGroupKey[0]; }

    int m_iSection = 0;
    int m_iGroup = 0;
    int m_iRow = 0;
    char* m_szMainKey = nullptr;
    char* m_szGroupKey = nullptr;
    int m_iNumber;
    CQW_ZFont* m_poFont = nullptr;
    const char* m_szFontName = nullptr;
    QWchar* m_pwszText = nullptr;
    bool m_bFont = false;
    int m_iUsed = 0;
    const CQW_ZTextMng* m_poTexts = nullptr;
    CDUX_ZOTextEntry m_aoEntries[kEntries];
};
