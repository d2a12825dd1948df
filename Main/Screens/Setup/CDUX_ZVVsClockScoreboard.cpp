/*
 * Shows the best lap times for a chosen track, weather and car, or for all cars together, in one
 * of two boxes. The constructor builds three buttons and their lists from kButtonInfo and fills
 * them from the career; RegisterObj then binds the movie's objects as they arrive. m_iCurButton
 * and m_bListOpen, set from the focus in Frame and from the lists' open and close calls, decide
 * what the description area shows. UpdateDescription has to run before UpdateBoxDx, because the
 * car description sets m_bAllCars, which picks both the box and the record filter.
 */
#include "Main/Screens/Setup/CDUX_ZVVsClockScoreboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/Career/CQW_RPG_TrackRecord.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOBoxDx.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/SetupOpacity.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"

namespace {

typedef CDUX_ZVVsClockScoreboard Board;

const QWchar kEmpty[] = {0};
const char* const kTitleKey = "QUICK_RACE_MENU";
const char* const kDescKey = "QUICK_RACE_MENU_DESC";
const char* const kAllCarsKey = "ALL_CARS_SYMBOLS";
const char* const kRowPrefix = "BTN_sub_menu";

// One entry describes a button together with its list. iTitleRow is used twice, for the title on
// the button and for the title over the open list.
struct SButtonInfo {
    const char* szName;
    int iTitleRow;
    unsigned short usTitle;
    const char* szList;
    unsigned int uiListId;
    int iListThird;
    unsigned short usRows;
    unsigned short usRows2;  // 0: one column
    unsigned short usValue;
    unsigned short usValue2;  // 0: one value field
};

// In button order: track, weather, car.
const SButtonInfo kButtonInfo[Board::kButtons] = {
    {"BTN_track", 2, 62852, "MOV_track_sel", Board::kTrackListId, 2, 62887, 62898, 62853, 62854},
    {"BTN_weather", 4, 62855, "MOV_weather", Board::kWeatherListId, 1, 62909, 0, 62856, 0},
    {"BTN_car", 0, 62849, "MOV_car_sel", Board::kCarListId, 4, 62865, 62876, 62850, 62851},
};

// The first box is shown for all cars, the second for a single car; UpdateBoxDx and FillBestRow
// use the same indexes.
const char* const kBoxNames[2] = {"MOV_box_dx1", "MOV_box_dx2"};

bool StartsWith(const char* name, const char* prefix) {
    return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// The number after the prefix; -1 when no digit follows.
int NumberAfter(const char* name, const char* prefix) {
    // The name must already have passed StartsWith with this prefix, or the pointer could land
    // beyond its end.
    const char* c = name + std::strlen(prefix);
    if (*c < '0' || *c > '9') return -1;
    int number = 0;
    // The limit stops the loop before the int can overflow: 999 may still grow to 9999, then
    // reading ends. "TXT_info12" gives 1, then 12. Callers check the result against their row
    // count.
    for (; *c >= '0' && *c <= '9' && number < 1000; ++c) number = 10 * number + (*c - '0');
    return number;
}

// Does nothing for a null interface or one with no movie object yet, so the update methods may run
// before everything is registered.
void SetShown(CQW_ZCallbackInterface* cb, bool shown) {
    if (CQW_ZPlacedObj* obj = cb ? cb->GetCallbackObj() : nullptr) obj->SetVisible(shown);
}

// Null when there is no game model. Callers treat that as a career with no cars, tracks or
// records.
CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

template <class T>
T* NewArray(int n) {
    // A count of zero gives null just as a failed allocation does, so callers take their item
    // count from the pointers they got back.
    return n > 0 ? NOX::NoxNewA<T>(static_cast<unsigned long>(n), __FILE__, __LINE__, __func__, 8) : nullptr;
}

}  // namespace

int CompareBoxDxTimes(const void* a, const void* b) {
    // qsort passes the addresses of the array's elements, and the elements are themselves pointers
    // to records, hence the double step.
    const float ta = (*static_cast<const CQW_RPG_TrackRecord* const*>(a))->fLapTime;
    const float tb = (*static_cast<const CQW_RPG_TrackRecord* const*>(b))->fLapTime;
    // A comparison that never answers "equal" is no ordering: the sort may then read
    // outside the list. Equal times compare equal.
    if (ta > tb) return 1;
    if (ta < tb) return -1;
    return 0;
}

CDUX_ZVVsClockScoreboard::CDUX_ZVVsClockScoreboard(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZView(file, focusIndex), m_oDescText("TXT_desc"), m_oCarInfoBox("MOV_txtcar"),
      m_oTrackInfoBox("MOV_txttrack"), m_oSubMenuTitle("TXT_sm_title") {
    for (int b = 0; b < 2; ++b) {
        m_apoBestTimeBox[b] = NOX_NEW CDUX_ZOBoxDx(this);
        if (m_apoBestTimeBox[b]) m_apoBestTimeBox[b]->SetName(kBoxNames[b]);
    }
    // One character per row, so this numbering works for up to nine rows.
    for (int r = 0; r < kBestRows; ++r) m_aawszNumbers[r][0] = static_cast<QWchar>(u'1' + r);
    // Made before the buttons so that the descriptions below and the later registration can fill
    // it. If it is null the screen still runs, but without button descriptions and without
    // following the focus from button to button.
    m_poSelections = NewArray<SQW_Selection>(kButtons);
    InitCar();
    InitTrack();
    InitWeather();
    if (m_poSelections) {
        // In the order of kButtonInfo (track, weather, car), with the same row numbers as the
        // titles there.
        const int descRows[kButtons] = {2, 4, 0};
        for (int b = 0; b < kButtons; ++b) m_poSelections[b].pwszDesc = MovieText(kDescKey, descRows[b]);
    }
    // Both arrows are the head's own, so that neither takes the focus (the left one, left
    // unbound, was a bare arrow that could take the focus).
    for (CDUX_MSTextBtn* button : m_apoSubMenuButton) {
        if (!button) continue;
        button->AddSubObject("BTN_sx");
        button->AddSubObject("BTN_dx");
    }
    InitAssociations(3, 1);
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
}

CDUX_ZVVsClockScoreboard::~CDUX_ZVVsClockScoreboard() {
    // The lists first: each keeps its button's interface.
    for (CDUX_ZOSMText*& list : m_apoSubMenu) NOX::NOX_SAFE_DELETE(list);
    m_poSubMenus = nullptr;
    // The lists were given pointers into these text arrays, so the arrays may go only now that the
    // lists are deleted.
    for (int b = 0; b < kButtons; ++b) {
        NOX::NOX_SAFE_DELETE(m_apoSubMenuButton[b]);
        NOX::NOX_SAFE_DELETE_A(m_apoItemTexts[b]);
        NOX::NOX_SAFE_DELETE_A(m_apoItemTexts2[b]);
    }
    for (CDUX_ZOBoxDx*& box : m_apoBestTimeBox) NOX::NOX_SAFE_DELETE(box);
    NOX::NOX_SAFE_DELETE_A(m_poSelections);
    NOX::NOX_SAFE_DELETE_A(m_poCarData);
    NOX::NOX_SAFE_DELETE_A(m_poTrackData);
}

// ---- helpers -------------------------------------------------------------------------

const QWchar* CDUX_ZVVsClockScoreboard::MovieText(const char* key, int row) const {
    // Never returns null: a null key, a negative row or a missing text gives the empty string, so
    // results can be passed on unchecked.
    const QWchar* text = key && row >= 0 ? GetMovieString(m_poFile, key, static_cast<unsigned int>(row)) : nullptr;
    return text ? text : kEmpty;
}

int CDUX_ZVVsClockScoreboard::CurrentItem(int button) const {
    const CDUX_ZOSMText* list = GetList(button);
    // A missing list counts as item 0, which means all cars in the car list and the first
    // condition in the weather list.
    return list ? list->GetCurrent() : 0;
}

int CDUX_ZVVsClockScoreboard::ButtonOfList(unsigned int id) const {
    for (int b = 0; b < kButtons; ++b)
        if (kButtonInfo[b].uiListId == id) return b;
    // The id belongs to none of the three lists; NotifySMOpen ignores such a call.
    return -1;
}

void CDUX_ZVVsClockScoreboard::ShowText(CDUX_ZOText& text, const QWchar* value) {
    CQW_ZTextEntry entry;
    // A null value is shown as empty text, so nothing of the previous item stays on screen.
    entry.SetText(value ? value : kEmpty, false);
    text.CopyText(entry);
    text.GetText().m_bChanged = 1;
    SetShown(&text, true);
}

void CDUX_ZVVsClockScoreboard::FormatTime(float seconds, QWchar* out, int size) {
    if (!out || size <= 0) return;
    // 75.5 s gives s = 75 and h = 50, which prints as "1:15:50". Minutes are not padded; seconds
    // and hundredths take two digits.
    const int s = static_cast<int>(seconds);
    // Single precision, truncated: 9.07 s, held as 9.0699997, shows 6 hundredths.
    const int h = static_cast<int>((seconds - static_cast<float>(s)) * 100.0f);
    // Spelled out character by character because the formatter takes QWchar text, not a plain char
    // literal.
    const QWchar format[] = {'%', 'd', ':', '%', '0', '2', 'd', ':', '%', '0', '2', 'd', 0};
    QWsnwprintf(out, static_cast<size_t>(size), format, s / 60, s % 60, h);
}

// ---- the lists -------------------------------------------------------------------------

void CDUX_ZVVsClockScoreboard::MakeButton(int button) {
    const SButtonInfo& info = kButtonInfo[button];
    // The button has to exist before its list, which receives the button's interface. If this
    // allocation fails the list gets null instead.
    CDUX_ZOSubMenuButton* head =
        NOX_NEW CDUX_ZOSubMenuButton(this, info.szName, "TXT_btn_title", info.usTitle,
                                     MovieText(kTitleKey, info.iTitleRow), true);
    m_apoSubMenuButton[button] = head;
    if (head) {
        head->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, info.szName, true, true);
        // The order of these calls matters: the title is field 0, and UpdateButtonTexts writes the
        // list's choice to field 1 and its second column to field 2.
        head->AddTextField("TXT_menu", info.usValue, kEmpty, true);
        if (info.usValue2) head->AddTextField("TXT_menu2", info.usValue2, kEmpty, true);
    }
    m_apoSubMenu[button] = NOX_NEW CDUX_ZOSMText(info.uiListId, this, info.szList, head ? head->GetCBInterface() : nullptr);
}

void CDUX_ZVVsClockScoreboard::InitCar() {
    const SButtonInfo& info = kButtonInfo[eCAR];
    MakeButton(eCAR);
    // Row 0 has no fixed label, since it shows the brand there; label n therefore comes from text
    // row n - 1.
    for (int n = 1; n < kCarInfoRows; ++n) m_apwszCarInfoLabel[n] = MovieText("QUICK_RACE_MENU_CARINFO_LABEL", n - 1);
    for (int n = 0; n < kCarInfoRows; ++n) {
        // Row n ties the movie fields "TXT_info" and "TXT_value" with the same number into one
        // line, label first and value second.
        std::snprintf(m_aaszCarInfoNames[n][0], CQW_ZOGluedTexts::kNameSize, "%s%d", "TXT_info", n);
        std::snprintf(m_aaszCarInfoNames[n][1], CQW_ZOGluedTexts::kNameSize, "%s%d", "TXT_value", n);
        m_aoCarInfoRow[n].SetField(m_aaszCarInfoNames[n][0], 0);
        m_aoCarInfoRow[n].SetField(m_aaszCarInfoNames[n][1], 1);
    }
    CQW_RPG_System* career = Career();
    // One more than the visible cars, for the all-cars item in front. Without a career n is 1, so
    // the loop below stays on item 0 and never reaches the null career.
    const int n = (career ? career->GetNOfVisibleCars() : 0) + 1;
    m_poCarData = NewArray<SQW_CarData>(n);
    m_apoItemTexts[eCAR] = NewArray<CDUX_ZOSMTextInfo>(n);
    m_apoItemTexts2[eCAR] = NewArray<CDUX_ZOSMTextInfo>(n);
    // All three arrays or nothing: if one is missing the count is 0, and neither the loop nor a
    // later lookup touches the others.
    m_nCars = m_poCarData && m_apoItemTexts[eCAR] && m_apoItemTexts2[eCAR] ? n : 0;
    for (int i = 0; i < m_nCars; ++i) {
        SQW_CarData& e = m_poCarData[i];
        if (i == 0) {
            // The all-cars item.
            e.iModel = -1;
            e.pwszCarName = e.pwszListText = MovieText(kAllCarsKey, 1);
            e.pwszBrand = MovieText(kAllCarsKey, 0);
            // The all-cars item has no data of its own, so each value row repeats its brand text.
            for (int k = 1; k < kCarInfoRows; ++k) e.apwszInfo[k] = e.pwszBrand;
        } else if (const CQW_RPG_Car* c = career->GetVisibleCarAtIndex(i - 1)) {
            const char* k = c->GetCarNameKey();
            e.iModel = c->iId;
            e.pwszCarName = MovieText(k, c->GetCarNameRow());
            e.pwszListText = MovieText(k, 1);
            e.pwszBrand = MovieText(c->GetBrandNameKey(), c->GetBrandNameRow());
            e.apwszInfo[1] = MovieText(k, 5);
            e.apwszInfo[2] = MovieText(k, 6);
            e.apwszInfo[3] = MovieText("TRACTION", c->GetTraction());
            e.apwszInfo[4] = MovieText(k, 2);
            e.apwszInfo[5] = MovieText(k, 4);
        }
        m_apoItemTexts[eCAR][i].SetText(e.pwszListText ? e.pwszListText : kEmpty, false);
        m_apoItemTexts2[eCAR][i].SetText(e.pwszBrand ? e.pwszBrand : kEmpty, false);
        // Locked cars are listed like the others.
        m_apoItemTexts[eCAR][i].SetState(true);
        m_apoItemTexts2[eCAR][i].SetState(true);
    }
    CDUX_ZOSMText* list = GetList(eCAR);
    if (!list) return;
    list->SetMarksEnabled(false);
    list->SetStartItem(0);
    list->SetList(m_nCars, 8, info.iListThird);
    list->SetText(m_apoItemTexts[eCAR], static_cast<unsigned int>(m_nCars), kRowPrefix, "TXT_sub_menu", info.usRows,
                  true);
    // The second column needs the same item count and order as the first, because one item index
    // reads both.
    list->SetNextText(m_apoItemTexts2[eCAR], static_cast<unsigned int>(m_nCars), kRowPrefix, "TXT_sub_menu2",
                      info.usRows2, true);
}

void CDUX_ZVVsClockScoreboard::InitTrack() {
    const SButtonInfo& info = kButtonInfo[eTRACK];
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
    // There is no item for all tracks: list item i is visible track i, whereas car item i is
    // visible car i - 1. Without a career the count is 0 and the arrays stay null.
    const int n = career ? career->GetNOfVisibleTracks() : 0;
    m_poTrackData = NewArray<SQW_TrackData>(n);
    m_apoItemTexts[eTRACK] = NewArray<CDUX_ZOSMTextInfo>(n);
    m_apoItemTexts2[eTRACK] = NewArray<CDUX_ZOSMTextInfo>(n);
    m_nTracks = m_poTrackData && m_apoItemTexts[eTRACK] && m_apoItemTexts2[eTRACK] ? n : 0;
    for (int i = 0; i < m_nTracks; ++i) {
        SQW_TrackData& e = m_poTrackData[i];
        if (const CQW_RPG_Track* t = career->GetVisibleTrackAtIndex(i)) {
            const char* k = t->GetTrackNameKey();
            e.iTrackId = t->GetId();
            e.pwszName = MovieText(k, t->GetTrackNameRow());
            // Entry 0 serves as the list's second column and as the value of the box's first row.
            // Entry 1 is not filled, and UpdateTrackSubmenuDescription steps over it.
            e.apwszInfo[0] = MovieText(k, 2);
            e.apwszInfo[2] = MovieText(k, 3);
            e.apwszInfo[3] = MovieText(k, 6);
            e.apwszInfo[4] = MovieText(k, 5);
        }
        m_apoItemTexts[eTRACK][i].SetText(e.pwszName ? e.pwszName : kEmpty, false);
        m_apoItemTexts2[eTRACK][i].SetText(e.apwszInfo[0] ? e.apwszInfo[0] : kEmpty, false);
        m_apoItemTexts[eTRACK][i].SetState(true);
        m_apoItemTexts2[eTRACK][i].SetState(true);
    }
    CDUX_ZOSMText* list = GetList(eTRACK);
    if (!list) return;
    list->SetMarksEnabled(false);
    list->SetStartItem(0);
    list->SetList(m_nTracks, 8, info.iListThird);
    list->SetText(m_apoItemTexts[eTRACK], static_cast<unsigned int>(m_nTracks), kRowPrefix, "TXT_sub_menu",
                  info.usRows, true);
    list->SetNextText(m_apoItemTexts2[eTRACK], static_cast<unsigned int>(m_nTracks), kRowPrefix, "TXT_sub_menu2",
                      info.usRows2, true);
}

void CDUX_ZVVsClockScoreboard::InitWeather() {
    const SButtonInfo& info = kButtonInfo[eWEATHER];
    MakeButton(eWEATHER);
    // The item number is itself the condition: UpdateBoxDx takes 0 as dry and 1 as wet, so the two
    // texts must keep this order. There is no second column, in line with the zero usRows2.
    m_apoItemTexts[eWEATHER] = NewArray<CDUX_ZOSMTextInfo>(2);
    CDUX_ZOSMText* list = GetList(eWEATHER);
    if (!list || !m_apoItemTexts[eWEATHER]) return;
    for (int i = 0; i < 2; ++i) {
        m_apoItemTexts[eWEATHER][i].SetText(MovieText("WET_CONDITION", i), false);
        m_apoItemTexts[eWEATHER][i].SetState(true);
    }
    list->SetMarksEnabled(false);
    list->SetStartItem(0);
    list->SetList(2, 8, info.iListThird);
    list->SetText(m_apoItemTexts[eWEATHER], 2, kRowPrefix, "TXT_sub_menu", info.usRows, true);
}

// Refreshes only the button in m_iCurButton; the others got their texts when they registered.
void CDUX_ZVVsClockScoreboard::UpdateButtonsTexts() { UpdateButtonTexts(m_iCurButton); }

void CDUX_ZVVsClockScoreboard::UpdateButtonTexts(int button) {
    if (!Valid(button)) return;
    CDUX_MSTextBtn* head = m_apoSubMenuButton[button];
    CDUX_ZOSMText* list = m_apoSubMenu[button];
    if (!head || !list) return;
    const unsigned int item = static_cast<unsigned int>(list->GetCurrent());
    const QWchar* first = list->GetText(0, item);
    head->SetText(first ? first : kEmpty, 1);
    // Weather has a single value field, so field 2 must not be written for it.
    if (kButtonInfo[button].usValue2) {
        const QWchar* second = list->GetText(1, item);
        head->SetText(second ? second : kEmpty, 2);
    }
}

void CDUX_ZVVsClockScoreboard::UpdateSubmenuTitle() {
    CQW_ZTextEntry title;
    // Before a button has been chosen the title falls back to the first button's.
    title.SetText(kTitleKey, static_cast<u16>(kButtonInfo[Valid(m_iCurButton) ? m_iCurButton : 0].iTitleRow));
    m_oSubMenuTitle.CopyText(title);
    m_oSubMenuTitle.GetText().m_bChanged = 1;
}

// ---- the movie's objects -------------------------------------------------------------------

bool CDUX_ZVVsClockScoreboard::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base sees every object first, and its answer is what this method returns when nothing
    // below claims the object. After that the first taker wins: time boxes, buttons, description,
    // information boxes, numbered rows, list title.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (CDUX_ZOBoxDx* box : m_apoBestTimeBox)
        if (box && box->RegisterObj(obj, name)) return true;
    for (int b = 0; b < kButtons; ++b) {
        CDUX_MSTextBtn* button = m_apoSubMenuButton[b];
        if (!button || !button->RegisterObj(obj, name)) continue;
        // A button also claims its inner texts and arrows. Only the object with the button's own
        // name is kept, since that is the one Frame compares with the focus.
        if (strcasecmp(name, kButtonInfo[b].szName) == 0) {
            if (m_poSelections) m_poSelections[b].poObj = obj;
            // Every button shows its list's choice from the opening, as the set-up
            // screens' buttons do, not only once the focus has been on it.
            UpdateButtonTexts(b);
        }
        return true;
    }
    if (m_oDescText.SetCallbackObj(obj)) {
        // The text may have been set before the movie object existed, so both areas are filled
        // again as soon as it arrives.
        UpdateDescription();
        UpdateBoxDx();
        return true;
    }
    if (m_oCarInfoBox.SetCallbackObj(obj) || m_oTrackInfoBox.SetCallbackObj(obj)) return true;
    const bool label = StartsWith(name, "TXT_info");
    if (label || StartsWith(name, "TXT_value")) {
        const int n = NumberAfter(name, label ? "TXT_info" : "TXT_value");
        // Both boxes use the same field names, so only the parent tells a car row from a track
        // row.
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
        // The fields of a row arrive one at a time; refreshing after each keeps the box complete
        // whatever the order.
        UpdateDescription();
        UpdateBoxDx();
        return true;
    }
    if (m_oSubMenuTitle.SetCallbackObj(obj)) {
        UpdateSubmenuTitle();
        return true;
    }
    return taken;
}

// ---- descriptions and best times ----------------------------------------------------------

void CDUX_ZVVsClockScoreboard::UpdateDescription() {
    if (m_bListOpen && m_iCurButton == eCAR) return UpdateCarSubmenuDescription();
    if (m_bListOpen && m_iCurButton == eTRACK) return UpdateTrackSubmenuDescription();
    CQW_ZTextEntry desc;
    // Car and track have returned above, so an open list here is the weather list, whose item
    // number picks the description row.
    if (m_bListOpen) {
        desc.SetText("WET_CONDITION_DESC", static_cast<u16>(CurrentItem(eWEATHER)));
    } else {
        const QWchar* text = m_poSelections && Valid(m_iCurButton) ? m_poSelections[m_iCurButton].pwszDesc : nullptr;
        desc.SetText(text ? text : kEmpty, false);
    }
    m_oDescText.CopyText(desc);
    m_oDescText.GetText().m_bChanged = 1;
    SetShown(&m_oDescText, true);
    SetShown(&m_oCarInfoBox, false);
    SetShown(&m_oTrackInfoBox, false);
}

void CDUX_ZVVsClockScoreboard::UpdateCarSubmenuDescription() {
    SetShown(&m_oDescText, false);
    SetShown(&m_oTrackInfoBox, false);
    SetShown(&m_oCarInfoBox, true);
    const int item = CurrentItem(eCAR);
    // UpdateBoxDx reads this flag, so it must be set first. It keeps its value once the car list
    // closes, and the times go on following that choice while another button has the focus.
    m_bAllCars = item == 0;
    const SQW_CarData* car = GetCarData(item);
    if (!car) return;
    for (int n = 0; n < kCarInfoRows; ++n) {
        // Row 0 pairs the brand with the car's name; the other rows pair a fixed label with that
        // car's value.
        ShowText(m_aoCarInfoLabel[n], n == 0 ? car->pwszBrand : m_apwszCarInfoLabel[n]);
        ShowText(m_aoCarInfoValue[n], n == 0 ? car->pwszCarName : car->apwszInfo[n]);
        // Runs after both texts are in place, so that the line is laid out from the new label and
        // value.
        m_aoCarInfoRow[n].Update();
    }
}

void CDUX_ZVVsClockScoreboard::UpdateTrackSubmenuDescription() {
    SetShown(&m_oDescText, false);
    SetShown(&m_oCarInfoBox, false);
    SetShown(&m_oTrackInfoBox, true);
    const SQW_TrackData* track = GetTrackData(CurrentItem(eTRACK));
    if (!track) return;
    for (int n = 0; n < kTrackInfoRows; ++n) {
        ShowText(m_aoTrackInfoLabel[n], n == 0 ? track->pwszName : m_apwszTrackInfoLabel[n]);
        // Row 1 reads entry 2, row 2 entry 3 and so on, so apwszInfo must hold one entry more than
        // there are rows.
        ShowText(m_aoTrackInfoValue[n], n == 0 ? track->apwszInfo[0] : track->apwszInfo[n + 1]);
        m_aoTrackInfoRow[n].Update();
    }
}

const QWchar* CDUX_ZVVsClockScoreboard::CarNameOf(int model) const {
    for (int i = 0; i < m_nCars; ++i)
        if (m_poCarData[i].iModel == model) return m_poCarData[i].pwszCarName ? m_poCarData[i].pwszCarName : kEmpty;
    // A record can name a car that is not in the visible list; its line then shows a time without
    // a name.
    return kEmpty;
}

void CDUX_ZVVsClockScoreboard::FillBestRow(int box, int row, const CQW_RPG_TrackRecord* record) {
    CDUX_MSTextBtn* line = m_apoBestTimeBox[box] ? m_apoBestTimeBox[box]->GetRow(row) : nullptr;
    if (!line) return;
    if (!record) {
        // Clears number, time and name together, so a shorter result leaves nothing behind from a
        // longer one.
        for (int f = 0; f < 3; ++f) line->SetText(kEmpty, f);
        return;
    }
    // Each box and row has its own buffer, so formatting one line does not change the time of
    // another.
    FormatTime(record->fLapTime, m_aawszTimes[box][row], kTimeSize);
    line->SetText(m_aawszNumbers[row], 0);
    line->SetText(m_aawszTimes[box][row], 1);
    line->SetText(CarNameOf(record->iCarId), 2);
}

void CDUX_ZVVsClockScoreboard::UpdateBoxDx() {
    const SQW_TrackData* track = GetTrackData(CurrentItem(eTRACK));
    const SQW_CarData* car = GetCarData(CurrentItem(eCAR));
    const int trackId = track ? track->iTrackId : -1;
    const int model = car ? car->iModel : -1;
    const bool wet = CurrentItem(eWEATHER) != 0;

    // The table is kept fastest first; the five kept are sorted again whenever a faster
    // record replaces the slowest of them.
    const CQW_RPG_TrackRecord* best[kBestRows] = {};
    // With fewer than kBestRows matches no sort runs, and the records keep the order of the table.
    int kept = 0;
    CQW_RPG_System* career = Career();
    const CQW_RPG_DUX_TrackRecords* records = career ? career->GetTrackRecords() : nullptr;
    // Without a track or a record table the search is skipped, and the code below still runs and
    // empties the rows.
    const int n = track && records ? records->GetNOfRecords() : 0;
    for (int i = 0; i < n; ++i) {
        const CQW_RPG_TrackRecord* r = records->GetRecord(i);
        if (!r || r->iTrackId != trackId || r->bWet != wet) continue;
        if (!m_bAllCars && r->iCarId != model) continue;
        if (kept < kBestRows) {
            best[kept++] = r;
            // From the fifth match on the slowest record sits last, which is what the test below
            // compares with. With 60, 61, 62, 63 and 64 s kept, a 61.5 s lap replaces 64 and sorts
            // to third place. An equal time replaces nothing.
            if (kept == kBestRows) std::qsort(best, kBestRows, sizeof best[0], CompareBoxDxTimes);
        } else if (r->fLapTime < best[kBestRows - 1]->fLapTime) {
            best[kBestRows - 1] = r;
            std::qsort(best, kBestRows, sizeof best[0], CompareBoxDxTimes);
        }
    }

    SetShown(m_apoBestTimeBox[0], m_bAllCars);
    SetShown(m_apoBestTimeBox[1], !m_bAllCars);
    if (m_bAllCars) {
        for (int r = 0; r < kBestRows; ++r) FillBestRow(0, r, r < kept ? best[r] : nullptr);
    } else {
        // Only the first row: the others stay empty.
        for (int r = 0; r < kBestRows; ++r) FillBestRow(1, r, r == 0 && kept > 0 ? best[0] : nullptr);
    }
}

// ---- the lists' notifications -------------------------------------------------------------------

void CDUX_ZVVsClockScoreboard::NotifySMOpen(unsigned int id, int item, bool enabled) {
    if (m_bListOpen) return;
    const int b = ButtonOfList(id);
    if (b < 0) return;
    // Both members are set before the refresh, because UpdateDescription chooses its text by them.
    m_bListOpen = true;
    m_iCurButton = b;
    UpdateDescription();
    UpdateBoxDx();
    CDUX_ZView::NotifySMOpen(id, item, enabled);
}

void CDUX_ZVVsClockScoreboard::NotifySMClose(unsigned int id, int item, bool enabled) {
    if (!m_bListOpen) return;
    // Cleared first, so that the refresh below goes back to the button's own description and hides
    // the car and track boxes.
    m_bListOpen = false;
    // m_iCurButton still names the closing list's button, because Frame leaves it alone while a
    // list is open.
    if (CDUX_ZOSMText* list = GetList(m_iCurButton)) list->SetStartItem(item);
    UpdateDescription();
    UpdateBoxDx();
    CDUX_ZView::NotifySMClose(id, item, enabled);
}

void CDUX_ZVVsClockScoreboard::NotifySMSelChange(unsigned int id, int item, bool enabled) {
    // Changes reported while no list is open are dropped and do not reach the base.
    if (!m_bListOpen) return;
    CDUX_ZView::NotifySMSelChange(id, item, enabled);
}

// ---- frames and transitions ----------------------------------------------------------------------

void CDUX_ZVVsClockScoreboard::Frame(float dt) {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // The refresh runs only when the focus moves to another object, not on every frame.
    if (focus && focus != m_poScoreLastFocus) {
        // With a list open the focus moves inside it, so the button index must stay. The
        // description and times below are still refreshed for the newly focused item.
        if (!m_bListOpen && m_poSelections) {
            for (int b = 0; b < kButtons; ++b) {
                if (m_poSelections[b].poObj != focus) continue;
                m_iCurButton = b;
                UpdateButtonsTexts();
            }
        }
        UpdateDescription();
        UpdateBoxDx();
    }
    // A lost focus is stored as null, so coming back to the same object counts as a change and
    // refreshes again.
    m_poScoreLastFocus = focus;
    CDUX_ZView::Frame(dt);
}

int CDUX_ZVVsClockScoreboard::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (t && strcasecmp(t->szName, "PCBTN_back") == 0) {
        if (m_bListOpen && GetList(m_iCurButton)) {
            // The list's own left step: it plays its closing, lets its button take the
            // focus again and delivers a stable notification it still owes.
            const SInputMessage left = {0, 2, 0, 0};
            // The qualified name calls the CDUX_ZOSubMenu version directly, past any override in
            // CDUX_ZOSMText.
            GetList(m_iCurButton)->CDUX_ZOSubMenu::CommandFilter(&left);
        }
        // Locked on every back request, with or without an open list, so the focus cannot move
        // while the screen is being left.
        if (m_poNavigation) m_poNavigation->SetLocked(true);
    }
    // Nothing to wait for: the flow carries every request out at once.
    return CDUX_ZView::TransitionRequest(t);
}
