// The results of a quick race or a race against chosen opponents
// ("Menu\quickrace_results."): one row button "BTN_position<n>" per runner, at most eight,
// with the position, the driver, the total time (or "DNF", or the gap to the winner) and
// the best lap; only the player's row takes input. The event name, the player's result,
// the track's best lap when a runner of this race holds it, and its holder. When the
// flow closes the screen it becomes the loading picture (the loading screens' closing).
#pragma once
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Results/ResultsSupport.h"

class CDUX_MSTextBtn;

class CDUX_ZVQuickRaceResults : public CDUX_ZVLoadingScreenBase {
public:
    enum EText { eEVENT_NAME = 0, eRESULT, eRECORD_TIME, eRECORD_NAME, kTexts };
    static constexpr int kRows = ResultsSupport::kRows;
    // The rows' text fields take their own characters from this number on, four a row.
    static constexpr unsigned short kFirstCharacter = 62778;

    // The focus store is not used.
    CDUX_ZVQuickRaceResults(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVQuickRaceResults() override;

    // The common binding and the icons, the row buttons, then the loading-text positions.
    using CDUX_ZVLoadingScreenBase::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    static const CDUX_ZOTextEntry& GetEventNameText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetResultText(CDUX_ZView* view, float dt);
    // The track's best lap when a runner's best lap equals it, else "EMPTY_STRING" row 2.
    static const CDUX_ZOTextEntry& GetRecordTimeText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetRecordNameText(CDUX_ZView* view, float dt);

    CDUX_MSTextBtn* GetRowButton(int i) const { return i >= 0 && i < kRows ? m_apoRowButton[i] : nullptr; }
    int GetRowCount() const { return m_iRows; }

private:
    // The first position whose best lap is the track's best lap; -1 for none.
    static int RecordPosition();

    CDUX_MSTextBtn* m_apoRowButton[kRows] = {};
    int m_iRows = 0;
    CDUX_ZOTextEntry m_aoTexts[kTexts];
};
