// The race experience result ("Menu\race_result2."), shown after a career race: the
// runners ranked by their total experience, each with its level, a bar of what it earned
// in the race and a level-up look when it went up; beside them a scrolling list of the
// player's accomplishments with the experience each earned, and the player's experience
// from the race and within its level. Everything is computed once, when the screen is
// built; the only thing written into the career is the level-up flag, cleared on reading.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_MSTextBtn;
class CDUX_ZOXpBar;
class CQW_RPG_Driver;
class CQW_ZListWalker;

class CDUX_ZVRaceResult2 : public CDUX_ZView {
public:
    static constexpr int kRows = 8;
    static constexpr int kLists = 3;  // label, count, experience
    static constexpr int kEntryCapacity = 50;
    static constexpr int kSelectedRow = 4;
    static constexpr int kFirstEntry = 5;
    static constexpr unsigned short kFirstAccomplCharacter = 61285;
    static constexpr unsigned short kFirstDriverCharacter = 61309;

    CDUX_ZVRaceResult2(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVRaceResult2() override;

    void FrameLabel(const char* label) override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    void ExtractRPGInfo();
    void PopulateAccomplList();
    void CreateAccomplismentLine(int kind, int xp, float count, bool decimals);
    void InsertRowSeparator();
    // For qsort over runner pointers: the most total experience first.
    static int SortByDriverXP(const void* a, const void* b);

    static const CDUX_ZOTextEntry& GetMaxDrvLvlText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetMinDrvLvlText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetPlayerRaceXpText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetPlayerTotalXpText(CDUX_ZView* view, float dt);

    CQW_RPG_Driver* GetRunner(int row) const { return ValidRow(row) ? m_apoRunner[row] : nullptr; }
    int GetNOfRunners() const { return m_iNRunners; }
    int GetPlayerRow() const { return m_iPlayerRow; }
    int GetNOfEntries() const;
    int GetCurrentEntry() const;
    // Text of list (0 label, 1 count, 2 experience) at entry; null outside the entries.
    const QWchar* GetEntry(int list, int entry) const;
    CDUX_MSTextBtn* GetAccomplRow(int row) const { return ValidRow(row) ? m_apoAccomplRow[row] : nullptr; }
    CDUX_MSTextBtn* GetDriverRow(int row) const { return ValidRow(row) ? m_apoDriverRow[row] : nullptr; }
    CDUX_ZOXpBar* GetXpBar(int row, bool levelUp) const {
        return ValidRow(row) ? (levelUp ? m_apoXpBarLvlUp : m_apoXpBar)[row] : nullptr;
    }
    bool AreArrowsReady() const { return m_bArrowsReady; }

private:
    static bool ValidRow(int row) { return row >= 0 && row < kRows; }
    void ShowAccomplRows();
    void EvaluateArrows();
    // Presses the button when its placed object exists, is shown and is enabled.
    static bool Press(CQW_ZCallbackInterface* button);
    // The player's race experience; false without a selected race or player.
    static bool PlayerRaceXP(int* xp);

    CQW_RPG_Driver* m_apoRunner[kRows] = {};
    int m_iNRunners = 0;
    int m_iPlayerRow = -1;
    CQW_ZListWalker* m_apoAccomplLists[kLists] = {};
    CDUX_MSTextBtn* m_apoAccomplRow[kRows] = {};
    CDUX_MSTextBtn* m_apoDriverRow[kRows] = {};
    CDUX_ZOXpBar* m_apoXpBar[kRows] = {};
    CDUX_ZOXpBar* m_apoXpBarLvlUp[kRows] = {};
    CDUX_ZOTextEntry m_oMaxLevelText;
    CDUX_ZOTextEntry m_oMinLevelText;
    CDUX_ZOTextEntry m_oRaceXpText;
    CDUX_ZOTextEntry m_oTotalXpText;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    CQW_ZCallbackInterface* m_poUpArrow = nullptr;
    CQW_ZCallbackInterface* m_poDownArrow = nullptr;
    CQW_ZCallbackInterface* m_poSoundButton = nullptr;
    bool m_bArrowsReady = true;
    bool m_bScrollDown = false;
    bool m_bSoundPlayed = false;
    char m_aaszAccomplNames[kRows][32];
    char m_aaszDriverNames[kRows][2][32];
};
