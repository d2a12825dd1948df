// The view of a dialog movie: a message or a question in one of the dialog models of
// the player's options ("Dialog" of "Data\ZOptions.xml"). The flow's dialog state
// chooses the model that fits its texts best (ChooseDialogModel), opens the model's
// movie and fills this view: the title, subtitle and main text, up to six button texts,
// a timeout, the idle timer, the announce flag and the conditions that close it.
//
// While it is open every other movie is frozen (navigation off and locked) and given
// back when it goes. It opens through its frame labels ("FRM_OPENED" at once, or
// "FRM_OPENED1" without buttons, "FRM_OPENED2" with them): before that every request
// is refused, so a dialog cannot be left during its opening animation. The first
// accepted request plays the exit animation; the transition is carried out once the
// movie has reached its end ("MOVIEEND").
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "QuibPlayer/Views/CQW_ZViewsState.h"

class CDUX_ZOTextEntry;
class CFSMState;
class CQW_ZTextEntry;
class CQW_ZNavigationMng;

class CDUX_ZVDialog : public CQW_ZView {
public:
    static constexpr int kButtons = 6;
    // The most models one choice measures (their fonts are held until it ends).
    static constexpr int kMaxCandidates = 20;
    static constexpr float kIdleTime = 40.0f;

    // A close condition asked every frame once the dialog is open: with the frame time,
    // or with the flow state machine's current state.
    typedef bool (*TimeCondition)(float dt);
    typedef bool (*StateCondition)(CFSMState* state);
    // Asked every frame once the dialog is open (once at set-up with -1.0): a
    // transition to raise, or null.
    typedef const char* (*TransitionFunction)(CDUX_ZVDialog* view, float dt);

    // The model that fits the texts best, with the title height, subtitle height and
    // spacing its layout needs (all 0 when none fits: model -1).
    struct SChoice {
        int iModel;
        float fTitleHeight, fSubTitleHeight, fSpacing;
    };
    // Among the models of that kind with at least that many buttons whose boxes hold the
    // texts in their fonts: the one with the fewest buttons and, among those, the
    // smallest main text area (an earlier model wins a tie).
    static SChoice ChooseDialogModel(const CDUX_ZOTextEntry& title, const CDUX_ZOTextEntry& subtitle,
                                     const CDUX_ZOTextEntry& text, unsigned char buttons, unsigned int kind);

    // Layer 2; the movie held (its pending transition and default focus wait) until the
    // dialog has opened.
    explicit CDUX_ZVDialog(CQW_ZFlashFile* file);
    ~CDUX_ZVDialog() override;

    void InitWindow() override;
    // Gives the other movies back, then goes as a plain view.
    void UninitWindow() override;
    void FrameLabel(const char* label) override;
    void Frame(float dt) override;
    bool PreDraw(float) override { return true; }
    void PostDraw(float) override {}
    void RegisterObj(CQW_ZPlacedObj* obj) override;
    // The dialog never consumes input itself.
    bool CommandFilter(const SInputMessage*) override { return true; }
    void NotifyExitingView(const CQW_ZTransitionMng::SQW_ZTransition*) override {}
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // Only once the movie has ended.
    bool CanMakeATransition() override { return m_iClosingState == 2; }

    // ---- what the dialog state sets after opening the movie ----
    CDUX_ZOText& GetMainText() { return m_oMainText; }
    CDUX_ZOText& GetTitle() { return m_oTitle; }
    CDUX_ZOText& GetSubTitle() { return m_oSubTitle; }
    void SetModel(int model) { m_iModel = model; }
    int GetModel() const { return m_iModel; }
    void SetSizes(int titleHeight, int subTitleHeight, int spacing) {
        m_iTitleHeight = titleHeight, m_iSubTitleHeight = subTitleHeight, m_iSpacing = spacing;
    }
    // Button 1 to 6 shows that text; null takes it away (its objects are hidden).
    void SetButtonText(int button, const CQW_ZTextEntry* text);
    bool HasButtonText(int button) const { return button >= 1 && button <= kButtons && m_abButton[button - 1]; }
    // 0 stops the timeout; otherwise "DLG_TIMEELAPSED" once the seconds have run out.
    void SetTimeout(float seconds) {
        m_fTimeout = seconds;
        m_bTimeoutRunning = seconds != 0.0f;
    }
    void SetIdleTimer(bool on) {
        m_bIdleRunning = on;
        m_fIdleTime = kIdleTime;
    }
    void SetAnnounce(bool announce) { m_bAnnounce = announce; }
    void SetCloseCondition(TimeCondition condition, const char* transition);
    void SetCloseCondition(StateCondition condition, const char* transition);
    void SetTransitionFunction(TransitionFunction function) { m_pfnTransition = function; }

    int GetOpeningState() const { return m_iOpeningState; }
    int GetClosingState() const { return m_iClosingState; }
    bool IsLayoutDone() const { return m_bLayoutDone; }

    // Which pads answer a dialog: a pad number; -1 the default pads, none required; -2
    // pads 0 and 1, both required. Set by other screens and the flow.
    static int s_iEnabledPad;
    // The navigation's pads as s_iEnabledPad says (the two-player pause menu does the
    // same); nothing without a navigation manager.
    static void ApplyEnabledPad(CQW_ZNavigationMng* navigation);
    // A transition the flow asks the open dialog to raise (priority 60).
    static const char* s_szPendingTransition;

private:
    // The model's record, or null.
    const CQW_ZPlayerCfg::SCfgDialogData* Model() const;
    const char* ButtonPrefix() const;
    // The button number of a "TXT_BUTTON" object: after those ten characters, else after
    // the button prefix in the nearest named ancestor's name; 0 for none.
    int TextButtonNumber(const CQW_ZPlacedObj* obj) const;
    void BindButtonText(CQW_ZPlacedObj* obj, int button);
    // Opening: state 1 when announcing (the event in the second frame after the one that
    // heard the label), else open at once.
    void Open();
    void RequestTransition(const char* name, CQW_ZTransitionMng::EQW_ZPriority priority);
    void LayOut();
    // A notice with one answer in a model drawn for more: its button stands in the middle
    // of the model's row of buttons (the others are hidden), not at the row's left end.
    // Done once the movie has placed its buttons; questions keep the model's places.
    void CentreLoneButton();
    void PlayRoot();
    void GoToLabel(const char* label);
    void SetHeld(bool held);

    CQW_ZTextEntry m_aoButtonTexts[kButtons];
    bool m_abButton[kButtons] = {};
    int m_iModel = -1;
    TimeCondition m_pfnTimeCondition = nullptr;
    StateCondition m_pfnStateCondition = nullptr;
    const char* m_szCloseTransition = nullptr;
    TransitionFunction m_pfnTransition = nullptr;
    CDUX_ZOText m_oMainText;
    CDUX_ZOText m_oSubTitle;
    CDUX_ZOText m_oTitle;
    // The widgets of the "TXT_BUTTON" objects, bound in order of registration.
    static constexpr int kButtonTextObjects = 4 * kButtons;
    CDUX_ZOText m_aoButtonObjects[kButtonTextObjects];
    int m_iButtonObjects = 0;
    bool m_bLayoutDone = false;
    bool m_bButtonsPlaced = false;
    bool m_bHasButtons = false;
    bool m_bFirstLabelReached = false;
    bool m_bPlayRequested = false;
    bool m_bOpenedThisFrame = false;
    bool m_bTimeoutRunning = false;
    float m_fTimeout = 0.0f;
    bool m_bIdleRunning = false;
    float m_fIdleTime = kIdleTime;
    bool m_bAnnounce = false;
    int m_iTitleHeight = 0;
    int m_iSubTitleHeight = 0;
    int m_iSpacing = 0;
    int m_iOpeningState = 0;
    int m_iClosingState = 0;
    CQW_ZViewsState m_oSavedViews;
};
