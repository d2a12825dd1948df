// The results of a career race and of a two-player race or survivor run
// ("Menu\race_results.", "Menu\multiplayerrace_result."): eight row buttons
// "BTN_position<n>", those past the runners hidden, each with the position, the driver,
// the driver's team, the total time (or "DNF", or the gap to the winner) and the best
// lap; only the player's row takes input. The event name, the result by the race's mode,
// the best lap this race set and its holder. When the flow closes the screen it becomes
// the loading picture (the loading screens' closing).
#pragma once
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Results/ResultsSupport.h"

class CDUX_MSTextBtn;
class CQW_RPG_Race;

class CDUX_ZVRaceResults : public CDUX_ZVLoadingScreenBase {
public:
    enum EText { eEVENT_NAME = 0, eRESULT, eRECORD_TIME, eRECORD_NAME, kTexts };
    static constexpr int kRows = ResultsSupport::kRows;
    // The rows' text fields take their own characters from this number on, five a row.
    static constexpr unsigned short kFirstCharacter = 61214;

    // The focus store is not used.
    CDUX_ZVRaceResults(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVRaceResults() override;

    using CDUX_ZVLoadingScreenBase::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float dt) override { CDUX_ZVLoadingScreenBase::PostDraw(dt); }

    // The total-time text of position p, with the two-player rule.
    const QWchar* GetTotTimeTxt(int position);

    static const CDUX_ZOTextEntry& GetEventNameText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetResultText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetRecordTimeText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetRecordNameText(CDUX_ZView* view, float dt);

    CDUX_MSTextBtn* GetRowButton(int i) const { return i >= 0 && i < kRows ? m_apoRowButton[i] : nullptr; }

private:
    // The team text of the runner of that name: the race's opponents in order, then the
    // player's driver; empty when none matches or the driver has no team.
    const QWchar* TeamText(const CQW_RPG_Race& race, const QWchar* driver) const;

    CDUX_MSTextBtn* m_apoRowButton[kRows] = {};
    CDUX_ZOTextEntry m_aoTexts[kTexts];
};
