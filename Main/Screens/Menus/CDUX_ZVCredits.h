// The credits screen ("Menu\credits."): two columns of 13 rows, the section headings
// ("TXT_tit_riga1" to "13") and the lines ("TXT_riga1" to "13"), filled from two lists
// of the whole credits read once from the dictionaries. Each time the movie's timeline
// reaches "FRM_swap" both lists move on two rows, wrapping, so the movie sets the speed
// of the roll. The screen starts empty: the lists begin and end with 8 empty rows.
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZListWalker.h"
#include "Main/Screens/Menus/CQW_ZCreditsSupport.h"

class CDUX_ZVCredits : public CDUX_ZView {
public:
    static constexpr int kRows = 13;
    // 500 credits entries and 8 empty rows at each end.
    static constexpr int kListCapacity = CQW_ZCreditsSupport::kEntries + 16;
    static constexpr int kEmptyRows = 8;

    explicit CDUX_ZVCredits(CQW_ZFlashFile* file);
    ~CDUX_ZVCredits() override;

    // Reads all the credits into the two lists.
    void InitWindow() override;
    // Rolls on "FRM_swap"; every label reaches the sub-menus.
    void FrameLabel(const char* label) override;
    // Binds the numbered row objects to their widgets.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    const CQW_ZListWalker& GetTitleList() const { return m_oTitles; }
    const CQW_ZListWalker& GetLineList() const { return m_oLines; }
    CDUX_ZOText& GetTitleWidget(int i) { return m_aoTitleWidgets[i]; }
    CDUX_ZOText& GetLineWidget(int i) { return m_aoLineWidgets[i]; }
    CQW_ZCreditsSupport& GetReader() { return m_oReader; }

private:
    // Each widget of the column takes its window row's entry, or "EMPTY_STRING2".
    static void Refill(CDUX_ZOText* widgets, const CQW_ZListWalker& list);
    static void Advance(CQW_ZListWalker& list) { list.SetRowPtr(list.GetCurrent() + 1); }

    CQW_ZListWalker m_oTitles;
    CQW_ZListWalker m_oLines;
    CDUX_ZOText m_aoTitleWidgets[kRows];
    CDUX_ZOText m_aoLineWidgets[kRows];
    CQW_ZCreditsSupport m_oReader;
};
