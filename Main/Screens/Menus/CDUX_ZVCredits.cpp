/*
 * Rolls the credits through two columns of text rows. InitWindow drains the reader into a heading
 * list and a line list, kept at equal length so that a row of one belongs beside the same row of
 * the other. RegisterObj ties the movie's numbered text objects to widgets, and FrameLabel moves
 * both lists together, then copies the new window into the widgets. A blank row is appended as
 * null, and Refill shows a placeholder text wherever a list gives no entry.
 */
#include "Main/Screens/Menus/CDUX_ZVCredits.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

const char* const kTitlePrefix = "TXT_tit_riga";
const char* const kLinePrefix = "TXT_riga";
const char* const kSwapLabel = "FRM_swap";
const char* const kEmptyKey = "EMPTY_STRING2";

// The row number after the prefix, 1 to 13; 0 for any other name.
int RowNumber(const char* name, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (!name || strncasecmp(name, prefix, n) != 0) return 0;
    const char* digits = name + n;
    // strtol alone would also accept a sign or leading spaces, so the first character must be a
    // digit.
    if (*digits < '0' || *digits > '9') return 0;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    // Trailing characters or a row outside the window give 0: "TXT_riga13" is 13, "TXT_riga14" and
    // "TXT_riga1b" are 0.
    if (*end || number < 1 || number > CDUX_ZVCredits::kRows) return 0;
    return static_cast<int>(number);
}

}  // namespace

CDUX_ZVCredits::CDUX_ZVCredits(CQW_ZFlashFile* file)
    : CDUX_ZView(file, nullptr), m_oTitles(kRows, true, kListCapacity), m_oLines(kRows, true, kListCapacity),
      m_oReader(nullptr, nullptr, nullptr, -1) {}

CDUX_ZVCredits::~CDUX_ZVCredits() = default;

void CDUX_ZVCredits::InitWindow() {
    CDUX_ZView::InitWindow();
    if (CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr) m_oReader.SetTextMng(&player->GetTextMng());
    for (int i = 0; i < kEmptyRows; ++i) {
        m_oTitles.Append(nullptr, false);
        m_oLines.Append(nullptr, false);
    }
    // A section fills as many rows in each list as it has entries. With 3 lines, the titles get
    // the heading and 3 nulls, the lines get the 3 lines and 1 null, so the heading stands beside
    // the first line and a blank row follows the last.
    for (CDUX_ZOTextEntry* title = m_oReader.GetNextTitle(); title; title = m_oReader.GetNextTitle()) {
        m_oTitles.Append(title, false);
        for (CDUX_ZOTextEntry* line = m_oReader.GetNextGroup(); line; line = m_oReader.GetNextGroup()) {
            m_oLines.Append(line, false);
            m_oTitles.Append(nullptr, false);
        }
        m_oLines.Append(nullptr, false);
        m_oReader.RestartGroups();
    }
    for (int i = 0; i < kEmptyRows; ++i) {
        m_oTitles.Append(nullptr, false);
        m_oLines.Append(nullptr, false);
    }
    m_oTitles.SetRowPtr(0);
    m_oLines.SetRowPtr(0);
}

void CDUX_ZVCredits::Refill(CDUX_ZOText* widgets, const CQW_ZListWalker& list) {
    CQW_ZTextEntry empty;
    empty.SetText(kEmptyKey, 0);
    for (int i = 0; i < kRows; ++i) {
        const CQW_ZTextEntry* item = static_cast<const CQW_ZTextEntry*>(list.GetRowPtr(i, nullptr));
        widgets[i].CopyText(item ? *item : empty);
    }
}

bool CDUX_ZVCredits::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj) return taken;
    if (const int title = RowNumber(name, kTitlePrefix)) {
        // The column is refilled at once, so a newly bound object need not wait for the next swap.
        m_aoTitleWidgets[title - 1].SetCallbackObj(obj);
        Refill(m_aoTitleWidgets, m_oTitles);
    } else if (const int line = RowNumber(name, kLinePrefix)) {
        m_aoLineWidgets[line - 1].SetCallbackObj(obj);
        Refill(m_aoLineWidgets, m_oLines);
    }
    return taken;
}

void CDUX_ZVCredits::FrameLabel(const char* label) {
    if (label && strcasecmp(label, kSwapLabel) == 0) {
        for (int step = 0; step < 2; ++step) {
            Advance(m_oTitles);
            Advance(m_oLines);
        }
        Refill(m_aoTitleWidgets, m_oTitles);
        Refill(m_aoLineWidgets, m_oLines);
    }
    CDUX_ZView::FrameLabel(label);
}
