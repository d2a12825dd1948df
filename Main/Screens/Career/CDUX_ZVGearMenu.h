// The gear menu ("Menu\gear_menu."): the player chooses the gear item worn in each of
// four slots. Each slot is a head button ("BTN_gear1"-"4") with a list of the items of
// its type ("MOV_gear1"-"4", locked items greyed); nine skill buttons ("BTN_skill1"-"9")
// show, through their bars, the driver's skills as they would be with the highlighted
// items worn, and all turn to their "_dis" look while a highlighted item is locked; the
// info box lists up to six skill effects of the highlighted item. Items newly won carry
// a "new" mark until they have been highlighted for half a second. Confirming a changed
// choice goes through the flow's dialog ("ZGEAR_CHANGED"); on its "ZCONFIRM" the old
// items come off and the chosen ones go on. Nothing else changes the career: the skill
// preview wears the chosen items only for the time of one bar's reset.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZOGluedTexts.h"

class CDUX_MSTextBtn;
class CDUX_ZOSkillBar;
class CDUX_ZOSMText;
class CDUX_ZOSMTextInfo;
class CDUX_ZOSubMenuButton;
class CQW_RPG_Driver;
class CQW_RPG_Item;

class CDUX_ZVGearMenu : public CDUX_ZView {
public:
    static constexpr int kSkills = 9;
    static constexpr int kTypes = 4;
    static constexpr int kEffectRows = 6;
    static constexpr int kListRows = 6;
    static constexpr unsigned int kFirstListId = 61062;
    static constexpr float kNewMarkSeconds = 0.5f;
    // Skill button i shows skill aiSkillOrder[i]; slot j holds items of type
    // aiGearSlotType[j]; the list of type t keeps its cursor on row GEARS_SELECTED_ROW[t].
    static const int aiSkillOrder[kSkills];
    static const int aiGearSlotType[kTypes];
    static const int GEARS_SELECTED_ROW[kTypes];

    // An item of a slot's list: its record and its index within its type.
    struct SGearEntry {
        CQW_RPG_Item* poItem = nullptr;
        int iIndex = 0;
    };

    CDUX_ZVGearMenu(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVGearMenu() override;

    void Frame(float dt) override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    void NotifySMOpen(unsigned int id, int item, bool enabled) override;
    void NotifySMClose(unsigned int id, int item, bool enabled) override;
    void NotifySMSelChange(unsigned int id, int item, bool enabled) override;

    void InitPL();
    void ResetGearListsToWoreGears();
    // The type of the slot the focus is on (its head or a row of its list); the last one
    // seen when the focus is elsewhere.
    int GetSelectedBtnIndex();
    // The bars of skill s with every highlighted item worn for the moment.
    void UpdateSkillBar(int skill);
    void UpdateInfoDescription();
    // Row r's value ("+3", "-2") of the highlighted item of the selected type, in the
    // shared buffer; empty while no list is open, for a locked item or past its effects.
    const QWchar* GetItemEffectVal(int row);

    static const CDUX_ZOTextEntry& GetDescText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetSubMenuBtnTitleText(CDUX_ZView* view, float dt);

    // The type whose slot the focus was on last, kept over every gear menu of the run.
    static int GetLastSelectedType() { return s_iLastSelButton; }
    static void SetLastSelectedType(int type) { s_iLastSelButton = type; }

    int GetNOfItems(int type) const { return ValidType(type) ? m_aiItemCount[type] : 0; }
    int GetSelItem(int type) const { return ValidType(type) ? m_aiSelItem[type] : -1; }
    int GetWornItem(int type) const { return ValidType(type) ? m_aiWornItem[type] : -1; }
    int GetNewCount(int type) const { return ValidType(type) ? m_aiNewCount[type] : 0; }
    bool IsListOpen() const { return m_bListOpen; }
    int GetRejectedType() const { return m_iRejectedType; }
    float GetNewFlagTimer() const { return m_fNewFlagTimer; }
    CDUX_ZOSMText* GetList(int type) const { return ValidType(type) ? m_apoGearList[type] : nullptr; }
    CDUX_ZOSubMenuButton* GetGearButton(int type) const { return ValidType(type) ? m_apoGearButton[type] : nullptr; }
    CDUX_MSTextBtn* GetSkillButton(int skill) const { return ValidSkill(skill) ? m_apoSkillButton[skill] : nullptr; }
    CDUX_ZOSkillBar* GetSkillBar(int skill) const { return ValidSkill(skill) ? m_apoSkillBar[skill] : nullptr; }
    CDUX_ZOText& GetEffectLabel(int row) { return m_aoEffectLabel[row]; }
    CDUX_ZOText& GetEffectValue(int row) { return m_aoEffectValue[row]; }

private:
    static bool ValidType(int type) { return type >= 0 && type < kTypes; }
    static bool ValidSkill(int skill) { return skill >= 0 && skill < kSkills; }
    static CQW_RPG_Driver* Driver();
    // The highlighted item of a type (null for none).
    const SGearEntry* Chosen(int type) const;
    bool ChosenOwned(int type) const;
    // The stat of the item's r-th non-zero effect; -1 when none.
    static int EffectStat(const CQW_RPG_Item* item, int r);
    const QWchar* MovieText(const char* key, int row) const;
    void RefreshGearButtons();
    void ShowNewBadge(int type);
    // The new mark of item index of the type comes off (once; counts stay at 0 or more).
    void ClearNewMark(int type, int index);
    int TypeOfList(unsigned int id) const;
    // The type after a slot label's prefix ("BTN_gear2" -> slot 2); -1 for a label
    // without a slot number from 1 to 4.
    static int TypeOfSlotLabel(const char* label, const char* prefix);
    void PressPlaced(CQW_ZCallbackInterface* cb);

    static int s_iLastSelButton;

    CDUX_MSTextBtn* m_apoSkillButton[kSkills] = {};
    CDUX_ZOSkillBar* m_apoSkillBar[kSkills] = {};
    CDUX_ZOSkillBar* m_apoSkillBarDis[kSkills] = {};
    CDUX_ZOSubMenuButton* m_apoGearButton[kTypes] = {};
    CDUX_ZOSMText* m_apoGearList[kTypes] = {};
    SGearEntry* m_apoGearItems[kTypes] = {};
    int m_aiItemCount[kTypes] = {};
    CDUX_ZOSMTextInfo* m_apoBrandTexts[kTypes] = {};
    CDUX_ZOSMTextInfo* m_apoNameTexts[kTypes] = {};
    int m_aiSelItem[kTypes] = {};
    int m_aiWornItem[kTypes] = {};
    int m_aiNewCount[kTypes] = {};
    int m_aiNewBadge[kTypes] = {};  // the head's "MOV_new" sub-object index
    int m_iOpenSel = -1;
    int m_iRejectedType = -1;
    bool m_bListOpen = false;
    float m_fNewFlagTimer = -1.0f;
    // What the running new-mark timer will clear: the type and item it started on.
    int m_iTimerType = -1;
    int m_iTimerItem = -1;
    CQW_ZOGluedTexts m_aoEffectRow[kEffectRows];
    CDUX_ZOText m_aoEffectLabel[kEffectRows];
    CDUX_ZOText m_aoEffectValue[kEffectRows];
    char m_aaszEffectNames[kEffectRows][2][CQW_ZOGluedTexts::kNameSize];
    CDUX_ZOTextEntry m_oDescText;
    CDUX_ZOTextEntry m_oSubMenuTitle;
    CQW_ZNavigationObj* m_poGearLastFocus = nullptr;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    CQW_ZCallbackInterface* m_poInfoBox = nullptr;
    bool m_bInfoBoxOpened = false;
    char m_aaszSkillNames[kSkills][2][32];
    char m_aaszGearNames[kTypes][32];
    char m_aaszListNames[kTypes][32];
};
