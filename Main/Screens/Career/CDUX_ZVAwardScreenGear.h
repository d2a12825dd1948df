// The gear award screen ("Menu\gear_award."): the gear item the player was just
// awarded, by the race just run or by the career as a whole: its picture and brand logo
// from "iconsGear.lib", its name, type and description, up to six of its non-zero skill
// bonuses ("TXT_effect0"-"5" beside "TXT_value0"-"5"), the reason for the award and,
// for a level award, the level reached ("TXT_num"). The award is read from the game
// model each time it is needed; the screen changes nothing and leaves every transition
// to the flow. An award whose item is not in the table shows empty texts and no
// pictures.
#pragma once
#include "Main/FrontEnd/CDUX_ZOBitmap.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZOGluedTexts.h"

class CQW_RPG_Item;
class CQW_RPG_SpecialEventItem;

class CDUX_ZVAwardScreenGear : public CDUX_ZView {
public:
    static constexpr int kEffectRows = 6;
    static constexpr int kNameSize = 32;
    static constexpr unsigned short kPictureNumber = 63340;
    static constexpr unsigned short kLogoNumber = 63361;
    static constexpr int kMaxShownLevel = 99;
    static const char* const kLibrary;  // "iconsGear.lib"

    CDUX_ZVAwardScreenGear(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVAwardScreenGear() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    // The award being shown: the global award record (null for the race's own award or
    // none) and the item it names (null when the table has no such item).
    static const CQW_RPG_SpecialEventItem* GetGlobalAward();
    static const CQW_RPG_Item* GetAwardedItem();

    // The value text of effect row r ("+3", "-2"), in the shared buffer; empty when the
    // item has fewer non-zero bonuses.
    static const QWchar* GetItemEffectVal(int r);

    static const CDUX_ZOTextEntry& GetMotivationText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetItemDescText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetItemNameText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetItemTypeText(CDUX_ZView* view, float dt);

    CDUX_ZOText& GetEffectName(int r) { return m_aoEffectNames[r]; }
    CDUX_ZOText& GetEffectValue(int r) { return m_aoEffectValues[r]; }
    const CDUX_ZOTextEntry& GetNumberText() const { return m_oNumber; }
    const CQW_ZOBitmapInfo& GetPictureInfo() const { return m_oPictureInfo; }
    const CQW_ZOBitmapInfo& GetLogoInfo() const { return m_oLogoInfo; }

private:
    // The stat index of the item's r-th non-zero bonus; -1 when none.
    static int EffectStat(const CQW_RPG_Item* item, int r);
    // The row's texts from the awarded item.
    void RefreshEffects();
    void BindPicture(CDUX_ZOBitmap& bitmap, CQW_ZOBitmapInfo& info, CQW_ZCallbackObj* obj);
    const QWchar* MovieText(const char* key, int row) const;

    CQW_ZOBitmapInfo m_oPictureInfo;
    CQW_ZOBitmapInfo m_oLogoInfo;
    CDUX_ZOBitmap m_oPicture;
    CDUX_ZOBitmap m_oLogo;
    CQW_ZOGluedTexts m_aoGlue[kEffectRows];
    CDUX_ZOText m_aoEffectNames[kEffectRows];
    CDUX_ZOText m_aoEffectValues[kEffectRows];
    char m_aaszEffectNames[kEffectRows][kNameSize];
    char m_aaszValueNames[kEffectRows][kNameSize];
    unsigned int m_uiLibrary = 0;
    bool m_bLibraryLoaded = false;
    CDUX_ZOTextEntry m_oNumber;
    CDUX_ZOTextEntry m_oName;
    CDUX_ZOTextEntry m_oType;
    CDUX_ZOTextEntry m_oDescription;
    CDUX_ZOTextEntry m_oMotivation;
};
