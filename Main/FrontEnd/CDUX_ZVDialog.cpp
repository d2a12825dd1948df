/*
 * Runs a modal dialog movie from its opening animation to its exit. InitWindow disables the other
 * movies and holds the navigation, RegisterObj fills the texts and hides unused buttons as objects
 * arrive, and FrameLabel follows the opening animation until the hold can be released. Frame then
 * polls the close conditions and timers and turns them into transitions; TransitionRequest answers
 * the first one on an open dialog by starting the exit. Jumps and plays of the timeline are queued
 * as actions on the movie file.
 */
#include "Main/FrontEnd/CDUX_ZVDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "FSMLib/CFSMMachine.h"
#include "Main/App/IQW_App.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"

namespace {

const char kTextButton[] = "TXT_BUTTON";
// The terminator is left out, so the length is 10 and a name's digits start right after it.
constexpr size_t kTextButtonLength = sizeof kTextButton - 1;

// The decimal number at the start of text; 0 when there is none.
int NumberAt(const char* text) {
    // strtol alone would also take leading blanks and signs. "3_a" gives 3, "-3" gives 0; as
    // buttons count from 1, 0 can mean "no number".
    if (!text || *text < '0' || *text > '9') return 0;
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

CQW_ZEditText* EditTextOf(const CQW_ZCallbackInterface& widget) {
    CQW_ZPlacedObj* obj = widget.GetCallbackObj();
    CQW_ZCharacter* character = obj ? obj->GetCharacter() : nullptr;
    return character && character->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT ? static_cast<CQW_ZEditText*>(character)
                                                                              : nullptr;
}

}  // namespace

// Shared by the dialogs: 0 or more is a single pad, -2 is pads 0 and 1, and other negative values
// mean the default pads.
int CDUX_ZVDialog::s_iEnabledPad = -1;
const char* CDUX_ZVDialog::s_szPendingTransition = nullptr;

CDUX_ZVDialog::CDUX_ZVDialog(CQW_ZFlashFile* file) : CQW_ZView(file) {
    if (m_poFile) m_poFile->SetLayer(CQW_ZFlashFile::eLAYER_2);
    SetHeld(true);
    // The pending name is static, so one left over from earlier would otherwise be requested by
    // this dialog's Frame.
    s_szPendingTransition = nullptr;
}

CDUX_ZVDialog::~CDUX_ZVDialog() {}

const CQW_ZPlayerCfg::SCfgDialogData* CDUX_ZVDialog::Model() const {
    return m_iModel >= 0 ? CQW_ZPlayerCfg::GetDialogModelInfo(m_iModel) : nullptr;
}

const char* CDUX_ZVDialog::ButtonPrefix() const {
    const CQW_ZPlayerCfg::SCfgDialogData* model = Model();
    // An empty prefix counts as none: compared over zero characters it would match every object
    // name.
    return model && model->szButtonPrefix[0] ? model->szButtonPrefix : nullptr;
}

void CDUX_ZVDialog::SetHeld(bool held) {
    CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr;
    if (!navigation) return;
    navigation->SetHold(held);
    // The opening dialog waits for its own focus; it keeps no empty focus of its own.
    navigation->SetFocusWait(false);
}

void CDUX_ZVDialog::SetButtonText(int button, const CQW_ZTextEntry* text) {
    if (button < 1 || button > kButtons) return;
    // Null withdraws the button's text, though the stored entry stays. Objects already registered
    // are not touched, so the texts must be set before the movie places its buttons.
    m_abButton[button - 1] = text != nullptr;
    if (text) m_aoButtonTexts[button - 1].SetText(*text);
}

void CDUX_ZVDialog::SetCloseCondition(TimeCondition condition, const char* transition) {
    // The two kinds of condition exclude each other: setting one clears the other. The transition
    // name is kept as a pointer and must outlive its use in Frame.
    m_pfnTimeCondition = condition;
    m_pfnStateCondition = nullptr;
    m_szCloseTransition = transition;
}

void CDUX_ZVDialog::SetCloseCondition(StateCondition condition, const char* transition) {
    m_pfnStateCondition = condition;
    m_pfnTimeCondition = nullptr;
    m_szCloseTransition = transition;
}

void CDUX_ZVDialog::ApplyEnabledPad(CQW_ZNavigationMng* navigation) {
    if (!navigation) return;
    if (s_iEnabledPad >= 0) {
        navigation->SetEnabledOnlyPad(s_iEnabledPad);
        navigation->SetNeededOnlyPad(s_iEnabledPad);
    } else if (s_iEnabledPad == -2) {
        // Pad 0 is chosen alone first and pad 1 added after it, for the enabled and the needed
        // pads alike.
        navigation->SetEnabledOnlyPad(0);
        navigation->SetPadEnabled(1, true);
        navigation->SetNeededOnlyPad(0);
        navigation->SetPadNeeded(1, true);
    } else {
        navigation->UseDefaultPads();
        navigation->SetNoNeededPads();
    }
}

void CDUX_ZVDialog::InitWindow() {
    ApplyEnabledPad(m_poFile ? m_poFile->GetNavigationMng() : nullptr);
    m_bLayoutDone = false;
    m_bTimeoutRunning = false;
    m_fTimeout = 0.0f;
    // Opening: 0 is the animation, 1 and 2 are waiting steps before the announcement, 3 is open.
    // Closing: 0 is not asked yet, 1 is the exit under way, 2 is the movie ended.
    m_iOpeningState = 0;
    m_iClosingState = 0;
    m_bFirstLabelReached = false;
    m_bPlayRequested = false;
    // Every other movie stops answering and keeps its transitions until the dialog goes.
    if (CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr)
        player->DisableViews(&m_oSavedViews, m_poFile, 3u);
    SetHeld(true);
    CQW_ZView::InitWindow();
    s_szPendingTransition = nullptr;
}

void CDUX_ZVDialog::UninitWindow() {
    // Counterpart of DisableViews in InitWindow; without it the other movies would stay disabled.
    if (CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr) player->RestoreViewsState(&m_oSavedViews);
    CQW_ZView::UninitWindow();
}

// The object's name must start with "TXT_BUTTON", as the digits are read at a fixed offset.
// "TXT_BUTTON2" gives 2 at once; a plain "TXT_BUTTON" inside a button whose name is the prefix and
// "3" gives 3.
int CDUX_ZVDialog::TextButtonNumber(const CQW_ZPlacedObj* obj) const {
    const int own = NumberAt(obj->GetName() + kTextButtonLength);
    if (own) return own;
    // The number of the button that holds the text: the nearest ancestor with a name
    // (a button's looks are unnamed clips).
    const char* prefix = ButtonPrefix();
    if (!prefix) return 0;
    const size_t length = std::strlen(prefix);
    for (const CQW_ZPlacedObj* a = obj->GetParent(); a; a = a->GetParent()) {
        const char* name = a->GetName();
        if (!name || !name[0]) continue;
        // The first named ancestor decides: if it is not a button the search ends with 0, even
        // when a button lies further up.
        return strncasecmp(name, prefix, length) == 0 ? NumberAt(name + length) : 0;
    }
    return 0;
}

void CDUX_ZVDialog::BindButtonText(CQW_ZPlacedObj* obj, int button) {
    // Only buttons 1 to 6 have a text: any other number shows nothing.
    if (!HasButtonText(button) || m_iButtonObjects >= kButtonTextObjects) {
        obj->SetVisible(false);
        return;
    }
    // Widgets are handed out in order of arrival, not by button number, so several text objects
    // can show the same button's text.
    CDUX_ZOText& widget = m_aoButtonObjects[m_iButtonObjects++];
    // The object is bound first because CopyText shows the entry only on a bound object.
    widget.SetCallbackObj(obj);
    widget.CopyText(m_aoButtonTexts[button - 1]);
}

void CDUX_ZVDialog::RegisterObj(CQW_ZPlacedObj* obj) {
    if (!obj || !obj->GetName()) return;
    CDUX_ZOText* const texts[] = {&m_oMainText, &m_oTitle, &m_oSubTitle};
    for (CDUX_ZOText* widget : texts) {
        // An unnamed widget would take any object: it waits for the dialog state's name.
        if (!widget->GetName()[0] || !widget->SetCallbackObj(obj)) continue;
        const CQW_ZTextEntry& text = widget->GetText();
        // A literal counts as text when its pointer is set, even if the string is empty; otherwise
        // the text id must not be 0.
        widget->SetVisible(text.m_bLiteral ? text.m_pwszLiteral != nullptr : text.m_iTextId != 0);
        return;
    }
    const char* name = obj->GetName();
    // Tested before the button prefix, so a text whose name also fits the prefix is still bound as
    // a text.
    if (strncasecmp(name, kTextButton, kTextButtonLength) == 0) {
        BindButtonText(obj, TextButtonNumber(obj));
        return;
    }
    const char* prefix = ButtonPrefix();
    const size_t length = prefix ? std::strlen(prefix) : 0;
    if (prefix && strncasecmp(name, prefix, length) == 0) {
        const bool shown = HasButtonText(NumberAt(name + length));
        obj->SetVisible(shown);
        obj->SetEnabled(shown);
    }
}

void CDUX_ZVDialog::Open() {
    // With an announcement the state goes from 1 to 3 over the following frames; without one the
    // dialog is open at once.
    m_iOpeningState = m_bAnnounce ? 1 : 3;
    // The labels are heard before this frame's Frame: the count starts at the next.
    m_bOpenedThisFrame = true;
    SetHeld(false);
}

void CDUX_ZVDialog::FrameLabel(const char* label) {
    if (!label) return;
    // -1 marks that no label was heard yet: the first one fetches the model's exit number (0
    // without a model) and queues the jump to its start label, once.
    if (m_iIndex == -1) {
        const CQW_ZPlayerCfg::SCfgDialogData* model = Model();
        m_iIndex = model ? model->iExitAnimation : 0;
        if (model && model->szStartLabel[0]) GoToLabel(model->szStartLabel);
    }
    // Once opening has begun, later labels change nothing, so the dialog cannot be opened or
    // announced twice.
    if (m_iOpeningState != 0) return;
    m_bHasButtons = false;
    for (bool b : m_abButton) m_bHasButtons = m_bHasButtons || b;
    // The one-step opening: the event goes out here and states 1 and 2 are skipped.
    if (strcasecmp(label, "FRM_OPENED") == 0) {
        if (m_bAnnounce) {
            if (CFSMMachine* machine = IQW_App::s_poApp ? IQW_App::s_poApp->GetStateMachine() : nullptr)
                machine->SetEvent("MC_DIALOGOPENED", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
        }
        m_iOpeningState = 3;
        SetHeld(false);
        return;
    }
    if (strcasecmp(label, "FRM_OPENED1") == 0) {
        m_bFirstLabelReached = true;
        // With buttons the timeline has to play on to "FRM_OPENED2", which opens the dialog; Frame
        // queues that play. Without buttons this label already opens it.
        if (m_bHasButtons) {
            m_bPlayRequested = true;
        } else {
            Open();
        }
    } else if (m_bHasButtons && strcasecmp(label, "FRM_OPENED2") == 0) {
        Open();
    }
}

void CDUX_ZVDialog::RequestTransition(const char* name, CQW_ZTransitionMng::EQW_ZPriority priority) {
    if (CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr)
        transitions->AddTransition(name, priority, nullptr);
}

void CDUX_ZVDialog::PlayRoot() {
    CQW_ZAllocator* pools = m_poFile ? m_poFile->GetAllocator() : nullptr;
    // The action comes from the movie's own pool; when there is no file, no pool or no action,
    // nothing is queued.
    if (CQW_ZAction* play = pools ? pools->NewActionPlay(nullptr) : nullptr) m_poFile->AddAction(play);
}

void CDUX_ZVDialog::GoToLabel(const char* label) {
    CQW_ZAllocator* pools = m_poFile ? m_poFile->GetAllocator() : nullptr;
    CQW_ZActionGoToLabel* go = pools ? pools->NewActionGoToLabel(nullptr) : nullptr;
    if (!go) return;
    go->SetLabel(label);
    m_poFile->AddAction(go);
}

void CDUX_ZVDialog::LayOut() {
    CQW_ZEditText* main = EditTextOf(m_oMainText);
    CQW_ZEditText* title = EditTextOf(m_oTitle);
    CQW_ZEditText* sub = EditTextOf(m_oSubTitle);
    if (!main || !title || !sub) return;
    const float titleHeight = static_cast<float>(m_iTitleHeight);
    const float subHeight = static_cast<float>(m_iSubTitleHeight);
    TQW_Rect<float> r = main->GetRect();
    // With a title height of 40, a subtitle height of 30 and a spacing of 10 the main text's top
    // moves down by 60. The shift is relative, so a second run would add another 60; Frame sets
    // m_bLayoutDone before calling.
    r.top += titleHeight + subHeight - static_cast<float>(m_iSpacing);
    main->SetRect(&r);
    TQW_Rect<float> t = title->GetRect();
    r = sub->GetRect();
    // The title's old height is needed here, before t.bottom changes. A title box of 50 shrinking
    // to 40 pulls the subtitle up by 10.
    r.top -= t.Height() - titleHeight;
    r.bottom = r.top + subHeight;
    sub->SetRect(&r);
    t.bottom = t.top + titleHeight;
    title->SetRect(&t);
    // The texts are laid out again in their new boxes.
    for (CDUX_ZOText* widget : {&m_oMainText, &m_oTitle, &m_oSubTitle}) widget->GetText().m_bChanged = 1;
}

void CDUX_ZVDialog::CentreLoneButton() {
    int lone = 0, answers = 0;
    for (int b = 1; b <= kButtons; ++b)
        if (HasButtonText(b)) ++answers, lone = b;
    const char* prefix = ButtonPrefix();
    CQW_ZDisplayList* list = m_poFile ? m_poFile->GetDisplayList() : nullptr;
    // With no answer or several, the buttons keep their places, and the flag stops Frame from
    // asking again.
    if (answers != 1 || !prefix || !list) {
        m_bButtonsPlaced = true;
        return;
    }
    // The model's buttons share one look, so the middle of the row is the middle of the
    // first and last buttons' places.
    const size_t length = std::strlen(prefix);
    CQW_ZPlacedObj* own = nullptr;
    int buttons = 0;
    float left = 0.0f, right = 0.0f;
    for (CQW_ZPlacedObj* o = list->GetFirstObj(); o; o = o->GetNext()) {
        const char* name = o->GetName();
        if (!name || strncasecmp(name, prefix, length) != 0) continue;
        const int number = NumberAt(name + length);
        if (number < 1 || number > kButtons) continue;
        const float x = o->HasTransform() ? o->GetTransform().m[3][0] : 0.0f;
        // The first button starts the range; otherwise the initial 0 would count as a position.
        left = buttons ? std::min(left, x) : x;
        right = buttons ? std::max(right, x) : x;
        ++buttons;
        if (number == lone) own = o;
    }
    if (!buttons) return;  // not placed yet
    m_bButtonsPlaced = true;
    // Both ends of the row are needed to find its middle.
    if (!own || buttons < 2) return;
    const float y = own->HasTransform() ? own->GetTransform().m[3][1] : 0.0f;
    // Buttons at x 100, 200 and 300 put the lone one at 200, whichever of the three it is; its
    // height in the row is kept.
    own->SetPosition((left + right) * 0.5f, y);
}

void CDUX_ZVDialog::Frame(float dt) {
    if (!m_poFile || !m_poFile->IsActive()) return;
    CQW_ZView::Frame(dt);
    if (!m_bButtonsPlaced) CentreLoneButton();
    if (!m_bLayoutDone && m_oMainText.GetCallbackObj() && m_oTitle.GetCallbackObj() && m_oSubTitle.GetCallbackObj()) {
        m_bLayoutDone = true;
        LayOut();
    }
    if (m_bTimeoutRunning) {
        m_fTimeout -= dt;
        if (m_fTimeout < 0.0f) {
            RequestTransition("DLG_TIMEELAPSED", CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH);
            // Stopping the countdown makes the request a single one.
            m_bTimeoutRunning = false;
        }
    }
    // The conditions are not polled before the dialog is open, since TransitionRequest would turn
    // their transitions down.
    if (m_iOpeningState == 3) {
        bool close = false;
        if (m_pfnTimeCondition) close = m_pfnTimeCondition(dt);
        if (m_pfnStateCondition) {
            CFSMMachine* machine = IQW_App::s_poApp ? IQW_App::s_poApp->GetStateMachine() : nullptr;
            close = m_pfnStateCondition(machine ? machine->GetCurrentState(0) : nullptr);
        }
        // A condition that stays true asks again on each frame; m_iClosingState keeps the exit
        // from starting more than once.
        if (close && m_szCloseTransition)
            RequestTransition(m_szCloseTransition, CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH);
        if (m_pfnTransition) {
            if (const char* name = m_pfnTransition(this, dt))
                RequestTransition(name, CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH);
        }
    }
    if (m_bPlayRequested) {
        m_bPlayRequested = false;
        PlayRoot();
    }
    // State 2 is tested before state 1 is raised, so the two steps fall in different frames. If
    // Open runs in frame 1, that Frame only clears the flag, frame 2 moves to state 2, and frame 3
    // sends the event and reaches 3.
    if (m_iOpeningState == 2) {
        if (CFSMMachine* machine = IQW_App::s_poApp ? IQW_App::s_poApp->GetStateMachine() : nullptr)
            machine->SetEvent("MC_DIALOGOPENED", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
        m_iOpeningState = 3;
    }
    if (m_iOpeningState == 1 && !m_bOpenedThisFrame) m_iOpeningState = 2;
    m_bOpenedThisFrame = false;
    if (s_szPendingTransition) {
        // The shared name is handed to this movie once and then cleared.
        RequestTransition(s_szPendingTransition, CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH);
        s_szPendingTransition = nullptr;
    }
    if (m_bIdleRunning) {
        m_fIdleTime -= dt;
        if (m_fIdleTime <= 0.0f) {
            m_bIdleRunning = false;
            CDUX_GameModel* model = IQW_App::s_poApp ? IQW_App::s_poApp->GetGameModel() : nullptr;
            // The prompt is limited to start-up state 1; a button press raises the state to 2 in
            // TransitionRequest and so silences it.
            if (model && model->GetStartupState() == 1)
                RequestTransition("NO_INTERACTION", CQW_ZTransitionMng::ePRIORITY_VIEW);
        }
    }
}

// Returns 0 for null, for "MOVIEEND" and while the dialog is still opening, and 1 for other
// transitions on an open dialog, including repeats during the exit.
int CDUX_ZVDialog::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return 0;
    const char* prefix = ButtonPrefix();
    if (prefix && t->IsIndexed(prefix, static_cast<int>(std::strlen(prefix)), nullptr)) {
        // A button press ends the idle prompts of the start-up.
        CDUX_GameModel* model = IQW_App::s_poApp ? IQW_App::s_poApp->GetGameModel() : nullptr;
        if (model && model->GetStartupState() < 2) model->SetStartupState(2);
    }
    // Checked ahead of the opening state, so the movie's end is recorded even if the dialog never
    // opened.
    if (strcasecmp(t->szName, "MOVIEEND") == 0) {
        m_iClosingState = 2;
        if (CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr)
            transitions->Frame(0.02f);
        return 0;
    }
    // Before the dialog is open it cannot be left.
    if (m_iOpeningState != 3) return 0;
    if (m_iClosingState == 0) {
        m_iClosingState = 1;
        // A dialog with buttons that passed "FRM_OPENED1" leaves by simply playing on. The others
        // jump first: index 0 goes to "FRM_END", index 2 to "FRM_NAV_EXIT2".
        if (!m_bHasButtons || !m_bFirstLabelReached) {
            char label[32];
            if (m_iIndex <= 0) {
                std::snprintf(label, sizeof label, "FRM_END");
            } else {
                std::snprintf(label, sizeof label, "FRM_NAV_EXIT%d", m_iIndex);
            }
            // The jump is queued now and the play in a later Frame, so the timeline runs on from
            // the new label.
            GoToLabel(label);
            CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr;
            if (navigation) {
                navigation->SetHold(true);
                navigation->SetFocusWait(true);
            }
        }
        // The exit animation plays on to the movie's end.
        m_bPlayRequested = true;
    }
    return 1;
}
