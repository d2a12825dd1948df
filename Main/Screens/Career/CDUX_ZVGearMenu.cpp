/*
 * Runs the screen where the player picks one gear item per slot, previews the resulting skills and
 * commits the choice. The constructor loads the item tables through InitPL and builds buttons,
 * bars and lists over them; RegisterObj then ties movie objects to these wrappers as they arrive.
 * List notifications move m_aiSelItem, which texts, skill bars and buttons read through Chosen,
 * while Frame reacts to focus changes and runs the new-mark timer. TransitionRequest compares the
 * selection with the driver's fitted items and fits it for good on "ZCONFIRM". Member arrays are
 * indexed by type or skill, but movie names follow screen order, so aiGearSlotType and
 * aiSkillOrder translate between the two.
 */
#include "Main/Screens/Career/CDUX_ZVGearMenu.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"
#include "Main/FrontEnd/CDUX_ZOSkillBar.h"
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"

// Has to stay a permutation of 0 to 8: the constructor stores one button per entry under the skill
// number, so a repeated value would overwrite one pointer and leave another skill without a
// button.
const int CDUX_ZVGearMenu::aiSkillOrder[kSkills] = {3, 0, 2, 1, 7, 4, 5, 6, 8};
// The values index the per-type arrays, so they must be distinct and lie in 0 to kTypes - 1.
const int CDUX_ZVGearMenu::aiGearSlotType[kTypes] = {CQW_RPG_Item::eEngine, CQW_RPG_Item::eSuspensions,
                                                     CQW_RPG_Item::eBody, CQW_RPG_Item::eBrakes};
const int CDUX_ZVGearMenu::GEARS_SELECTED_ROW[kTypes] = {2, 2, 2, 3};
int CDUX_ZVGearMenu::s_iLastSelButton = CDUX_ZVGearMenu::aiGearSlotType[0];

namespace {

// A non-null empty text that MovieText falls back on, so its callers can pass the result on
// without a null check.
const QWchar kEmpty[] = {0};
const char* const kGearPrefix = "BTN_gear";
const char* const kListPrefix = "MOV_gear";
const char* const kEffectPrefix = "TXT_effect";
const char* const kValuePrefix = "TXT_value";
const char* const kNewBadge = "MOV_new";
const char* const kRowPrefix = "BTN_sub_menu";
// Edit-text characters of the view's own text fields, so that buttons sharing one edit
// text in the movie show their own texts.
const unsigned short kSkillCharacter = 61039;
const unsigned short kGearCharacter = 61048;
const unsigned short kBrandCharacter = 60988;
const unsigned short kNameCharacter = 60994;
// The step between the lists' character ids, taken by type and not by slot. Type 0 has brands from
// 60988 and names from 60994, type 1 has them from 61000 and 61006, so blocks of six ids do not
// overlap.
const unsigned short kCharactersPerType = 12;

// Two command codes count as left. TransitionRequest sends the first of them, 2, to close an open
// list.
bool IsLeft(int c) { return c == 2 || c == 8; }
bool IsRight(int c) { return c == 3 || c == 9; }

// Ignores case and answers false for a null name, so object names can be passed in unchecked.
bool StartsWith(const char* name, const char* prefix) {
    return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// The number after the prefix: its digits, 0 when none follow.
int NumberAfter(const char* name, const char* prefix) {
    int number = 0;
    // Starts past the prefix, so the caller must have matched it first. The bound stops after four
    // significant digits ("12345" gives 1234), which keeps a long digit run from overflowing the
    // int.
    for (const char* c = name + std::strlen(prefix); *c >= '0' && *c <= '9' && number < 1000; ++c)
        number = 10 * number + (*c - '0');
    return number;
}

}  // namespace

CDUX_ZVGearMenu::CDUX_ZVGearMenu(CQW_ZFlashFile* file, int* focusIndex) : CDUX_ZView(file, focusIndex) {
    for (int r = 0; r < kEffectRows; ++r) {
        std::snprintf(m_aaszEffectNames[r][0], CQW_ZOGluedTexts::kNameSize, "%s%d", kEffectPrefix, r);
        std::snprintf(m_aaszEffectNames[r][1], CQW_ZOGluedTexts::kNameSize, "%s%d", kValuePrefix, r);
    }

    CQW_RPG_System* career = GetGameModel() ? GetGameModel()->GetRPGSystem() : nullptr;
    // The career pointer needs no check of its own here: Driver() returns non-null only when the
    // model and its RPG system exist.
    if (CQW_RPG_Driver* driver = Driver())
        driver->SetEquipedCar(career->GetDUXCars()->GetCarOfType(career->GetDynastyMode()->GetCurEquipedCarId()));
    // Has to run before the lists are built below, since they take their item counts, records and
    // start positions from what it fills in.
    InitPL();

    for (int i = 0; i < kSkills; ++i) {
        // Here i is the place on screen and s the skill shown there. For i = 4 the button is
        // "BTN_skill5" with character 61043, yet it shows skill 7 and is stored under index 7.
        const int s = aiSkillOrder[i];
        std::snprintf(m_aaszSkillNames[i][0], sizeof m_aaszSkillNames[i][0], "BTN_skill%d", i + 1);
        std::snprintf(m_aaszSkillNames[i][1], sizeof m_aaszSkillNames[i][1], "BTN_skill%d_dis", i + 1);
        m_apoSkillButton[s] = NOX_NEW CDUX_MSTextBtn(this, m_aaszSkillNames[i][0], "TXT_menu",
                                                     static_cast<unsigned short>(kSkillCharacter + i),
                                                     MovieText("SKILL_NAMES_L", s), true);
        if (!m_apoSkillButton[s]) continue;
        // State 0 is the normal look and state 2 the "_dis" one; UpdateSkillBar switches between
        // these two.
        m_apoSkillButton[s]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, m_aaszSkillNames[i][0], true, false);
        m_apoSkillButton[s]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_2, m_aaszSkillNames[i][1], true, false);
    }
    for (int j = 0; j < kTypes; ++j) {
        const int t = aiGearSlotType[j];
        std::snprintf(m_aaszGearNames[j], sizeof m_aaszGearNames[j], "%s%d", kGearPrefix, j + 1);
        // Three consecutive characters per slot: title, brand, name. Slot 3 (j = 2) gets 61054,
        // 61055 and 61056.
        const unsigned short first = static_cast<unsigned short>(kGearCharacter + 3 * j);
        CDUX_ZOSubMenuButton* button =
            NOX_NEW CDUX_ZOSubMenuButton(this, m_aaszGearNames[j], "TXT_btn_title", first, MovieText("GEARS", t), true);
        m_apoGearButton[t] = button;
        if (!button) continue;
        button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, m_aaszGearNames[j], true, true);
        // RefreshGearButtons writes the brand as text 1 and the name as text 2, matching the order
        // in which the fields are added after the title. Swapping these two lines would call for
        // swapping the numbers there.
        button->AddTextField("TXT_menu2", static_cast<unsigned short>(first + 1), kEmpty, true);
        button->AddTextField("TXT_menu", static_cast<unsigned short>(first + 2), kEmpty, true);
        // The returned index is kept because ShowNewBadge needs it to find the badge among the
        // head's sub-objects.
        m_aiNewBadge[t] = button->AddSubObject(kNewBadge);
    }
    for (int i = 0; i < kSkills; ++i) {
        const int s = aiSkillOrder[i];
        // Each skill gets two bars, one under each look of its button, so a bar is there whichever
        // state is shown. Both use the names filled in by the skill loop above.
        m_apoSkillBar[s] = NOX_NEW CDUX_ZOSkillBar(this, m_aaszSkillNames[i][0], "IMG_barra_skill", "IMG_barra_gear", s);
        m_apoSkillBarDis[s] =
            NOX_NEW CDUX_ZOSkillBar(this, m_aaszSkillNames[i][1], "IMG_barra_skill", "IMG_barra_gear", s);
    }
    for (int j = 0; j < kTypes; ++j) {
        const int t = aiGearSlotType[j];
        std::snprintf(m_aaszListNames[j], sizeof m_aaszListNames[j], "%s%d", kListPrefix, j + 1);
        // The list's id carries its slot: TypeOfList subtracts kFirstListId from the id in a
        // notification to get back to the type.
        m_apoGearList[t] = NOX_NEW CDUX_ZOSMText(kFirstListId + j, this, m_aaszListNames[j],
                                                 m_apoGearButton[t] ? m_apoGearButton[t]->GetCBInterface() : nullptr);
    }

    CQW_RPG_Driver* driver = Driver();
    for (int t = 0; t < kTypes; ++t) {
        const int n = m_aiItemCount[t];
        // A type without items gets no text arrays, and the null check below then skips setting up
        // its list.
        if (n > 0) {
            m_apoBrandTexts[t] = NOX::NoxNewA<CDUX_ZOSMTextInfo>(static_cast<unsigned long>(n), __FILE__, __LINE__,
                                                                  __func__, 8);
            m_apoNameTexts[t] = NOX::NoxNewA<CDUX_ZOSMTextInfo>(static_cast<unsigned long>(n), __FILE__, __LINE__,
                                                                 __func__, 8);
        }
        CDUX_ZOSMText* list = GetList(t);
        if (!list || !m_apoBrandTexts[t] || !m_apoNameTexts[t]) continue;
        for (int k = 0; k < n; ++k) {
            const CQW_RPG_Item* item = m_apoGearItems[t][k].poItem;
            // The position k serves as the item's index here, which holds because InitPL fills its
            // table without gaps.
            const bool owned = driver && driver->AlreadyGotItem(t, k);
            m_apoBrandTexts[t][k].SetText(MovieText(item->szBrandNameKey, item->iBrandNameRow), true);
            m_apoNameTexts[t][k].SetText(MovieText(item->szNameKey, item->iNameRow), true);
            m_apoBrandTexts[t][k].SetState(owned);
            m_apoNameTexts[t][k].SetState(owned);
        }
        list->SetList(n, kListRows, GEARS_SELECTED_ROW[t]);
        list->SetText(m_apoBrandTexts[t], static_cast<unsigned int>(n), kRowPrefix, "TXT_sub_menu2",
                      static_cast<unsigned short>(kBrandCharacter + kCharactersPerType * t), true);
        list->SetNextText(m_apoNameTexts[t], static_cast<unsigned int>(n), kRowPrefix, "TXT_sub_menu",
                          static_cast<unsigned short>(kNameCharacter + kCharactersPerType * t), true);
        // Left on a locked item presses its row and keeps the list open.
        list->SetConfirmOnlyEnabled(true);
        // The badge count starts at the number of marked items; from then on ClearNewMark lowers
        // it by one for each mark it takes off.
        for (int k = 0; k < n; ++k) {
            if (!m_apoGearItems[t][k].poItem->bNew) continue;
            list->SetNew(k, true);
            ++m_aiNewCount[t];
        }
    }
    // Comes after the lists exist, so that the selection and each list's start item are set to the
    // same worn item.
    ResetGearListsToWoreGears();

    for (int r = 0; r < kEffectRows; ++r) {
        m_aoEffectLabel[r].SetName(m_aaszEffectNames[r][0]);
        m_aoEffectValue[r].SetName(m_aaszEffectNames[r][1]);
        // Label and value of one effect are glued as parts 0 and 1 of a row; RegisterObj hands the
        // row its two text objects as they arrive.
        m_aoEffectRow[r].SetField(m_aaszEffectNames[r][0], 0);
        m_aoEffectRow[r].SetField(m_aaszEffectNames[r][1], 1);
    }
    for (CDUX_ZOSubMenuButton* button : m_apoGearButton)
        if (button) button->AddSubObject("BTN_dx");

    // The sizes match the calls below: five text fields, and three buttons or objects. Keep them
    // in step when adding an association.
    InitAssociations(5, 3);
    AssociateTextField("TXT_desc", GetDescText, true, nullptr);
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    AssociateTextField("TXT_sm_title", GetSubMenuBtnTitleText, true, nullptr);
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
    AssociateObject("MOV_info_box", &m_poInfoBox, true);
    // B presses it by name; it never takes the focus from the slots.
    AssociateButton("PCBTN_back", nullptr, true, false);
    m_bInfoBoxOpened = false;
}

CDUX_ZVGearMenu::~CDUX_ZVGearMenu() {
    for (int s = 0; s < kSkills; ++s) {
        NOX::NOX_SAFE_DELETE(m_apoSkillButton[s]);
        NOX::NOX_SAFE_DELETE(m_apoSkillBar[s]);
        NOX::NOX_SAFE_DELETE(m_apoSkillBarDis[s]);
    }
    // The lists first: each keeps its head's interface.
    for (int t = 0; t < kTypes; ++t) NOX::NOX_SAFE_DELETE(m_apoGearList[t]);
    // This inherited pointer is cleared so that it is not left on a list that has just been
    // deleted.
    m_poSubMenus = nullptr;
    for (int t = 0; t < kTypes; ++t) {
        NOX::NOX_SAFE_DELETE(m_apoGearButton[t]);
        // Frees the entry table alone. The item records its entries point at belong to the career
        // and stay.
        NOX::NOX_SAFE_DELETE_A(m_apoGearItems[t]);
        NOX::NOX_SAFE_DELETE_A(m_apoBrandTexts[t]);
        NOX::NOX_SAFE_DELETE_A(m_apoNameTexts[t]);
    }
}

// ---- the career ---------------------------------------------------------------------

CQW_RPG_Driver* CDUX_ZVGearMenu::Driver() {
    CDUX_GameModel* model = GetGameModel();
    return model && model->GetRPGSystem() ? model->GetRPGSystem()->GetPlayerDriver() : nullptr;
}

// Builds, for each type, a table of the career's items and notes which one is worn. The old table
// is deleted first, so a repeated call does not leak it.
void CDUX_ZVGearMenu::InitPL() {
    CDUX_GameModel* model = GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    CQW_RPG_Driver* driver = Driver();
    for (int t = 0; t < kTypes; ++t) {
        NOX::NOX_SAFE_DELETE_A(m_apoGearItems[t]);
        m_aiItemCount[t] = 0;
        // The start value when nothing is fitted or the fitted index lies outside the table: the
        // menu then begins on item 0.
        m_aiWornItem[t] = 0;
        const int n = career ? career->GetDUXItems()->GetNItem(t) : 0;
        if (n <= 0) continue;
        m_apoGearItems[t] = NOX::NoxNewA<SGearEntry>(static_cast<unsigned long>(n), __FILE__, __LINE__, __func__, 8);
        if (!m_apoGearItems[t]) continue;
        int count = 0;
        for (int k = 0; k < n; ++k) {
            CQW_RPG_Item* item = career->GetDUXItems()->GetItem(t, k);
            // Stopping at the first gap keeps table position and item index equal. With items 0
            // and 1 present and 2 null, the count is 2 and later items are left out; skipping the
            // gap instead would shift positions against the indices the driver uses.
            if (!item) break;
            m_apoGearItems[t][count].poItem = item;
            m_apoGearItems[t][count].iIndex = k;
            ++count;
        }
        m_aiItemCount[t] = count;
        const int worn = driver ? driver->GetFittedItem(t) : -1;
        if (worn >= 0 && worn < count) m_aiWornItem[t] = worn;
    }
}

void CDUX_ZVGearMenu::ResetGearListsToWoreGears() {
    for (int t = 0; t < kTypes; ++t) {
        m_aiSelItem[t] = m_aiWornItem[t];
        if (m_apoGearList[t]) m_apoGearList[t]->SetStartItem(m_aiSelItem[t]);
    }
}

// The one lookup behind previews, texts and confirmation. It gives null for a bad type, a type
// without items or a selection out of range, so callers may pass in the -1 that TypeOfList returns
// for a foreign id.
const CDUX_ZVGearMenu::SGearEntry* CDUX_ZVGearMenu::Chosen(int type) const {
    if (!ValidType(type) || !m_apoGearItems[type]) return nullptr;
    const int k = m_aiSelItem[type];
    return k >= 0 && k < m_aiItemCount[type] ? &m_apoGearItems[type][k] : nullptr;
}

// A true result also means that Chosen(type) is non-null; GetItemEffectVal and
// UpdateInfoDescription rely on this when they use the entry unchecked. Without a driver, every
// item counts as locked.
bool CDUX_ZVGearMenu::ChosenOwned(int type) const {
    const SGearEntry* chosen = Chosen(type);
    const CQW_RPG_Driver* driver = Driver();
    return chosen && driver && driver->AlreadyGotItem(type, chosen->iIndex);
}

int CDUX_ZVGearMenu::EffectStat(const CQW_RPG_Item* item, int r) {
    if (!item || r < 0) return -1;
    // Because && short-circuits, r goes down on non-zero stats alone. With stats 0, 3, 0, -2 and
    // zeros after them, r = 0 gives stat 1, r = 1 gives stat 3 and r = 2 gives -1.
    for (int stat = 0; stat < CQW_RPG_Names::kNStats; ++stat)
        if (item->aiStats[stat] != 0 && r-- == 0) return stat;
    return -1;
}

const QWchar* CDUX_ZVGearMenu::MovieText(const char* key, int row) const {
    // A negative row is refused before the cast, which would otherwise turn it into a huge
    // unsigned row.
    const QWchar* text = key && row >= 0 ? GetMovieString(m_poFile, key, static_cast<unsigned int>(row)) : nullptr;
    return text ? text : kEmpty;
}

// ---- the selected slot ----------------------------------------------------------------

int CDUX_ZVGearMenu::TypeOfSlotLabel(const char* label, const char* prefix) {
    if (!StartsWith(label, prefix)) return -1;
    const char* digits = label + std::strlen(prefix);
    if (*digits < '0' || *digits > '9') return -1;
    const int slot = NumberAfter(label, prefix);
    // Labels count slots from 1, the table from 0: "BTN_gear3" reads entry 2, the body type. Slots
    // 0 and 5 give -1.
    return slot >= 1 && slot <= kTypes ? aiGearSlotType[slot - 1] : -1;
}

int CDUX_ZVGearMenu::GetSelectedBtnIndex() {
    // First tries the focused object as a slot head, then climbs its parents looking for the list
    // that holds it. A type found this way is also stored, so the call changes shared state even
    // when used as a plain query.
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (focus) {
        // A label without a slot number from 1 to 4 keeps the last type: it would index
        // the slots before or past their table.
        int type = TypeOfSlotLabel(focus->GetName(), kGearPrefix);
        if (type < 0 && StartsWith(focus->GetName(), kGearPrefix)) type = s_iLastSelButton;
        if (type < 0 && focus->GetParent()) {
            // The climb ends at the first list clip. If that clip's label has no valid slot
            // number, the last type is taken, which is never negative unless SetLastSelectedType
            // was given such a value.
            for (const CQW_ZPlacedObj* up = focus->GetParent(); up && type < 0; up = up->GetParent())
                if (StartsWith(up->GetName(), kListPrefix)) {
                    type = TypeOfSlotLabel(up->GetName(), kListPrefix);
                    if (type < 0) type = s_iLastSelButton;
                }
        }
        if (type >= 0) s_iLastSelButton = type;
    }
    return s_iLastSelButton;
}

int CDUX_ZVGearMenu::TypeOfList(unsigned int id) const {
    // Ids 61062 to 61065 belong to this menu's lists. Id 61064 is entry 2, the body type.
    return id >= kFirstListId && id < kFirstListId + kTypes ? aiGearSlotType[id - kFirstListId] : -1;
}

// ---- the skill preview ----------------------------------------------------------------

void CDUX_ZVGearMenu::UpdateSkillBar(int skill) {
    CQW_RPG_Driver* driver = Driver();
    if (!ValidSkill(skill) || !driver) return;
    int worn[kTypes];
    bool lentOwnership[kTypes] = {};
    bool someLocked = false;
    // Taking items off and on moves the driver's XP multiplier by their XP values; it is
    // put back as it was, not recomputed, so that no rounding is left behind.
    const float xpMult = driver->GetXPMult();
    // Dresses the driver in the chosen items and remembers what was worn, so that the bars reset
    // below measure the preview. A type with nothing chosen keeps its item on.
    for (int t = 0; t < kTypes; ++t) {
        worn[t] = driver->GetFittedItem(t);
        const SGearEntry* chosen = Chosen(t);
        if (!chosen) continue;
        const int id = chosen->iIndex;
        // Ownership is lent just for items not yet owned, so taking it back later cannot strip one
        // the player has. The second test keeps the index within the range of items per type.
        if (!driver->AlreadyGotItem(t, id) && id < CQW_RPG_Driver::kNItemsPerType) {
            driver->SetItemOwned(t, id, true);
            lentOwnership[t] = true;
            someLocked = true;
        }
        driver->UnfitItem(t);
        driver->FitItem(t, id);
    }
    if (CDUX_MSTextBtn* button = m_apoSkillButton[skill])
        button->ChangeStatusTo(someLocked ? CDUX_ZOAbsMultiStatBtn::eSTATE_2 : CDUX_ZOAbsMultiStatBtn::eSTATE_0);
    // Both bars are reset, whichever look is shown, and this has to happen before the loop below
    // takes the preview items off.
    if (m_apoSkillBar[skill]) m_apoSkillBar[skill]->Reset();
    if (m_apoSkillBarDis[skill]) m_apoSkillBarDis[skill]->Reset();
    for (int t = 0; t < kTypes; ++t) {
        // Skips the same types as the first loop, as the selection has not moved in between. For
        // worn 2 and locked choice 5, the steps are: lend 5, fit 5, reset the bars, unfit 5, fit
        // 2, take 5 back.
        if (!Chosen(t)) continue;
        driver->UnfitItem(t);
        // A type that had no item worn gets nothing put back.
        if (worn[t] >= 0) driver->FitItem(t, worn[t]);
        if (lentOwnership[t]) driver->SetItemOwned(t, Chosen(t)->iIndex, false);
    }
    driver->SetXPMult(xpMult);
    UpdateTextField(-1, 0.0f);
}

// ---- texts ------------------------------------------------------------------------------

const QWchar* CDUX_ZVGearMenu::GetItemEffectVal(int row) {
    // The text lives in a shared buffer that the next call overwrites, so a caller must use or
    // copy it before asking for another row.
    s_wszTxtTmpBuffer[0] = 0;
    const int t = GetSelectedBtnIndex();
    if (!m_bListOpen || !ChosenOwned(t)) return s_wszTxtTmpBuffer;
    const CQW_RPG_Item* item = Chosen(t)->poItem;
    const int stat = EffectStat(item, row);
    if (stat < 0) return s_wszTxtTmpBuffer;
    const QWchar plus[] = {'+', '%', 'd', 0};
    const QWchar plain[] = {'%', 'd', 0};
    // A positive value needs the explicit plus sign, while a negative one brings its own minus.
    // Zero does not get here, since EffectStat passes over zero stats.
    QWsnwprintf(s_wszTxtTmpBuffer, kTmpBufferSize, item->aiStats[stat] > 0 ? plus : plain, item->aiStats[stat]);
    return s_wszTxtTmpBuffer;
}

void CDUX_ZVGearMenu::UpdateInfoDescription() {
    // With no list open the rows are just hidden; their texts are set again when a list opens.
    if (!m_bListOpen) {
        for (int r = 0; r < kEffectRows; ++r)
            for (CDUX_ZOText* text : {&m_aoEffectLabel[r], &m_aoEffectValue[r]})
                if (text->GetCallbackObj()) text->GetCallbackObj()->SetVisible(false);
        return;
    }
    const int t = GetSelectedBtnIndex();
    const SGearEntry* chosen = Chosen(t);
    const bool owned = ChosenOwned(t);
    for (int r = 0; r < kEffectRows; ++r) {
        // For a locked item every row gets stat -1 and so an empty label, and GetItemEffectVal
        // returns an empty value to match.
        const int stat = owned ? EffectStat(chosen->poItem, r) : -1;
        CQW_ZTextEntry label;
        label.SetText(stat < 0 ? kEmpty : MovieText("SKILL_NAMES_L", stat), true);
        m_aoEffectLabel[r].CopyText(label);
        CQW_ZTextEntry value;
        value.SetText(GetItemEffectVal(r), true);
        m_aoEffectValue[r].CopyText(value);
        for (CDUX_ZOText* text : {&m_aoEffectLabel[r], &m_aoEffectValue[r]}) {
            text->GetText().m_bChanged = 1;
            if (text->GetCallbackObj()) text->GetCallbackObj()->SetVisible(true);
        }
        m_aoEffectRow[r].Update();
    }
    // Empties the shared buffer, which still holds the last row's value.
    s_wszTxtTmpBuffer[0] = 0;
}

const CDUX_ZOTextEntry& CDUX_ZVGearMenu::GetDescText(CDUX_ZView* view, float) {
    CDUX_ZVGearMenu* self = static_cast<CDUX_ZVGearMenu*>(view);
    const int t = self->GetSelectedBtnIndex();
    const QWchar* text = kEmpty;
    // Picks one of three texts: the slot's own description while its list is closed, the item's
    // description when it is owned, or its unlock text when it is locked.
    if (!self->m_bListOpen) {
        text = self->MovieText("GEARS_DESC", t);
    } else if (const SGearEntry* chosen = self->Chosen(t)) {
        text = self->MovieText(self->ChosenOwned(t) ? "ITEM_DESC" : "ITEM_UNLOCK", chosen->poItem->iNameRow);
    }
    self->m_oDescText.SetText(text, true);
    // Refreshing the description also refreshes the effect rows, so the two keep to the same item.
    self->UpdateInfoDescription();
    // The effect rows take the description's place.
    for (int r = 0; r < kEffectRows; ++r) {
        if (self->GetItemEffectVal(r)[0]) {
            self->m_oDescText.SetText(self->MovieText("EMPTY_STRING2", 0), true);
            break;
        }
    }
    s_wszTxtTmpBuffer[0] = 0;
    return self->m_oDescText;
}

const CDUX_ZOTextEntry& CDUX_ZVGearMenu::GetSubMenuBtnTitleText(CDUX_ZView* view, float) {
    CDUX_ZVGearMenu* self = static_cast<CDUX_ZVGearMenu*>(view);
    self->m_oSubMenuTitle.SetText(self->MovieText("GEARS", self->GetSelectedBtnIndex()), true);
    return self->m_oSubMenuTitle;
}

void CDUX_ZVGearMenu::RefreshGearButtons() {
    for (int t = 0; t < kTypes; ++t) {
        CDUX_ZOSubMenuButton* button = m_apoGearButton[t];
        if (!button) continue;
        // After a list closes on a locked item its head shows no brand or name, although
        // m_aiSelItem is back on the earlier item. This lasts until a list closes on an enabled
        // item.
        const SGearEntry* chosen = t == m_iRejectedType ? nullptr : Chosen(t);
        button->SetText(chosen ? MovieText(chosen->poItem->szBrandNameKey, chosen->poItem->iBrandNameRow) : kEmpty, 1);
        button->SetText(chosen ? MovieText(chosen->poItem->szNameKey, chosen->poItem->iNameRow) : kEmpty, 2);
    }
}

void CDUX_ZVGearMenu::ShowNewBadge(int type) {
    CDUX_ZOSubMenuButton* button = ValidType(type) ? m_apoGearButton[type] : nullptr;
    // Does nothing while the badge's movie object has not arrived; RegisterObj calls again once
    // "MOV_new" is registered.
    CQW_ZCallbackInterface* badge = button ? button->GetCBInterface(m_aiNewBadge[type]) : nullptr;
    if (CQW_ZPlacedObj* obj = badge ? badge->GetCallbackObj() : nullptr) obj->SetVisible(m_aiNewCount[type] != 0);
}

void CDUX_ZVGearMenu::ClearNewMark(int type, int index) {
    if (!ValidType(type) || index < 0 || index >= m_aiItemCount[type] || !m_apoGearItems[type]) return;
    CQW_RPG_Item* item = m_apoGearItems[type][index].poItem;
    // Only a mark still on counts down: the badge's count never goes below 0.
    if (!item || !item->bNew) return;
    // Writes to the career's own record and not to a copy, so a menu built later from the same
    // record no longer counts it as new.
    item->bNew = false;
    if (m_aiNewCount[type] > 0) --m_aiNewCount[type];
    ShowNewBadge(type);
    if (CDUX_ZOSMText* list = m_apoGearList[type]) {
        list->SetNew(index, false);
        list->UpdateListItems();
    }
}

// ---- the movie ----------------------------------------------------------------------------

bool CDUX_ZVGearMenu::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base view's associations get the object first, then skill buttons and bars, gear heads
    // and effect rows; the first to accept it ends the search.
    if (CDUX_ZView::RegisterObj(obj, name)) return true;
    if (!obj || !name) return false;
    for (int s = 0; s < kSkills; ++s) {
        if (m_apoSkillButton[s] && m_apoSkillButton[s]->RegisterObj(obj, name)) return true;
        if (m_apoSkillBar[s] && m_apoSkillBar[s]->SetCallbackObj(obj, name)) return true;
        if (m_apoSkillBarDis[s] && m_apoSkillBarDis[s]->SetCallbackObj(obj, name)) return true;
    }
    for (int t = 0; t < kTypes; ++t) {
        if (!m_apoGearButton[t] || !m_apoGearButton[t]->RegisterObj(obj, name)) continue;
        if (strcasecmp(name, kNewBadge) == 0) ShowNewBadge(t);
        // One of the head's text fields may have just arrived, so brand and name are written
        // again.
        RefreshGearButtons();
        return true;
    }
    const bool label = StartsWith(name, kEffectPrefix);
    if (label || StartsWith(name, kValuePrefix)) {
        const int r = NumberAfter(name, label ? kEffectPrefix : kValuePrefix);
        // Rows run from 0 to 5, unlike the slot labels that count from 1. "TXT_effect6" is
        // refused, and a name without digits goes to row 0.
        if (r >= kEffectRows) return false;
        CDUX_ZOText& text = label ? m_aoEffectLabel[r] : m_aoEffectValue[r];
        text.SetCallbackObj(obj);
        m_aoEffectRow[r].RegisterCBInterface(&text);
        // Gives the new object its text and visibility at once instead of leaving it as the movie
        // placed it until the next list event.
        UpdateInfoDescription();
        return true;
    }
    return false;
}

void CDUX_ZVGearMenu::Frame(float dt) {
    CQW_ZPlacedObj* box = m_poInfoBox ? m_poInfoBox->GetCallbackObj() : nullptr;
    // Opens the info box once, on the first frame where the box, its bookmark and the file's
    // allocator are all there. The jump to the label is queued ahead of the play action.
    if (!m_bInfoBoxOpened && box && box->GetBookMark() && m_poFile && m_poFile->GetAllocator()) {
        m_bInfoBoxOpened = true;
        CQW_ZAllocator* pools = m_poFile->GetAllocator();
        if (CQW_ZActionGoToLabel* go = pools->NewActionGoToLabel(box->GetBookMark())) {
            go->SetLabel("FRM_opened");
            m_poFile->AddAction(go);
        }
        if (CQW_ZAction* play = pools->NewActionPlay(box->GetBookMark())) m_poFile->AddAction(play);
    }

    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // The bars wear and take off items for all nine skills, so this work is done on a change of
    // focus and not on every frame.
    if (focus && focus != m_poGearLastFocus) {
        UpdateTextField(-1, 0.0f);
        for (int s = 0; s < kSkills; ++s) UpdateSkillBar(s);
        // With the focus on a slot head no list counts as open; focus on anything else counts as
        // being in a list.
        m_bListOpen = !StartsWith(focus->GetName(), kGearPrefix);
        RefreshGearButtons();
    }
    // A null focus is stored too, so coming back to the same object afterwards counts as a change
    // and refreshes the screen.
    m_poGearLastFocus = focus;

    // A negative timer is idle. From 0.5 with frames of 0.2 it goes to 0.3, 0.1 and -0.1, and the
    // third frame clears the mark; after that this block is skipped until a selection restarts it.
    if (m_fNewFlagTimer >= 0.0f) {
        m_fNewFlagTimer -= dt;
        // The mark that comes off is the one the timer started on, whatever list is open
        // or in focus now.
        if (m_fNewFlagTimer < 0.0f) ClearNewMark(m_iTimerType, m_iTimerItem);
    }
    CDUX_ZView::Frame(dt);
}

// ---- input, lists and transitions ---------------------------------------------------------

void CDUX_ZVGearMenu::PressPlaced(CQW_ZCallbackInterface* cb) {
    CQW_ZPlacedObj* obj = cb ? cb->GetCallbackObj() : nullptr;
    // dynamic_cast turns a null pointer or an object that is not a navigation object into null, so
    // one test covers both cases.
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
    if (nav && nav->IsVisible() && nav->IsEnabled()) nav->SetState(eBUTTON_PRESSED);
}

bool CDUX_ZVGearMenu::CommandFilter(const SInputMessage* msg) {
    if (msg) {
        CDUX_ZOSubMenuButton* button = GetGearButton(GetSelectedBtnIndex());
        // Pressing the arrow comes on top of the command's own effect: the same message still goes
        // to the base view below.
        if (button && IsLeft(msg->command)) PressPlaced(button->GetLeftArrow());
        if (button && IsRight(msg->command)) PressPlaced(button->GetRightArrow());
    }
    return CDUX_ZView::CommandFilter(msg);
}

void CDUX_ZVGearMenu::NotifySMOpen(unsigned int id, int item, bool enabled) {
    const int t = TypeOfList(id);
    // Remembers the selection from before any browsing, for NotifySMClose to restore if the list
    // closes on a locked item.
    if (t >= 0) m_iOpenSel = m_aiSelItem[t];
    m_bListOpen = true;
    UpdateInfoDescription();
    CDUX_ZView::NotifySMOpen(id, item, enabled);
}

void CDUX_ZVGearMenu::NotifySMSelChange(unsigned int id, int item, bool enabled) {
    const int t = TypeOfList(id);
    m_bListOpen = true;
    if (t >= 0 && item >= 0 && item < m_aiItemCount[t]) {
        m_aiSelItem[t] = item;
        const CQW_RPG_Item* record = m_apoGearItems[t][item].poItem;
        const bool isNew = record && record->bNew;
        // Every move within the list restarts or stops the timer, so an item passed over in under
        // half a second keeps its mark.
        m_fNewFlagTimer = isNew ? kNewMarkSeconds : -1.0f;
        m_iTimerType = isNew ? t : -1;
        m_iTimerItem = isNew ? item : -1;
    }
    UpdateInfoDescription();
    CDUX_ZView::NotifySMSelChange(id, item, enabled);
}

void CDUX_ZVGearMenu::NotifySMClose(unsigned int id, int item, bool enabled) {
    const int t = TypeOfList(id);
    m_bListOpen = false;
    // Closing on a locked item undoes the browsing. Opened on 2 and closed on locked 5, the
    // selection and the list's start item go back to 2, and the base view is told 2 as well.
    if (!enabled) item = m_iOpenSel;
    m_iRejectedType = enabled ? -1 : t;
    if (t >= 0 && item >= 0 && item < m_aiItemCount[t]) {
        if (m_apoGearList[t]) m_apoGearList[t]->SetStartItem(item);
        m_aiSelItem[t] = item;
    }
    CQW_ZPlacedObj* confirm = m_poConfirmButton ? m_poConfirmButton->GetCallbackObj() : nullptr;
    if (confirm && !confirm->IsEnabled()) {
        confirm->SetVisible(true);
        confirm->SetEnabled(true);
    }
    RefreshGearButtons();
    const SGearEntry* chosen = Chosen(t);
    // The timer runs on only if the item now selected is still new. A foreign list id gives t =
    // -1, for which Chosen returns null, and that stops the timer too.
    if (!chosen || !chosen->poItem->bNew) m_fNewFlagTimer = -1.0f;
    UpdateInfoDescription();
    CDUX_ZView::NotifySMClose(id, item, enabled);
}

int CDUX_ZVGearMenu::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* tr) {
    const char* name = tr ? tr->szName : nullptr;
    if (!name) return CDUX_ZView::TransitionRequest(tr);
    CQW_ZPlacedObj* confirm = m_poConfirmButton ? m_poConfirmButton->GetCallbackObj() : nullptr;
    const int t = GetSelectedBtnIndex();
    if (strcasecmp(name, "PCBTN_back") == 0 && m_iRejectedType < 0) {
        CDUX_ZOSMText* list = GetList(t);
        // An open list closes first; the navigation is held only until it has closed (its
        // end releases the hold): held with no list closing, nothing would release it.
        if (list && list->IsOpen()) {
            const SInputMessage left = {0, 2, 0, 0};
            // The qualified name skips virtual dispatch, so the sub-menu's own handling of left
            // runs and not an override in the list class.
            list->CDUX_ZOSubMenu::CommandFilter(&left);
            if (m_poNavigation) m_poNavigation->SetHold(true);
        }
        return CDUX_ZView::TransitionRequest(tr);
    }
    // A press on a list row: with the confirm button visible it closes the open list and presses
    // the slot's head. Returning 0 here keeps the request from the base view.
    if (strncasecmp(name, "BTN_sub_", 8) == 0) {
        if (confirm && confirm->IsVisible()) {
            CDUX_ZOSMText* list = GetList(t);
            if (list && list->IsOpen()) {
                const SInputMessage left = {0, 2, 0, 0};
                list->CDUX_ZOSubMenu::CommandFilter(&left);
            }
            if (GetGearButton(t)) PressPlaced(GetGearButton(t)->GetCBInterface());
        }
        return 0;
    }
    // The length 8 covers the whole of "BTN_gear", so any of the slot heads matches. A press on a
    // head is passed on as a press of the confirm button.
    if (strncasecmp(name, kGearPrefix, 8) == 0) {
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(confirm);
        if (nav && nav->IsVisible() && nav->IsEnabled()) nav->SetState(eBUTTON_PRESSED);
        return 0;
    }
    CQW_RPG_Driver* driver = Driver();
    if (strcasecmp(name, "PCBTN_confirm") == 0) {
        for (int type = 0; type < kTypes && driver; ++type) {
            const SGearEntry* chosen = Chosen(type);
            // The first slot whose choice differs from the fitted item, say 3 against 2, starts
            // the change dialog and ends the request. With no difference the confirm goes on to
            // the base view.
            if (chosen && chosen->iIndex != driver->GetFittedItem(type)) {
                // Static storage keeps the name valid after this function returns.
                static char s_szChanged[] = "ZGEAR_CHANGED";
                CQW_ZView::SetTransition(nullptr, s_szChanged, s_szChanged);
                return 0;
            }
        }
        return CDUX_ZView::TransitionRequest(tr);
    }
    if (strcasecmp(name, "ZCONFIRM") == 0 && driver) {
        for (int type = 0; type < kTypes; ++type) {
            // The old item comes off first, because the fit below requires the slot to read as
            // empty, meaning a negative index. It also requires the chosen item to be owned.
            driver->UnfitItem(type);
            const SGearEntry* chosen = Chosen(type);
            if (chosen && driver->GetFittedItem(type) < 0 && driver->AlreadyGotItem(type, chosen->iIndex))
                driver->FitItem(type, chosen->iIndex);
        }
    }
    // "ZCONFIRM" ends up here as well, so the base view handles the transition after the new items
    // have been fitted.
    return CDUX_ZView::TransitionRequest(tr);
}
