// The two-player tournament's choice ("Menu\tournament_selection."): nine tournament
// buttons "BTN_tour1" to "BTN_tour9". While one has the focus it becomes the career's
// tournament type (until a button is pressed) and the screen shows its description and
// the box of its event count ("MOV_status_box3", "MOV_status_box2", "MOV_status_box" for
// 3, 5 and 7 events), each row "MOV_event<n>" with the event's track name, the track's
// second text, the laps and the weather. A press shows "PCBTN_confirm" pressed, which the
// flow takes on. A tournament type without races shows its "_dis" look and its press is
// refused. Main thread only.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

class CDUX_MSTextBtn;
class CDUX_ZOMultiText;
class CQW_RPG_Race;

class CQW_ZVMultiplayerTournamentSelection : public CDUX_ZView {
public:
    static constexpr int kTournaments = 9;
    static constexpr int kBoxes = 3;
    static constexpr int kMaxRows = 7;
    static constexpr int kFields = 4;
    static constexpr int kTextUnits = 32;
    static constexpr int kTournamentMode = 6;
    // Rows of box b, and the event count it serves.
    static const int aiBoxRows[kBoxes];

    struct SQW_Selection {
        CQW_ZCallbackObj* poObj = nullptr;
        CQW_ZCallbackObj* poObjDis = nullptr;
        const QWchar* pwszDesc = nullptr;
    };
    // One event row: its texts widget (once the row's clip is placed) and its four texts.
    struct SQW_RaceInfo {
        CDUX_ZOMultiText* poRowText = nullptr;
        char szName[24] = {};
        QWchar awszTexts[kFields][kTextUnits] = {};
    };

    CQW_ZVMultiplayerTournamentSelection(CQW_ZFlashFile* file, int* focusIndex);
    ~CQW_ZVMultiplayerTournamentSelection() override;

    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    using CDUX_ZView::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    // Shows the box of tournament iCurDesc's event count and fills its rows from the
    // events of the career's current tournament type.
    void UpdateTournamentDesc();

    // Copies text into a row's buffer, cut to kTextUnits - 1 units and terminated.
    static void CopyRowText(QWchar* out, const QWchar* text);

    // Getters of the tests.
    int GetCurDesc() const { return m_iCurDesc; }
    bool IsChosen() const { return m_bChosen; }
    const SQW_RaceInfo& GetRow(int box, int row) const { return m_aaoRows[box][row]; }
    CDUX_MSTextBtn* GetTourButton(int i) const { return i >= 0 && i < kTournaments ? m_apoTourButton[i] : nullptr; }
    CQW_ZPlacedObj* GetBox(int box) const { return box >= 0 && box < kBoxes ? m_aoBox[box].GetCallbackObj() : nullptr; }
    CDUX_ZOText& GetDescText() { return m_oDescText; }

private:
    // Event count of a tournament type in the career (0 without a career).
    static int EventsOf(int type);
    void ShowDescription();
    void FillRow(SQW_RaceInfo& row, const CQW_RPG_Race* race);

    CDUX_MSTextBtn* m_apoTourButton[kTournaments] = {};
    char m_aaszNames[kTournaments][2][24] = {};
    SQW_Selection* m_poSelections = nullptr;
    CQW_ZMovieInterface m_aoBox[kBoxes];
    SQW_RaceInfo m_aaoRows[kBoxes][kMaxRows];
    CDUX_ZOText m_oDescText;
    int m_iCurDesc = 0;
    CQW_ZNavigationObj* m_poTourLastFocus = nullptr;
    bool m_bChosen = false;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
};
