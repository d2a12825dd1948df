// The results of a career challenge ("Menu\challenge_result."): up to five goal rows
// "MOV_result<n>" (their failed look "MOV_result<n>_dis"), each with its goal line in
// "TXT_goal", the rows past the goals hidden; the event name and whether the challenge
// was won with an award. Building the screen grants the awards the race earned. When the
// flow closes the screen it becomes the loading picture (the loading screens' closing).
#pragma once
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"

class CDUX_MSTextBtn;
class CQW_RPG_Race;

class CDUX_ZVChallengeResults : public CDUX_ZVLoadingScreenBase {
public:
    enum EText { eEVENT_NAME = 0, eRESULT, kTexts };
    static constexpr int kRows = 5;
    static constexpr int kSlots = 19;
    // The goal rows' text fields take their own characters from this number on.
    static constexpr unsigned short kFirstCharacter = 61193;

    // Whether the award update of the last construction made an award available.
    static bool m_bAwardAvailable;

    // The focus store is not used.
    CDUX_ZVChallengeResults(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVChallengeResults() override;

    using CDUX_ZVLoadingScreenBase::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float dt) override { CDUX_ZVLoadingScreenBase::PostDraw(dt); }

    // The line of one goal, in the view's shared buffer: its dictionary text with the
    // goal's value in place of the first section sign ("§"), cut to the buffer. Empty for
    // the goals the screen never lists.
    const QWchar* GetAccomplishmentText(int slot);

    static const CDUX_ZOTextEntry& GetEventNameText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetResultText(CDUX_ZView* view, float dt);

    // The listed goals: slot numbers and results, in row order.
    int GetGoalCount() const { return m_iGoals; }
    int GetGoalSlot(int i) const { return i >= 0 && i < m_iGoals ? m_aiGoalSlots[i] : -1; }
    CDUX_MSTextBtn* GetRowButton(int i) const { return i >= 0 && i < kRows ? m_apoRowButton[i] : nullptr; }

    // pattern with its first "§" replaced by value (pattern whole without one), written
    // into out of size units, cut and terminated.
    static void Compose(QWchar* out, int size, const QWchar* pattern, const QWchar* value);

private:
    void CollectGoals(const CQW_RPG_Race& race);

    CDUX_MSTextBtn* m_apoRowButton[kRows] = {};
    int m_aiGoalSlots[kRows] = {};
    bool m_abGoalResults[kRows] = {};
    int m_iGoals = 0;
    CDUX_ZOTextEntry m_aoTexts[kTexts];
};
