// The driver statistics ("Menu\Driver_stats."): five pages, each a page button
// ("BTN_stats1"-"5") with a list of nine visible rows ("MOV_stat1"-"5"): the season
// history with a medal per race, the driver's records, the career's opponents, the teams
// of the current season and the best lap and race of every career race. A row is a
// label and a value ("TXT_sub_menu_1", "TXT_btn_sub_menu_2" in "BTN_sub_menu0"-"8"), a
// medal picture ("IMG_icona") and one of three markers ("IMG_cap" heading, "IMG_para"
// closing line, "IMG_para2" inner line). Every row is computed once, when the screen is
// built; the career's current season and championship are changed only while the rows
// are computed, and put back. The screen writes nothing into the career.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOBitmap.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CDUX_MSTextBtn;
class CDUX_ZOSubMenu;
class CDUX_ZOSubMenuButton;
class CQW_ZListWalker;

class CDUX_ZVDriverStats : public CDUX_ZView {
public:
    static constexpr int kPages = 5;
    static constexpr int kRowsShown = 9;
    static constexpr int kRowCapacity = 500;
    static constexpr int kMedals = 5;
    static constexpr unsigned int kFirstListId = 61442;
    // A row's kind: which marker it shows.
    enum { eKIND_PLAIN = 0, eKIND_HEADING = 1, eKIND_CLOSING = 2, eKIND_INNER = 3, kMarkers = 3 };
    static const char* const kMedalLibrary;  // "iconsMedalsBig.lib"

    CDUX_ZVDriverStats(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVDriverStats() override;

    void Frame(float dt) override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    void NotifyFocusUpdate(const CQW_ZNavigationObj*) override {}
    void NotifySMOpen(unsigned int id, int item, bool enabled) override;
    void NotifySMClose(unsigned int id, int item, bool enabled) override;
    void NotifySMSelChange(unsigned int id, int item, bool enabled) override;

    void ExtractRPGInfo();
    // Appends copies of the texts (null: empty) and the medal and kind to the page's rows.
    void AddStatRow(const QWchar* label, const QWchar* value, int medal, int kind, int page);
    void InitBitmaps();
    void UpdateInfo();

    // 100 count / total; 0 over no total.
    static float Percentage(int count, int total);
    // sum / count; 0 over no count.
    static float Average(int sum, int count);
    static float Average(float sum, int count);

    int GetNOfRows(int page) const;
    const QWchar* GetRowLabel(int page, int row) const;
    const QWchar* GetRowValue(int page, int row) const;
    int GetRowMedal(int page, int row) const;
    int GetRowKind(int page, int row) const;
    bool PageHasRows(int page) const { return ValidPage(page) && m_abPageHasRows[page]; }
    int GetCurPage() const { return m_iCurPage; }
    CDUX_ZOSubMenu* GetPageList(int page) const { return ValidPage(page) ? m_apoPageList[page] : nullptr; }
    CDUX_MSTextBtn* GetRowButton(int page, int row) const {
        return ValidPage(page) && row >= 0 && row < kRowsShown ? m_apoRowButton[page * kRowsShown + row] : nullptr;
    }
    CDUX_ZOBitmap& GetMedalIcon(int page, int row) { return m_aoMedalIcon[page * kRowsShown + row]; }
    CQW_ZMovieInterface& GetRowMarker(int marker, int page, int row) {
        return m_aoRowMarker[marker][page * kRowsShown + row];
    }

private:
    static bool ValidPage(int page) { return page >= 0 && page < kPages; }
    const QWchar* MovieText(const char* key, int row) const;
    const QWchar* Text(int row) const { return MovieText("DRVSTS_TXT", row); }
    // A row whose value is printed with the format.
    void AddNumberRow(const QWchar* label, const QWchar* format, double value, int kind, int page);
    void AddIntRow(const QWchar* label, int value, int page);
    // The first, second and third places' shares, the third of the given kind.
    void AddPercentRows(int first, int second, int third, int races, int lastKind, int page);
    void ExtractSeasons(int page);
    void ExtractRecords();
    void ExtractOpponents();
    void ExtractTeams();
    // Row r of the page shows its entry (or nothing past the rows).
    void ShowRow(int page, int row, int entry, bool open);
    void ShowDescription();

    CQW_ZListWalker* m_apoRowLabels[kPages] = {};
    CQW_ZListWalker* m_apoRowValues[kPages] = {};
    CQW_ZListWalker* m_apoRowMedals[kPages] = {};
    CQW_ZListWalker* m_apoRowKinds[kPages] = {};
    bool m_abPageHasRows[kPages] = {};
    struct SPageInfo {
        CQW_ZPlacedObj* poPlaced = nullptr;
        const QWchar* pwszDescription = nullptr;
    };
    SPageInfo m_aoPageInfo[kPages];
    CDUX_ZOSubMenuButton* m_apoPageButton[kPages] = {};
    CDUX_ZOSubMenu* m_apoPageList[kPages] = {};
    CDUX_MSTextBtn* m_apoRowButton[kPages * kRowsShown] = {};
    CDUX_ZOBitmap m_aoMedalIcon[kPages * kRowsShown];
    CQW_ZMovieInterface m_aoRowMarker[kMarkers][kPages * kRowsShown];
    CDUX_ZOText m_aoPageTitle[kPages];
    CDUX_ZOText m_oDescText;
    CQW_ZOBitmapInfo m_aoMedals[kMedals];
    bool m_bLibraryLoaded = false;
    int m_iCurPage = 0;
    CDUX_ZOSubMenu* m_poOpenSubMenu = nullptr;
    bool m_bRowsDirty = false;
    CQW_ZNavigationObj* m_poStatsLastFocus = nullptr;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    char m_aaszPageNames[kPages][2][32];
    char m_aaszRowNames[kRowsShown][2][40];
};
