/*
 * Runs a set-up screen made of buttons that open lists, with an SLayout to vary it for the derived
 * views. The constructor fills the item tables from the career, picks the start rows and sets up
 * the preview car; RegisterObj then binds the movie's objects as they are placed. The lists'
 * notifications move m_iCurButton, m_poOpenSubMenu and the preview, and UpdateDescription redraws
 * the side panel from that state. Leaving takes two steps: TransitionRequest stores the
 * transition, and Frame queues it again when PendingMayLeave allows.
 */
#include "Main/Screens/Setup/CDUX_ZVRaceSetupMenu.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "GenericLib/QWHash.h"
#include "IOLib/CQW_RamDrive.h"
#include "InputLib/SInputMessage.h"
#include "Main/App/IQW_App.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"
#include "Main/FrontEnd/CDUX_ZOSkillBar.h"
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/SetupOpacity.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

// The skill shown by each button, counted from 0: "BTN_skill1" shows skill 3 and "BTN_skill5"
// skill 7. Each of 0 to 8 must appear exactly once, because the constructor stores its objects by
// skill: a duplicate would overwrite a button and leave another slot unfilled.
const int CDUX_ZVRaceSetupMenu::aiSkillOrder[kSkills] = {3, 0, 2, 1, 7, 4, 5, 6, 8};

namespace {

const QWchar kEmpty[] = {0};
const char* const kTitleKey = "QUICK_RACE_MENU";
const char* const kDescKey = "QUICK_RACE_MENU_DESC";
const char* const kRowPrefix = "BTN_sub_menu";
const char* const kNewBadge = "MOV_new";

typedef CDUX_ZVRaceSetupMenu Setup;

}  // namespace

// Indexed by eCAR to eWEATHER, so the order is fixed. The number after each name is the title's;
// MakeButton takes the next one or two for the value texts, so the car uses 62647 to 62649 and the
// colour starts at 62650. Only car and track have a second column of row texts; the others carry 0
// for it.
const Setup::SButtonLayout CDUX_ZVRaceSetupMenu::kFamilyButtons[Setup::kButtons] = {
    {"BTN_car", 62647, kTitleKey, 0, kDescKey, 0, Setup::kCarListId, "MOV_CAR_SEL1", 62679, 62690, 2, kTitleKey, 0},
    {"BTN_color", 62650, kTitleKey, 1, kDescKey, 1, Setup::kColorListId, "MOV_color", 62701, 0, 3, kTitleKey, 1},
    {"BTN_track", 62654, kTitleKey, 2, kDescKey, 2, Setup::kTrackListId, "MOV_track_sel", 62723, 62734, 4, kTitleKey,
     2},
    {"BTN_lap", 62657, kTitleKey, 3, kDescKey, 3, Setup::kLapListId, "MOV_lap", 62745, 0, 3, kTitleKey, 3},
    {"BTN_weather", 62659, kTitleKey, 4, kDescKey, 4, Setup::kWeatherListId, "MOV_weather", 62756, 0, 2, kTitleKey,
     4},
};

namespace {

const char* const kDecorations[CDUX_ZVRaceSetupMenu::kFadeObjects] = {
    "sf_menu_top", "sf_menu_centrale", "sf_menu_down", "MOV_sf_barnav", "MOV_pl_info", "PCBTN_back", "TXT_title"};

bool IsLeft(int c) { return c == 2 || c == 8; }
bool IsRight(int c) { return c == 3 || c == 9; }

bool StartsWith(const char* name, const char* prefix) {
    return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// The number after the prefix; -1 when no digit follows.
int NumberAfter(const char* name, const char* prefix) {
    // The caller must have matched the prefix already. The loop stops once the number reaches
    // 1000, so it ends at 9999 at the latest and a long run of digits cannot overflow. Text after
    // the digits is ignored.
    const char* c = name + std::strlen(prefix);
    if (*c < '0' || *c > '9') return -1;
    int number = 0;
    for (; *c >= '0' && *c <= '9' && number < 1000; ++c) number = 10 * number + (*c - '0');
    return number;
}

// Null anywhere, or an object that is no navigation object, presses nothing, so callers may pass
// an arrow that has not been bound yet.
void PressPlaced(CQW_ZCallbackInterface* cb) {
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(cb ? cb->GetCallbackObj() : nullptr);
    if (nav && nav->IsVisible() && nav->IsEnabled()) nav->SetState(eBUTTON_PRESSED);
}

}  // namespace

const CDUX_ZVRaceSetupMenu::SLayout CDUX_ZVRaceSetupMenu::kFamilyLayout = {kButtons, kFamilyButtons, false, false,
                                                                           false, 256};

// The number of buttons is clamped to 1 up to kMaxButtons, so a layout with 0 still gets one
// selection entry and a larger one cannot run past the fixed arrays.
CDUX_ZVRaceSetupMenu::CDUX_ZVRaceSetupMenu(CQW_ZFlashFile* file, int* focusIndex, const SRemembered& remembered,
                                           const SLayout& layout)
    : CDUX_ZView(file, focusIndex), m_ePendingPriority(CQW_ZTransitionMng::ePRIORITY_VIEW), m_oLayout(layout),
      m_nButtons(layout.nButtons < 1 ? 1 : (layout.nButtons > kMaxButtons ? kMaxButtons : layout.nButtons)),
      m_oDescText("TXT_desc"), m_oCarInfoBox("MOV_txtcar"),
      m_oTrackInfoBox("MOV_txttrack"), m_oSubMenuTitle("TXT_sm_title"), m_oOwnInfoBox("MOV_info_box"),
      m_awszLapDesc() {
    // The skill buttons, each stored at the skill it shows.
    for (int k = 0; k < kSkills; ++k) {
        // Object names and character numbers follow the button k, while texts and storage follow
        // the skill s. For k = 0 the button is "BTN_skill1" with character 61039, but it is
        // labelled and stored as skill 3.
        const int s = aiSkillOrder[k];
        std::snprintf(m_aaszSkillNames[k][0], sizeof m_aaszSkillNames[k][0], "BTN_skill%d", k + 1);
        std::snprintf(m_aaszSkillNames[k][1], sizeof m_aaszSkillNames[k][1], "BTN_skill%d_dis", k + 1);
        m_apoSkillButton[s] = NOX_NEW CDUX_MSTextBtn(this, m_aaszSkillNames[k][0], "TXT_menu",
                                                     static_cast<unsigned short>(61039 + k),
                                                     MovieText("SKILL_NAMES_L", s), true);
        if (m_apoSkillButton[s]) {
            m_apoSkillButton[s]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, m_aaszSkillNames[k][0], true, false);
            m_apoSkillButton[s]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_2, m_aaszSkillNames[k][1], true, false);
        }
        m_apoSkillBar[s] = NOX_NEW CDUX_ZOSkillBar(this, m_aaszSkillNames[k][0], "IMG_barra_skill", "IMG_barra_gear", s);
        m_apoSkillBarDis[s] =
            NOX_NEW CDUX_ZOSkillBar(this, m_aaszSkillNames[k][1], "IMG_barra_skill", "IMG_barra_gear", s);
    }
    // Must exist before the Init calls below, since MakeButton writes each button's description
    // into it.
    m_poSelections = NewArray<SQW_Selection>(m_nButtons);

    if (m_oLayout.bCarValuesStartDisabled)
        for (CDUX_ZOText& value : m_aoCarInfoValue) value.SetEnabled(false);
    // The order counts: InitCar settles m_iPreviewCar, which InitColor reads to decide whether the
    // remembered colour still applies, and InitNewFlagInfo needs the finished buttons and the car
    // and track tables.
    InitCar(remembered);
    InitColor(m_poFile ? m_poFile->GetTextureMng() : nullptr, remembered);
    InitTrack(remembered);
    if (Layout(eLAP).szName) InitLap(remembered);
    InitWeather(remembered);
    InitNewFlagInfo();

    CQW_BackgroundMng* backgrounds = IQW_App::s_poApp ? IQW_App::s_poApp->GetBackgroundMng() : nullptr;
    m_poCarModel = backgrounds ? &backgrounds->GetCarModelMng() : nullptr;
    if (m_poCarModel) {
        m_poCarModel->SetCamera(m_oLayout.iCamera);
        m_poCarModel->Enable3DCarFade(true, true, 0.25f);
        m_poCarModel->Enable3DCarRotation(2, -20.0f);
        m_poCarModel->EnableBrandFade(true, true, 0.25f);
        if (const SQW_CarData* car = GetCarData(m_iPreviewCar))
            m_poCarModel->ChangeSelection(car->iModel, car->bUnlocked, m_iPaintwork);
        m_poCarModel->ChangeSelectionColor(m_iPaintwork, 0);
    }
    // From here on the driver's car follows the preview; NotifySMSelStable changes the two
    // together. This happens even when there is no preview model.
    if (const SQW_CarData* car = GetCarData(m_iPreviewCar)) EquipCar(car->iModel);

    // The right arrow comes last, after the left arrow from MakeButton and the new badge from
    // InitNewFlagInfo. The badge is found later by the index its own call returned.
    if (!m_oLayout.bPlainButtons)
        for (CDUX_MSTextBtn* button : m_apoSubMenuButton)
            if (button) button->AddSubObject("BTN_dx");

    InitAssociations(3, m_oLayout.bPlainButtons ? 4 : (m_oLayout.bCarBoxAlways ? 1 : 2));
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
    if (m_oLayout.bPlainButtons) AssociateButton("BTN_dx", &m_poOwnRightArrow, true, false);
    // With bCarBoxAlways the derived view binds this object through BindOwnInfoBox instead;
    // GetInfoBoxObject hides the difference.
    if (!m_oLayout.bCarBoxAlways) AssociateObject("MOV_info_box", &m_poInfoBox, true);
    SetupOpacity::ClearOpacityArray();
}

CDUX_ZVRaceSetupMenu::~CDUX_ZVRaceSetupMenu() {
    // The lists first: each keeps its button's interface.
    for (CDUX_ZOSMText*& list : m_apoSubMenu) NOX::NOX_SAFE_DELETE(list);
    m_poSubMenus = nullptr;
    // The item texts were passed to the lists by pointer, so their arrays too are freed only now
    // that the lists are gone.
    for (int i = 0; i < kMaxButtons; ++i) {
        NOX::NOX_SAFE_DELETE(m_apoSubMenuButton[i]);
        NOX::NOX_SAFE_DELETE_A(m_apoItemTexts[i]);
        NOX::NOX_SAFE_DELETE_A(m_apoItemTexts2[i]);
    }
    NOX::NOX_SAFE_DELETE_A(m_poSelections);
    NOX::NOX_SAFE_DELETE_A(m_poCarData);
    NOX::NOX_SAFE_DELETE_A(m_poTrackData);
    for (int s = 0; s < kSkills; ++s) {
        NOX::NOX_SAFE_DELETE(m_apoSkillButton[s]);
        NOX::NOX_SAFE_DELETE(m_apoSkillBar[s]);
        NOX::NOX_SAFE_DELETE(m_apoSkillBarDis[s]);
    }
}

// ---- helpers -------------------------------------------------------------------------

CQW_RPG_System* CDUX_ZVRaceSetupMenu::Career() {
    CDUX_GameModel* model = GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

// Never null: a null key, a negative row and a missing text all give kEmpty. That array is static,
// so the tables may keep the pointer.
const QWchar* CDUX_ZVRaceSetupMenu::MovieText(const char* key, int row) const {
    const QWchar* text = key && row >= 0 ? GetMovieString(m_poFile, key, static_cast<unsigned int>(row)) : nullptr;
    return text ? text : kEmpty;
}

int CDUX_ZVRaceSetupMenu::CategoryPaintwork(const CQW_RPG_System* career, int category) {
    const CQW_RPG_Team* team =
        career ? const_cast<CQW_RPG_System*>(career)->GetTeams()->GetTeamByCategory(category) : nullptr;
    // A category without a team (a gap in the ids) gives the first paintwork.
    return team ? team->iPaintwork : 0;
}

int CDUX_ZVRaceSetupMenu::DriverPaintwork(const CQW_RPG_System* career) {
    const CQW_RPG_Driver* driver = career ? const_cast<CQW_RPG_System*>(career)->GetPlayerDriver() : nullptr;
    const CQW_RPG_Team* team = driver ? driver->GetTeam() : nullptr;
    // A driver who has not chosen a team yet races the first paintwork.
    return team ? team->iPaintwork : 0;
}

// The box has two possible bindings, and the layout decides which is filled. The result is null
// until the movie has placed the object, so callers must check it.
CQW_ZPlacedObj* CDUX_ZVRaceSetupMenu::GetInfoBoxObject() const {
    if (m_oLayout.bCarBoxAlways) return m_oOwnInfoBox.GetCallbackObj();
    return m_poInfoBox ? m_poInfoBox->GetCallbackObj() : nullptr;
}

// Moves the info box's own timeline, not the screen's. The jump to the label is queued before the
// play so that the box runs on from there. Nothing is queued while the box, its bookmark or the
// file's allocator is missing.
void CDUX_ZVRaceSetupMenu::PlayInfoBox(const char* label) {
    CQW_ZPlacedObj* box = GetInfoBoxObject();
    if (!box || !box->GetBookMark() || !m_poFile || !m_poFile->GetAllocator()) return;
    if (CQW_ZActionGoToLabel* go = m_poFile->GetAllocator()->NewActionGoToLabel(box->GetBookMark())) {
        go->SetLabel(label);
        m_poFile->AddAction(go);
    }
    if (CQW_ZAction* play = m_poFile->GetAllocator()->NewActionPlay(box->GetBookMark())) m_poFile->AddAction(play);
}

void CDUX_ZVRaceSetupMenu::SetCarInfoRowsGlued(bool glued) {
    for (CQW_ZOGluedTexts& row : m_aoCarInfoRow) row.SetEnabled(glued);
}

// For other layouts this returns false without touching the object, because the constructor's
// association holds the box there.
bool CDUX_ZVRaceSetupMenu::BindOwnInfoBox(CQW_ZCallbackObj* obj) {
    return m_oLayout.bCarBoxAlways && m_oOwnInfoBox.SetCallbackObj(obj);
}

void CDUX_ZVRaceSetupMenu::ShowSubMenuTitle() {
    CQW_ZTextEntry title;
    const SButtonLayout& info = Layout(ValidButton(m_iCurButton) ? m_iCurButton : 0);
    title.SetText(info.szListTitleKey, static_cast<u16>(info.iListTitleRow));
    m_oSubMenuTitle.CopyText(title);
    m_oSubMenuTitle.GetText().m_bChanged = 1;
}

// A button without a list gives 0, which cannot be told from the first row of a real list.
int CDUX_ZVRaceSetupMenu::CurrentItem(int button) const {
    const CDUX_ZOSMText* list = GetList(button);
    return list ? list->GetCurrent() : 0;
}

// List id 0 marks a button that opens nothing, so it is excluded before the comparison; otherwise
// a call with 0 would match such a button.
int CDUX_ZVRaceSetupMenu::ButtonOfList(unsigned int id) const {
    for (int i = 0; i < m_nButtons; ++i)
        if (Layout(i).uiListId != 0 && Layout(i).uiListId == id) return i;
    return -1;
}

void CDUX_ZVRaceSetupMenu::SetShown(CQW_ZCallbackInterface* cb, bool shown) {
    if (CQW_ZPlacedObj* obj = cb ? cb->GetCallbackObj() : nullptr) obj->SetVisible(shown);
}

// Besides setting the text this makes its object visible, which a plain copy would not. The
// changed flag is raised by hand after the copy.
void CDUX_ZVRaceSetupMenu::ShowText(CDUX_ZOText& text, const QWchar* value) {
    CQW_ZTextEntry entry;
    entry.SetText(value ? value : kEmpty, false);
    text.CopyText(entry);
    text.GetText().m_bChanged = 1;
    SetShown(&text, true);
}

// Touches the driver's car only, not the career's equipped car id. A model without a record leaves
// the present car in place.
void CDUX_ZVRaceSetupMenu::EquipCar(int model) {
    CQW_RPG_System* career = Career();
    if (!career) return;
    if (CQW_RPG_Car* car = career->GetDUXCars()->GetCarOfType(model)) career->GetPlayerDriver()->SetEquipedCar(car);
}

void CDUX_ZVRaceSetupMenu::ResetSkills() {
    for (int s = 0; s < kSkills; ++s) {
        if (m_apoSkillButton[s]) m_apoSkillButton[s]->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_0);
        if (m_apoSkillBar[s]) m_apoSkillBar[s]->Reset();
        if (m_apoSkillBarDis[s]) m_apoSkillBarDis[s]->Reset();
    }
    UpdateTextField(-1, 0.0f);
}

// ---- the lists -------------------------------------------------------------------------

CDUX_ZOSMText* CDUX_ZVRaceSetupMenu::MakeButton(int button) {
    // Null means "no list", not "no button": a button with list id 0 is still created and kept in
    // m_apoSubMenuButton, and only its list is missing.
    if (!ValidButton(button) || !Layout(button).szName) return nullptr;
    const SButtonLayout& info = Layout(button);
    const char* name = info.szName;
    const unsigned short titleCharacter = info.usTitle;
    const unsigned int listId = info.uiListId;
    const QWchar* title = MovieText(info.szTitleKey, info.iTitleRow);
    // Plain layouts get a button without arrows of its own. CommandFilter tells the two kinds
    // apart later with a dynamic_cast.
    CDUX_MSTextBtn* head = m_oLayout.bPlainButtons
                               ? NOX_NEW CDUX_MSTextBtn(this, name, "TXT_btn_title", titleCharacter, title, true)
                               : NOX_NEW CDUX_ZOSubMenuButton(this, name, "TXT_btn_title", titleCharacter, title, true);
    m_apoSubMenuButton[button] = head;
    if (head) {
        head->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, name, true, true);
        // These become the fields 1 and 2 that ShowCurrentValue writes, after the title as field
        // 0. For the track the three characters are 62654, 62655 and 62656.
        if (listId != 0)
            head->AddTextField("TXT_menu", static_cast<unsigned short>(titleCharacter + 1), kEmpty, true);
        if (button == eCAR || button == eTRACK)
            head->AddTextField("TXT_menu2", static_cast<unsigned short>(titleCharacter + 2), kEmpty, true);
        if (!m_oLayout.bPlainButtons) head->AddSubObject("BTN_sx");
    }
    // The description is stored in one of two forms: a text looked up now, or a key and row kept
    // in the entry. UpdateDescription tests the same flag to read back the form filled here.
    if (m_poSelections && info.szDescKey) {
        if (m_oLayout.bTextDescs)
            m_poSelections[button].pwszDesc = MovieText(info.szDescKey, info.iDescRow);
        else
            m_poSelections[button].oDesc.SetText(info.szDescKey, static_cast<u16>(info.iDescRow));
    }
    if (listId == 0) return nullptr;
    CDUX_ZOSMText* list = NOX_NEW CDUX_ZOSMText(listId, this, info.szList, head ? head->GetCBInterface() : nullptr);
    m_apoSubMenu[button] = list;
    if (list) list->SetSettleDelay(kStableTime);
    return list;
}

void CDUX_ZVRaceSetupMenu::FinishButton(int button) {
    CDUX_MSTextBtn* head = GetButton(button);
    if (!head) return;
    m_aiNewBadge[button] = head->AddSubObject(kNewBadge);
    if (!m_oLayout.bPlainButtons) head->AddSubObject("BTN_dx");
    ShowCurrentValue(button);
}

void CDUX_ZVRaceSetupMenu::InitCar(const SRemembered& remembered) {
    const SButtonLayout& info = Layout(eCAR);
    MakeButton(eCAR);
    // Row 0 has no fixed label, since it shows the car's brand and name. Hence the shift by one:
    // label 1 comes from dictionary row 0.
    for (int n = 1; n < kCarInfoRows; ++n) m_apwszCarInfoLabel[n] = MovieText("QUICK_RACE_MENU_CARINFO_LABEL", n - 1);
    for (int n = 0; n < kCarInfoRows; ++n) {
        // One glued row pairs a label with its value: for n = 3, "TXT_info3" is field 0 and
        // "TXT_value3" is field 1.
        std::snprintf(m_aaszCarInfoNames[n][0], CQW_ZOGluedTexts::kNameSize, "%s%d", "TXT_info", n);
        std::snprintf(m_aaszCarInfoNames[n][1], CQW_ZOGluedTexts::kNameSize, "%s%d", "TXT_value", n);
        m_aoCarInfoRow[n].SetField(m_aaszCarInfoNames[n][0], 0);
        m_aoCarInfoRow[n].SetField(m_aaszCarInfoNames[n][1], 1);
    }
    CQW_RPG_System* career = Career();
    const int n = career ? career->GetNOfVisibleCars() : 0;
    m_poCarData = NewArray<SQW_CarData>(n);
    m_apoItemTexts[eCAR] = NewArray<CDUX_ZOSMTextInfo>(n);
    m_apoItemTexts2[eCAR] = NewArray<CDUX_ZOSMTextInfo>(n);
    // If any of the three arrays could not be allocated the count is 0, so the loops below never
    // reach a null one.
    m_nCars = m_poCarData && m_apoItemTexts[eCAR] && m_apoItemTexts2[eCAR] ? n : 0;
    int start = 0;
    for (int i = 0; i < m_nCars; ++i) {
        const CQW_RPG_Car* c = career->GetVisibleCarAtIndex(i);
        SQW_CarData& e = m_poCarData[i];
        // A missing record leaves the entry at its defaults, but the row still counts. Table,
        // texts and list must keep the same indices, because the list reports rows by number.
        if (c) {
            const char* k = c->GetCarNameKey();
            e.iModel = c->iId;
            e.bUnlocked = career->IsCarUnlocked(e.iModel);
            e.bNew = c->IsNew() && (!m_oLayout.bNewOnlyUnlocked || e.bUnlocked);
            e.bRacing = c->GetRacing();
            e.szName = c->GetName();
            e.nColors = static_cast<unsigned int>(e.bRacing ? c->GetNOfPaintworks() : c->GetNOfColors());
            e.pwszCarName = MovieText(k, c->GetCarNameRow());
            e.pwszListText = MovieText(k, 1);
            e.pwszBrand = MovieText(c->GetBrandNameKey(), c->GetBrandNameRow());
            // Entry 0 is not filled: UpdateCarSubmenuDescription shows the car's name in row 0
            // instead.
            e.apwszInfo[1] = MovieText(k, 5);
            e.apwszInfo[2] = MovieText(k, 6);
            e.apwszInfo[3] = MovieText("TRACTION", c->GetTraction());
            e.apwszInfo[4] = MovieText(k, 2);
            e.apwszInfo[5] = MovieText(k, 4);
        }
        // A remembered car that is locked is not accepted and the start stays 0. The search below
        // then moves forward: with rows 0 and 1 locked and row 2 unlocked, the list opens on 2.
        if (remembered.iCarId == e.iModel && e.bUnlocked) start = i;
        m_apoItemTexts[eCAR][i].SetText(e.pwszListText, false);
        m_apoItemTexts2[eCAR][i].SetText(e.pwszBrand, false);
        // The state is what makes a locked car's row disabled; TransitionRequest refuses to
        // confirm on such a row.
        m_apoItemTexts[eCAR][i].SetState(e.bUnlocked);
        m_apoItemTexts2[eCAR][i].SetState(e.bUnlocked);
    }
    // Forward to the first unlocked car; with none at or after the start the search ends
    // at the list's end and the list starts on its first item.
    m_iPreviewCar = start;
    while (m_iPreviewCar < m_nCars && !m_poCarData[m_iPreviewCar].bUnlocked) ++m_iPreviewCar;
    if (m_iPreviewCar >= m_nCars) m_iPreviewCar = 0;
    CDUX_ZOSMText* list = GetList(eCAR);
    if (!list) return;
    list->SetStartItem(m_iPreviewCar);
    list->SetList(m_nCars, 8, info.iListThird);
    list->SetText(m_apoItemTexts[eCAR], static_cast<unsigned int>(m_nCars), kRowPrefix, "TXT_sub_menu", info.usRows,
                  m_oLayout.bCopyTexts);
    list->SetNextText(m_apoItemTexts2[eCAR], static_cast<unsigned int>(m_nCars), kRowPrefix, "TXT_sub_menu2",
                      info.usRows2, m_oLayout.bCopyTexts);
    list->SetConfirmOnlyEnabled(true);
    ShowCurrentValue(eCAR);
}

void CDUX_ZVRaceSetupMenu::InitColor(CQW_ZTextureMng*, const SRemembered& remembered) {
    MakeButton(eCOLOR);
    m_poColorSubMenu = GetList(eCOLOR);
    CQW_RPG_System* career = Career();
    if (m_oLayout.bTeamPaintwork) {
        // The colour is not chosen here: the car shows the driver's team's paintwork.
        m_iPaintwork = DriverPaintwork(career);
        m_iTeamCategory = 0;
        return;
    }
    const SQW_CarData* shown = GetCarData(m_iPreviewCar);
    // The remembered colour belongs to the remembered car. When the list starts on another car,
    // for instance because that one is locked, the first category is used.
    m_iTeamCategory = shown && shown->iModel == remembered.iCarId && remembered.iCarTeamCategory >= 0
                          ? remembered.iCarTeamCategory
                          : 0;
    m_iPaintwork = BuildColorList(eCOLOR, m_iTeamCategory);
}

int CDUX_ZVRaceSetupMenu::BuildColorList(int button, int category) {
    CQW_RPG_System* career = Career();
    // Worked out before any check and returned on every path, so the caller has a paintwork for
    // the preview even when no list could be built.
    const int paintwork = CategoryPaintwork(career, category);
    if (!ValidButton(button)) return paintwork;
    const SButtonLayout& info = Layout(button);
    const int n = career ? career->GetTeams()->GetNOfTeamsCategory() : 0;
    m_apoItemTexts[button] = NewArray<CDUX_ZOSMTextInfo>(n);
    const int count = m_apoItemTexts[button] ? n : 0;
    for (int c = 0; c < count; ++c) {
        const CQW_RPG_Team* team = career->GetTeams()->GetTeamByCategory(c);
        // A category without a team (a gap, or an id of 20 or more) shows the empty text.
        m_apoItemTexts[button][c].SetText(
            team ? MovieText("TEAMS", team->GetTextRow()) : MovieText("EMPTY_STRING2", 0), false);
    }
    CDUX_ZOSMText* list = GetList(button);
    if (!list) return paintwork;
    // Switches the list's marks off; new marks are set on the car and track lists only, in
    // InitNewFlagInfo.
    list->SetMarksEnabled(false);
    list->SetList(count, 8, info.iListThird);
    // A paintwork outside the list starts it on the category's row instead.
    const int start = paintwork >= 0 && paintwork < count ? paintwork : (category >= 0 && category < count ? category : 0);
    list->SetStartItem(start);
    list->SetText(m_apoItemTexts[button], static_cast<unsigned int>(count), kRowPrefix, "TXT_sub_menu", info.usRows,
                  false);
    ShowCurrentValue(button);
    return paintwork;
}

void CDUX_ZVRaceSetupMenu::InitTrack(const SRemembered& remembered) {
    const SButtonLayout& info = Layout(eTRACK);
    MakeButton(eTRACK);
    for (int n = 1; n < kTrackInfoRows; ++n)
        m_apwszTrackInfoLabel[n] = MovieText("QUICK_RACE_MENU_TRACKINFO_LABEL", n - 1);
    for (int n = 0; n < kTrackInfoRows; ++n) {
        std::snprintf(m_aaszTrackInfoNames[n][0], CQW_ZOGluedTexts::kNameSize, "%s%d", "TXT_info", n);
        std::snprintf(m_aaszTrackInfoNames[n][1], CQW_ZOGluedTexts::kNameSize, "%s%d", "TXT_value", n);
        m_aoTrackInfoRow[n].SetField(m_aaszTrackInfoNames[n][0], 0);
        m_aoTrackInfoRow[n].SetField(m_aaszTrackInfoNames[n][1], 1);
    }
    CQW_RPG_System* career = Career();
    const int n = career ? career->GetNOfVisibleTracks() : 0;
    m_poTrackData = NewArray<SQW_TrackData>(n);
    m_apoItemTexts[eTRACK] = NewArray<CDUX_ZOSMTextInfo>(n);
    m_apoItemTexts2[eTRACK] = NewArray<CDUX_ZOSMTextInfo>(n);
    m_nTracks = m_poTrackData && m_apoItemTexts[eTRACK] && m_apoItemTexts2[eTRACK] ? n : 0;
    int start = 0;
    for (int i = 0; i < m_nTracks; ++i) {
        const CQW_RPG_Track* t = career->GetVisibleTrackAtIndex(i);
        SQW_TrackData& e = m_poTrackData[i];
        if (t) {
            const char* k = t->GetTrackNameKey();
            e.iTrackId = t->GetId();
            e.bNew = t->IsNew();
            e.pwszName = MovieText(k, t->GetTrackNameRow());
            e.apwszInfo[0] = MovieText(k, 2);
            // Entry 1 is left unset on purpose of the display: UpdateTrackSubmenuDescription reads
            // entry 0 for its first row and entry n + 1 for row n, so row 1 shows entry 2.
            e.apwszInfo[2] = MovieText(k, 3);
            e.apwszInfo[3] = MovieText(k, 6);
            e.apwszInfo[4] = MovieText(k, 5);
        }
        // The track table has no unlocked field, unlike the car table, so the career is asked here
        // and again in the search below.
        const bool unlocked = career->IsTrackUnlocked(e.iTrackId);
        if (remembered.iTrackId == e.iTrackId && unlocked) start = i;
        m_apoItemTexts[eTRACK][i].SetText(e.pwszName, false);
        m_apoItemTexts2[eTRACK][i].SetText(e.apwszInfo[0], false);
        m_apoItemTexts[eTRACK][i].SetState(unlocked);
        m_apoItemTexts2[eTRACK][i].SetState(unlocked);
    }
    // As for the cars: the search stops at the list's end, the list then starts on item 0.
    int current = start;
    while (current < m_nTracks && !career->IsTrackUnlocked(m_poTrackData[current].iTrackId)) ++current;
    if (current >= m_nTracks) current = 0;
    CDUX_ZOSMText* list = GetList(eTRACK);
    if (!list) return;
    list->SetStartItem(current);
    list->SetList(m_nTracks, 8, info.iListThird);
    list->SetText(m_apoItemTexts[eTRACK], static_cast<unsigned int>(m_nTracks), kRowPrefix, "TXT_sub_menu",
                  info.usRows, m_oLayout.bCopyTexts);
    list->SetNextText(m_apoItemTexts2[eTRACK], static_cast<unsigned int>(m_nTracks), kRowPrefix, "TXT_sub_menu2",
                      info.usRows2, m_oLayout.bCopyTexts);
    list->SetConfirmOnlyEnabled(true);
    ShowCurrentValue(eTRACK);
}

void CDUX_ZVRaceSetupMenu::InitLap(const SRemembered& remembered) {
    const SButtonLayout& info = Layout(eLAP);
    MakeButton(eLAP);
    m_apoItemTexts[eLAP] = NewArray<CDUX_ZOSMTextInfo>(kLaps);
    CDUX_ZOSMText* list = GetList(eLAP);
    if (!list || !m_apoItemTexts[eLAP]) return;
    // With no remembered lap number the list starts on index 2, which is three laps. A remembered
    // 5 matches i + 1 at index 4.
    int start = 2;
    for (int i = 0; i < kLaps; ++i) {
        // Room for three digits and the terminator.
        QWchar number[4];
        const QWchar format[] = {'%', 'd', 0};
        QWsnwprintf(number, 4, format, i + 1);
        // The text has to be copied here, because the number lives in a buffer local to this pass
        // of the loop. The dictionary texts of the cars and tracks are passed with false.
        m_apoItemTexts[eLAP][i].SetText(number, true);
        m_apoItemTexts[eLAP][i].SetState(true);
        if (remembered.iLapNumber == i + 1) start = i;
    }
    list->SetStartItem(start);
    list->SetList(kLaps, 8, info.iListThird);
    list->SetText(m_apoItemTexts[eLAP], kLaps, kRowPrefix, "TXT_sub_menu", info.usRows, m_oLayout.bCopyTexts);
    list->SetConfirmOnlyEnabled(true);
    ShowCurrentValue(eLAP);
}

void CDUX_ZVRaceSetupMenu::InitWeather(const SRemembered& remembered) {
    const SButtonLayout& info = Layout(eWEATHER);
    MakeButton(eWEATHER);
    m_apoItemTexts[eWEATHER] = NewArray<CDUX_ZOSMTextInfo>(kWeatherRows);
    CDUX_ZOSMText* list = GetList(eWEATHER);
    if (!list || !m_apoItemTexts[eWEATHER]) return;
    int start = 0;
    for (int i = 0; i < kWeatherRows; ++i) {
        // The weather is remembered as the row index itself, unlike the laps, which are remembered
        // as index + 1.
        if (remembered.iWeatherCondition == i) start = i;
        m_apoItemTexts[eWEATHER][i].SetText(MovieText("WET_CONDITION", i), m_oLayout.bCopyTexts);
        m_apoItemTexts[eWEATHER][i].SetState(true);
    }
    list->SetStartItem(start);
    list->SetList(kWeatherRows, 5, info.iListThird);
    list->SetText(m_apoItemTexts[eWEATHER], kWeatherRows, kRowPrefix, "TXT_sub_menu", info.usRows,
                  m_oLayout.bCopyTexts);
    list->SetConfirmOnlyEnabled(true);
    ShowCurrentValue(eWEATHER);
}

// Brings the button's value texts in line with its list's current row. It has to be called
// whenever that row may have changed or the button's object has just been bound. A button without
// a list is left alone.
void CDUX_ZVRaceSetupMenu::ShowCurrentValue(int button) {
    CDUX_MSTextBtn* head = GetButton(button);
    CDUX_ZOSMText* list = GetList(button);
    if (!head || !list) return;
    const QWchar* first = list->GetText(0, static_cast<unsigned int>(list->GetCurrent()));
    head->SetText(first ? first : kEmpty, 1);
    if (button == eCAR || button == eTRACK) {
        const QWchar* second = list->GetText(1, static_cast<unsigned int>(list->GetCurrent()));
        head->SetText(second ? second : kEmpty, 2);
    }
}

// ---- new marks ----------------------------------------------------------------------------

void CDUX_ZVRaceSetupMenu::InitNewFlagInfo() {
    for (int& count : m_aiNewCount) count = 0;
    // A negative timer means that no new mark is waiting to be removed.
    m_fNewFlagTimer = -1.0f;
    for (int i = 0; i < kMaxButtons; ++i)
        m_aiNewBadge[i] = m_apoSubMenuButton[i] ? m_apoSubMenuButton[i]->AddSubObject(kNewBadge) : -1;
    CDUX_ZOSMText* cars = GetList(eCAR);
    for (int i = 0; i < m_nCars; ++i) {
        if (!m_poCarData[i].bNew) continue;
        // The count goes up once for each marked entry, so the button's badge can go out when the
        // last one has been seen.
        ++m_aiNewCount[eCAR];
        if (cars) cars->SetNew(i, true);
    }
    CDUX_ZOSMText* tracks = GetList(eTRACK);
    for (int i = 0; i < m_nTracks; ++i) {
        if (!m_poTrackData[i].bNew) continue;
        ++m_aiNewCount[eTRACK];
        if (tracks) tracks->SetNew(i, true);
    }
}

void CDUX_ZVRaceSetupMenu::ShowNewBadge(int button) {
    CDUX_MSTextBtn* head = GetButton(button);
    CQW_ZCallbackInterface* badge = head ? head->GetCBInterface(m_aiNewBadge[button]) : nullptr;
    CQW_ZPlacedObj* obj = badge ? badge->GetCallbackObj() : nullptr;
    if (!obj) return;
    const bool shown = m_aiNewCount[button] != 0;
    if (obj->IsVisible() != shown) obj->SetVisible(shown);
    obj->SetEnabled(shown);
}

// Removes a new mark once its highlight has lasted long enough. NotifySMSelChange starts the
// timer; the frame that takes it below zero does the work, and the value left over is negative, so
// later frames return at the first test.
void CDUX_ZVRaceSetupMenu::NewFlagFrame(float dt) {
    if (m_fNewFlagTimer < 0.0f) return;
    m_fNewFlagTimer -= dt;
    if (m_fNewFlagTimer >= 0.0f) return;
    const int b = m_iCurButton;
    if (m_aiNewCount[b] > 0) --m_aiNewCount[b];
    CQW_RPG_System* career = Career();
    const int item = CurrentItem(b);
    if (b == eCAR && item >= 0 && item < m_nCars) {
        SQW_CarData& car = m_poCarData[item];
        // The mark is cleared in the table, in the career's record and in the list. The record
        // matters most: the table is rebuilt from it on the next opening, and the mark would come
        // back.
        car.bNew = false;
        if (CQW_RPG_Car* record = career ? career->GetDUXCars()->GetCarOfType(car.iModel) : nullptr)
            record->bNew = false;
        if (GetList(eCAR)) GetList(eCAR)->SetNew(item, false);
    } else if (b == eTRACK && item >= 0 && item < m_nTracks) {
        SQW_TrackData& track = m_poTrackData[item];
        track.bNew = false;
        // The record is found by comparing track ids over the visible tracks. Without a career the
        // loop does not start.
        for (int i = 0; career && i < career->GetNOfVisibleTracks(); ++i) {
            CQW_RPG_Track* record = career->GetVisibleTrackAtIndex(i);
            if (record && record->GetId() == track.iTrackId) record->bNew = false;
        }
        if (GetList(eTRACK)) GetList(eTRACK)->SetNew(item, false);
    }
    ShowNewBadge(b);
}

// ---- the movie's objects -------------------------------------------------------------------

bool CDUX_ZVRaceSetupMenu::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base goes first so that the objects associated in the constructor are bound. Its answer
    // is returned when nothing below claims the object.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (int i = 0; i < m_nButtons; ++i) {
        CDUX_MSTextBtn* button = m_apoSubMenuButton[i];
        if (!button || !button->RegisterObj(obj, name)) continue;
        if (strcasecmp(name, kNewBadge) == 0) {
            ShowNewBadge(i);
        } else if (strcasecmp(name, Layout(i).szName) == 0) {
            // Frame compares the focused object with this pointer to find out which button is
            // current.
            if (m_poSelections) m_poSelections[i].poObj = obj;
            ShowCurrentValue(m_iCurButton);
        }
        return true;
    }
    if (m_oDescText.SetCallbackObj(obj)) {
        // The movie may place this object long after the state was settled, so it is filled at
        // once instead of on the next change. The same holds for the rows and the panel's title
        // below.
        UpdateDescription();
        return true;
    }
    if (m_oCarInfoBox.SetCallbackObj(obj) || m_oTrackInfoBox.SetCallbackObj(obj)) return true;
    const bool label = StartsWith(name, "TXT_info");
    if (label || StartsWith(name, "TXT_value")) {
        const int n = NumberAfter(name, label ? "TXT_info" : "TXT_value");
        // The car and the track box use the same names for their rows, so only the parent tells
        // them apart. A row outside both boxes, or with a number past its box, is left to the
        // base's answer.
        const bool inCar = SetupOpacity::IsChildrenOf(obj, "MOV_txtcar");
        const bool inTrack = !inCar && SetupOpacity::IsChildrenOf(obj, "MOV_txttrack");
        // Rows numbered outside their box bind nothing.
        if (inCar && n >= 0 && n < kCarInfoRows) {
            CDUX_ZOText& text = label ? m_aoCarInfoLabel[n] : m_aoCarInfoValue[n];
            text.SetCallbackObj(obj);
            m_aoCarInfoRow[n].RegisterCBInterface(&text);
        } else if (inTrack && n >= 0 && n < kTrackInfoRows) {
            CDUX_ZOText& text = label ? m_aoTrackInfoLabel[n] : m_aoTrackInfoValue[n];
            text.SetCallbackObj(obj);
            m_aoTrackInfoRow[n].RegisterCBInterface(&text);
        } else {
            return taken;
        }
        UpdateDescription();
        return true;
    }
    if (m_oSubMenuTitle.SetCallbackObj(obj)) {
        ShowSubMenuTitle();
        return true;
    }
    if (strcasecmp(name, "IMG_logo_car") == 0) {
        // The picture serves as a place marker: it is hidden, and its position, scaled by
        // s_vSizeRatio, becomes the centre of the preview's brand. With a ratio of 1.5 an x of 100
        // becomes 150.
        obj->SetVisible(false);
        const NOX::GMatrix2D& placement = obj->GetTransformRec();
        if (m_poCarModel)
            m_poCarModel->SetBrandCenter(static_cast<int>(placement.m[3][0] * CQW_ZPlayerCfg::s_vSizeRatio.x),
                                         static_cast<int>(placement.m[3][1] * CQW_ZPlayerCfg::s_vSizeRatio.y));
        return true;
    }
    for (const char* decoration : kDecorations)
        if (strcasecmp(name, decoration) == 0) return RegisterFadeObject(obj, name) || taken;
    for (int s = 0; s < kSkills; ++s) {
        if (m_apoSkillButton[s] && m_apoSkillButton[s]->RegisterObj(obj, name)) return true;
        if (m_apoSkillBar[s] && m_apoSkillBar[s]->SetCallbackObj(obj, name)) return true;
        if (m_apoSkillBarDis[s] && m_apoSkillBarDis[s]->SetCallbackObj(obj, name)) return true;
    }
    return taken;
}

// ---- descriptions ----------------------------------------------------------------------------

void CDUX_ZVRaceSetupMenu::UpdateDescription() {
    // Three panels share one place: the text, the car rows and the track rows. Each branch shows
    // one and hides the other two. With bCarBoxAlways the car rows stay whatever list is open.
    if (m_oLayout.bCarBoxAlways) return UpdateCarSubmenuDescription();
    const int open = m_poOpenSubMenu ? ButtonOfList(m_poOpenSubMenu->GetId()) : -1;
    if (open == eCAR) return UpdateCarSubmenuDescription();
    if (open == eTRACK) return UpdateTrackSubmenuDescription();
    CQW_ZTextEntry desc;
    if (open == eCOLOR) {
        desc.SetText("COLOR_DESC", 0);
    } else if (open == eLAP) {
        // Bounded: the dictionary's texts may be longer than the entry's 256 characters
        // (or than a member's own shorter buffer).
        const size_t capacity = sizeof m_awszLapDesc / sizeof m_awszLapDesc[0];
        // A layout size of 0, or one not below the buffer's own, falls back to the capacity, so
        // the formatting below is never given more room than the array has.
        const size_t size = m_oLayout.uLapDescSize > 0 && m_oLayout.uLapDescSize < capacity ? m_oLayout.uLapDescSize
                                                                                           : capacity;
        // Both branches put the lap number between rows 0 and 1 of "LAP_DESC"; item 2 prints 3.
        // They differ in the source: the movie's dictionary through MovieText, or the player's
        // text manager through the hashed key.
        if (m_oLayout.bMovieLapDesc) {
            const QWchar format[] = {'%', 's', '%', 'd', '%', 's', 0};
            QWsnwprintf(m_awszLapDesc, size, format, MovieText("LAP_DESC", 0), CurrentItem(eLAP) + 1,
                        MovieText("LAP_DESC", 1));
        } else {
            const CQW_ZTextMng* texts =
                m_poFile && m_poFile->GetPlayer() ? &m_poFile->GetPlayer()->GetTextMng() : nullptr;
            const s32 id = static_cast<s32>(QBID("LAP_DESC"));
            const QWchar* before = texts ? texts->GetString(id, 0) : nullptr;
            const QWchar* after = texts ? texts->GetString(id, 1) : nullptr;
            const QWchar format[] = {'%', 's', '%', 'u', '%', 's', 0};
            QWsnwprintf(m_awszLapDesc, size, format, before ? before : kEmpty,
                        static_cast<unsigned int>(CurrentItem(eLAP) + 1), after ? after : kEmpty);
        }
        desc.SetText(m_awszLapDesc, true);
    } else if (open == eWEATHER) {
        // The row follows the highlighted weather, which is why each selection change has to
        // update the description.
        desc.SetText("WET_CONDITION_DESC", static_cast<u16>(CurrentItem(eWEATHER)));
    } else if (m_poSelections && m_oLayout.bTextDescs) {
        const QWchar* text = ValidButton(m_iCurButton) ? m_poSelections[m_iCurButton].pwszDesc : nullptr;
        desc.SetText(text ? text : kEmpty, false);
    } else if (m_poSelections && ValidButton(m_iCurButton) && Layout(m_iCurButton).szDescKey) {
        desc.SetText(m_poSelections[m_iCurButton].oDesc);
    } else {
        // A button without a description shows an empty text.
        desc.SetText(kEmpty, false);
    }
    ShowDescription(desc);
}

void CDUX_ZVRaceSetupMenu::ShowDescription(const CQW_ZTextEntry& desc) {
    m_oDescText.CopyText(desc);
    m_oDescText.GetText().m_bChanged = 1;
    SetShown(&m_oDescText, true);
    SetShown(&m_oCarInfoBox, false);
    SetShown(&m_oTrackInfoBox, false);
}

void CDUX_ZVRaceSetupMenu::UpdateCarSubmenuDescription() {
    SetShown(&m_oDescText, false);
    SetShown(&m_oTrackInfoBox, false);
    SetShown(&m_oCarInfoBox, true);
    const SQW_CarData* car = GetCarData(CurrentItem(eCAR));
    // With no car at the current row the box is shown but its texts stay as they were.
    if (!car) return;
    for (int n = 0; n < kCarInfoRows; ++n) {
        // Row 0 pairs the brand with the car's name; the other rows pair a fixed label with the
        // car's own value.
        ShowText(m_aoCarInfoLabel[n], n == 0 ? car->pwszBrand : m_apwszCarInfoLabel[n]);
        ShowText(m_aoCarInfoValue[n], n == 0 ? car->pwszCarName : car->apwszInfo[n]);
        if (m_oLayout.bCarValuesStartDisabled) m_aoCarInfoValue[n].SetEnabled(true);
        // Comes after both texts are set, so that the glued row works with the new label and
        // value.
        m_aoCarInfoRow[n].Update();
    }
}

void CDUX_ZVRaceSetupMenu::UpdateTrackSubmenuDescription() {
    SetShown(&m_oDescText, false);
    SetShown(&m_oCarInfoBox, false);
    SetShown(&m_oTrackInfoBox, true);
    const SQW_TrackData* track = GetTrackData(CurrentItem(eTRACK));
    if (!track) return;
    for (int n = 0; n < kTrackInfoRows; ++n) {
        ShowText(m_aoTrackInfoLabel[n], n == 0 ? track->pwszName : m_apwszTrackInfoLabel[n]);
        // The first row shows entry 0, and each later row is shifted by one: row 1 shows entry 2,
        // row 3 entry 4. Entry 1 is not shown.
        ShowText(m_aoTrackInfoValue[n], n == 0 ? track->apwszInfo[0] : track->apwszInfo[n + 1]);
        m_aoTrackInfoRow[n].Update();
    }
}

// ---- the lists' notifications -------------------------------------------------------------------

void CDUX_ZVRaceSetupMenu::NotifySMOpen(unsigned int id, int item, bool enabled) {
    // One list at a time: a second opening is ignored until NotifySMClose has cleared the pointer.
    if (m_poOpenSubMenu) return;
    const int b = ButtonOfList(id);
    if (b < 0) return;
    // The current button and the open list are set before UpdateDescription, which chooses the
    // panel from them.
    m_iCurButton = b;
    m_poOpenSubMenu = GetList(b);
    if (b == eCAR && !m_oLayout.bCarBoxAlways) PlayInfoBox("FRM_opened");
    UpdateDescription();
    CDUX_ZView::NotifySMOpen(id, item, enabled);
}

void CDUX_ZVRaceSetupMenu::NotifySMSelChange(unsigned int id, int item, bool enabled) {
    if (!m_poOpenSubMenu) return;
    CDUX_ZView::NotifySMSelChange(id, item, enabled);
    const int open = ButtonOfList(m_poOpenSubMenu->GetId());
    const bool isNew = (open == eCAR || open == eTRACK) && m_poOpenSubMenu->IsNew(item);
    // Each move restarts or stops the timer, so a mark goes away only when the highlight rests on
    // its row for kNewMarkTime, not when it passes over it.
    m_fNewFlagTimer = isNew ? kNewMarkTime : -1.0f;
    UpdateDescription();
}

void CDUX_ZVRaceSetupMenu::NotifySMSelStable(unsigned int id, int item, bool) {
    // While the screen leaves or shows the car view, the preview and the driver's car must not
    // change any more. TransitionRequest relies on this when it closes the list on the way back.
    if (m_bExiting || m_bCarView) return;
    const int b = ButtonOfList(id);
    // Settling on the car already shown changes nothing, so the preview is not loaded again and
    // the skills are not reset.
    if (b == eCAR && item != m_iPreviewCar) {
        const SQW_CarData* car = GetCarData(item);
        if (!car) return;
        m_iPreviewCar = item;
        // The new car is selected first and the colour applied to it afterwards, the same order as
        // in the constructor.
        if (m_poCarModel) m_poCarModel->ChangeSelection(car->iModel, car->bUnlocked, m_iPaintwork);
        EquipCar(car->iModel);
        ResetSkills();
        if (m_poCarModel) m_poCarModel->ChangeSelectionColor(m_iPaintwork, 0);
    } else if (b == eCOLOR && item != m_iPaintwork) {
        m_iPaintwork = CategoryPaintwork(Career(), item);
        if (m_poCarModel) m_poCarModel->ChangeSelectionColor(m_iPaintwork, 0);
    }
}

void CDUX_ZVRaceSetupMenu::NotifySMClose(unsigned int id, int item, bool enabled) {
    if (!m_poOpenSubMenu) return;
    if (m_iCurButton == eCAR && !m_oLayout.bCarBoxAlways) PlayInfoBox("FRM_end");
    const int open = ButtonOfList(m_poOpenSubMenu->GetId());
    // Closing the list on a row that is still marked new keeps the timer running, so NewFlagFrame
    // can remove the mark after the list is gone. In all other cases it is stopped.
    if (!((open == eCAR || open == eTRACK) && m_poOpenSubMenu->IsNew(m_poOpenSubMenu->GetCurrent())))
        m_fNewFlagTimer = -1.0f;
    m_poOpenSubMenu->SetStartItem(item);
    // Cleared before UpdateDescription, which would otherwise still show the closed list's panel
    // instead of the button's own description.
    m_poOpenSubMenu = nullptr;
    UpdateDescription();
    ShowCurrentValue(m_iCurButton);
    CDUX_ZView::NotifySMClose(id, item, enabled);
}

// ---- input, frames and transitions -------------------------------------------------------------

void CDUX_ZVRaceSetupMenu::InitWindow() {
    CDUX_ZView::InitWindow();
    SetMenuMusic();
}

void CDUX_ZVRaceSetupMenu::SetMenuMusic() {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_JukeBox* jukebox = audio ? audio->GetJukeBox() : nullptr) jukebox->SetUsage(CQW_JukeBox::eUsage_Menu);
}

void CDUX_ZVRaceSetupMenu::FrameLabel(const char* label) {
    CQW_ZBinParser* parser = m_poFile ? m_poFile->GetParser() : nullptr;
    CQW_ZBinSpriteBookMark* sprite = parser ? parser->GetCurrentSprite() : nullptr;
    CQW_ZPlacedObj* source = sprite ? sprite->GetPlacedObj() : nullptr;
    CQW_ZPlacedObj* box = GetInfoBoxObject();
    // A label reached on the info box's own timeline, such as those PlayInfoBox jumps to, is
    // dropped here. Passed on, it would be handled like a label of the screen itself. The sprite
    // the parser is working on tells where the label comes from.
    if (box && source == box) return;
    CDUX_ZView::FrameLabel(label);
}

bool CDUX_ZVRaceSetupMenu::ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    return CDUX_ZView::ExecuteTransition(t);
}

bool CDUX_ZVRaceSetupMenu::CommandFilter(const SInputMessage* msg) {
    // Swallows input once leaving has begun, so the choice cannot change between confirm and the
    // actual exit.
    if (m_bExiting || m_bCarView) return false;
    if (msg) {
        // Null for plain buttons, which have no arrows of their own. Pressing an arrow comes on
        // top of the command: the message still goes to the base, which does the moving.
        CDUX_ZOSubMenuButton* button = dynamic_cast<CDUX_ZOSubMenuButton*>(GetButton(m_iCurButton));
        if (button && IsLeft(msg->command)) PressPlaced(button->GetLeftArrow());
        if (button && IsRight(msg->command)) PressPlaced(button->GetRightArrow());
        // Plain buttons share the view's right arrow; no left one is bound.
        if (m_oLayout.bPlainButtons && IsRight(msg->command)) PressPlaced(m_poOwnRightArrow);
    }
    return CDUX_ZView::CommandFilter(msg);
}

// Starts the fades that the default PendingMayLeave then waits for through the preview's busy
// state. A view that calls this must store a transition as well, or nothing will leave when the
// fade is over.
void CDUX_ZVRaceSetupMenu::StartExitFade() {
    if (m_poCarModel) {
        m_poCarModel->Enable3DCarFade(true, true, kExitFade);
        m_poCarModel->EnableBrandFade(true, true, kExitFade);
        m_poCarModel->bStopRequest = true;
    }
    if (CQW_RamDrive* drive = CQW_RamDrive::GetInstance()) drive->AsyncClose();
}

void CDUX_ZVRaceSetupMenu::StartClosingOpenList() {
    if (!m_poOpenSubMenu) return;
    // The list's own left step: it plays its closing, lets its button take the focus
    // again and delivers a stable notification it still owes.
    const SInputMessage left = {0, 2, 0, 0};
    // The qualified name makes this a direct call of CDUX_ZOSubMenu's own handler, passing by any
    // override in the list's class.
    m_poOpenSubMenu->CDUX_ZOSubMenu::CommandFilter(&left);
}

void CDUX_ZVRaceSetupMenu::BlockNavigation() {
    if (m_poNavigation) m_poNavigation->SetLocked(true);
}

// Goes through the button instead of calling the confirm code, so the choice arrives as an
// ordinary "PCBTN_confirm" request and the derived views' handling of it applies.
void CDUX_ZVRaceSetupMenu::PressConfirm() {
    CQW_ZPlacedObj* obj = m_poConfirmButton ? m_poConfirmButton->GetCallbackObj() : nullptr;
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
    if (!nav) return;
    nav->SetState(eBUTTON_PRESSED);
    // The press takes effect within this frame.
    nav->Frame(0.0f);
}

int CDUX_ZVRaceSetupMenu::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZView::TransitionRequest(t);
    // While leaving, the stored transition gets 2 and goes through once the preview allows it;
    // everything else is held with 0.
    if (m_bExiting) return m_oPendingTransition == t && PendingMayLeave() ? 2 : 0;
    if (strcasecmp(t->szName, "PCBTN_back") == 0) {
        StartExitFade();
        // Set before the list is closed: closing may deliver a stable notification that is still
        // owed, and NotifySMSelStable must ignore it now that the player is going back.
        m_bExiting = true;
        StartClosingOpenList();
        BlockNavigation();
        StorePending(t);
        return 0;
    }
    // Pressing a set-up button or a list row confirms the whole screen. The arrows share the
    // "BTN_" prefix but only scroll or step, so they are left to the base.
    if (t->IsIndexed("BTN_", 4, nullptr) && strcasecmp(t->szName, "BTN_down") != 0 &&
        strcasecmp(t->szName, "BTN_up") != 0 && strcasecmp(t->szName, "BTN_dx") != 0 &&
        strcasecmp(t->szName, "BTN_sx") != 0) {
        // The highlighted row is locked: the press is swallowed and the list stays open.
        if (m_poOpenSubMenu && !m_poOpenSubMenu->IsEnabled(m_poOpenSubMenu->GetCurrent())) return 0;
        // The exiting flag is still off here, unlike on the way back, so a stable notification the
        // list owes still reaches the preview and the driver's car before the confirm.
        StartClosingOpenList();
        BlockNavigation();
        PressConfirm();
        return -1;
    }
    if (strcasecmp(t->szName, "PCBTN_confirm") == 0) {
        StartExitFade();
        // The hook of the derived screen. It runs once for each confirmation, since StorePending
        // sets the exiting flag right after it and later requests stop at the test above.
        WriteChoice();
        StorePending(t);
        return 0;
    }
    return CDUX_ZView::TransitionRequest(t);
}

// Keeps a copy, because Frame needs the transition in a later frame, after the caller's call has
// returned. The pointer must not be null.
void CDUX_ZVRaceSetupMenu::StorePending(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    m_bExiting = true;
    m_oPendingTransition = *t;
    m_ePendingPriority = t->ePriority;
}

// Without a preview model there is no fade to wait for, so the screen may leave at once.
bool CDUX_ZVRaceSetupMenu::PendingMayLeave() const { return !m_poCarModel || !m_poCarModel->IsBusy(); }

void CDUX_ZVRaceSetupMenu::Frame(float dt) {
    if (m_bExiting) {
        CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr;
        // The stored transition is queued a single time, and only while no other exit is pending.
        // It then comes back through TransitionRequest, which recognises it and answers 2.
        if (!m_bRequeued && PendingMayLeave() && transitions && !transitions->GetPendingExit()) {
            m_bRequeued = true;
            transitions->AddTransition(m_oPendingTransition.szName, m_ePendingPriority, nullptr);
            m_ePendingPriority = static_cast<CQW_ZTransitionMng::EQW_ZPriority>(0);
        }
    } else if (m_bCarView) {
        CarViewStep(dt);
    } else {
        CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
        // Title, description and skills are renewed only when the focus has moved to another
        // object, not in each frame.
        if (focus && focus != m_poSetupLastFocus) {
            // While a list is open the current button stays the one that opened it, whatever takes
            // the focus.
            if (!m_poOpenSubMenu && m_poSelections) {
                for (int i = 0; i < m_nButtons; ++i) {
                    if (m_poSelections[i].poObj != focus) continue;
                    m_iCurButton = i;
                    ShowCurrentValue(i);
                }
            }
            // The panel's title stands beside the description on the sample disc's screens, so
            // it follows the focus as the description does (not only the button current when
            // the title was bound).
            ShowSubMenuTitle();
            UpdateDescription();
            ResetSkills();
        }
        m_poSetupLastFocus = focus;
        if (m_oLayout.bCarView) CarViewEntry(dt);
    }
    // Runs in every mode, so a timer left over from a closed list still finishes during the car
    // view or the exit.
    NewFlagFrame(dt);
    CDUX_ZView::Frame(dt);
}
