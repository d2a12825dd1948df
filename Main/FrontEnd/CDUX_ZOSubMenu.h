// A list that opens beside a head button: with the head focused, right opens the panel
// (a movie clip with its own timeline) showing a window of w rows over n items; up and
// down scroll with the panel's arrow animation, the step applied when the animation
// reaches "FRM_REST"; left closes the panel ("FRM_END") and gives the focus back to the
// head. The view forwards objects, input and frame labels, and hears of the opening,
// closing, each step and the moment the selection settled (0.2 s after the last step).
// While one sub-menu of a view is open the others' heads cannot take the focus.
//
// Items may carry a "new" mark per mark column: the object "MOV_new_sm" inside each row
// clip ("..._ROW_" clips whose name carries the row number from its 13th character) is
// enabled when the row's item is marked.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CDUX_ZView;
class CQW_ZListWalker;
class CQW_ZNavigationMng;
class CQW_ZNavigationObj;
struct SInputMessage;

class CDUX_ZOSubMenu : public CQW_ZCallbackInterface {
public:
    static constexpr int kNameSize = 32;
    static constexpr int kMarkColumns = 3;
    // The head focus nobody saved.
    static constexpr int kNoHeadFocus = 2;
    // Where the row number starts in the name of a mark's row clip.
    static constexpr int kRowNumberAt = 12;

    // Appends the sub-menu to the view's list (none without a view). The head interface
    // may be null and given later through SetHeadSource.
    CDUX_ZOSubMenu(unsigned int id, CDUX_ZView* view, const char* name, CQW_ZCallbackInterface* head);
    virtual ~CDUX_ZOSubMenu();

    u32 GetFlags() const override { return kFrameHook; }
    // The settle timer.
    void Frame(float dt) override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float) override {}

    // True when the sub-menu took the object (its panel, arrows or marks).
    virtual bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    virtual bool NotifyInit(CQW_ZCallbackObj*) { return false; }
    // False when the sub-menu consumed the message.
    virtual bool CommandFilter(const SInputMessage* msg);
    // A label of the panel's timeline or of one inside it (others are ignored).
    virtual void FrameLabel(const char* label);
    // Another sub-menu of the view opened or closed.
    virtual void NotifySMOpen(unsigned int id, int sel, bool flag);
    virtual void NotifySMClose(unsigned int id, int sel, bool flag);
    virtual void SetNew(int item, bool isNew);
    virtual bool IsEnabled(int) { return true; }
    // Applies the pending step and shows the marks of the items now in the rows.
    virtual void UpdateListItems();

    // n items in w rows, the current item in row c; a mark column when marks are on. A
    // fourth mark column is refused.
    void SetList(int items, int rows, int cursorRow);
    void SetStartItem(int item) { m_iCurrent = m_iStart = item; }
    void SetHeadSource(CQW_ZCallbackInterface** source) { m_ppoHeadSource = source; }
    void SetWrap(bool wrap) { m_bWrap = wrap; }
    void SetConfirmOnlyEnabled(bool on) { m_bConfirmOnlyEnabled = on; }
    void SetPadScrolling(bool on) { m_bPadScrolling = on; }
    void SetMarksEnabled(bool on) { m_bMarksEnabled = on; }
    void SetSubMenuEnabled(bool on) { m_bSubMenuEnabled = on; }
    void SetSettleDelay(float seconds) { m_fSettleDelay = seconds; }

    // The item after one step by d (+1 or -1), and whether such a step is possible.
    int SteppedItem(int d) const;
    bool CanStep(int d) const;
    // The item window row r shows (the cursor row for a negative r); -1 without items.
    int ItemInRow(int row) const;
    // Whether window row r shows its item: every row of a list at least as long as its
    // window; of a shorter list, only as many rows around the cursor row as it has items.
    bool IsRowInWindow(int row) const;
    bool IsNew(int item) const;

    unsigned int GetId() const { return m_uiId; }
    int GetCurrent() const { return m_iCurrent; }
    int GetItemCount() const { return m_iItems; }
    int GetRows() const { return m_iRows; }
    int GetCursorRow() const { return m_iCursorRow; }
    bool IsOpen() const { return m_bOpen; }
    bool IsReady() const { return m_bReady; }
    bool IsSettled() const { return m_bSettled; }
    int GetMarkColumns() const { return m_iMarkColumns; }
    CQW_ZCallbackInterface* GetHead() const;
    CQW_ZMovieInterface* GetMarkRow(int column, int row) const;
    CDUX_ZOSubMenu* GetNextSubMenu() const { return m_poNextSubMenu; }
    void SetNextSubMenu(CDUX_ZOSubMenu* next) { m_poNextSubMenu = next; }

    CDUX_ZOSubMenu(const CDUX_ZOSubMenu&) = delete;
    CDUX_ZOSubMenu& operator=(const CDUX_ZOSubMenu&) = delete;

protected:
    CQW_ZPlacedObj* HeadObj() const;
    CQW_ZNavigationObj* HeadNav() const;
    CQW_ZNavigationMng* Navigation() const;
    bool PanelShown() const;
    // The object is the panel or inside it.
    bool InPanel(const CQW_ZPlacedObj* obj) const;
    // The object whose timeline is being parsed (the one whose label is heard).
    CQW_ZPlacedObj* LabelSource() const;
    // Plays the panel's timeline on towards "FRM_END"; the head may take the focus again.
    void Close();
    void ShowMarks();
    // At "FRM_OPENED": when the movie has an action queued on the panel's timeline, a
    // play action for that timeline follows it.
    void PlayAfterPendingActions(CQW_ZPlacedObj* source);
    void UpdateArrows();
    void Notify(void (CDUX_ZView::*notify)(unsigned int, int, bool));

    unsigned int m_uiId;
    int m_iItems = 0;
    int m_iRows = 0;
    int m_iCursorRow = 0;
    int m_iCurrent = 0;
    int m_iStart = 0;
    bool m_bPendingDown = false;
    bool m_bPendingUp = false;
    float m_fSettleTimer = 0.0f;
    float m_fSettleDelay = 0.2f;
    bool m_bSettled = true;
    bool m_bReady = false;
    bool m_bConfirmOnlyEnabled = false;
    bool m_bPadScrolling = true;
    bool m_bWrap = true;
    int m_iHeadFocus = kNoHeadFocus;
    char m_szPanelName[kNameSize];
    CQW_ZCallbackInterface* m_poHead;
    CQW_ZCallbackInterface** m_ppoHeadSource = nullptr;
    CDUX_ZView* m_poOwner;
    CDUX_ZOSubMenu* m_poNextSubMenu = nullptr;
    CQW_ZMovieInterface m_oUpArrow;
    CQW_ZMovieInterface m_oDownArrow;
    CQW_ZMovieInterface m_oInnerLeftArrow;
    CQW_ZMovieInterface* m_apoMarkRows[kMarkColumns];
    CQW_ZListWalker* m_apoMarkWalkers[kMarkColumns];
    const char* m_aszMarkNames[kMarkColumns];
    int m_iMarkColumns = 0;
    // The rows the mark columns have interfaces for.
    int m_iMarkRows = 0;
    CQW_ZListWalker* m_poMarkWalker = nullptr;
    bool m_bOpen = false;
    bool m_bSubMenuEnabled = true;
    bool m_bMarksEnabled = true;
};
