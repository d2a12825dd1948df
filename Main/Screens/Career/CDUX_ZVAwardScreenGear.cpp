/*
 * Binds the gear award movie's pictures and texts to the item that the game model names as the
 * award. The constructor loads the picture library and prepares names, bitmaps and text callbacks;
 * RegisterObj then attaches each movie object as it arrives and fills it. The pictures belong to
 * the item found at construction, while the text callbacks look the award up again whenever they
 * are asked. Texts put together here pass through the view's one shared buffer, so each has to be
 * handed to its text entry before the next is built.
 */
#include "Main/Screens/Career/CDUX_ZVAwardScreenGear.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"

const char* const CDUX_ZVAwardScreenGear::kLibrary = "iconsGear.lib";

namespace {

const char* const kEffectPrefix = "TXT_effect";
const char* const kValuePrefix = "TXT_value";
const QWchar kEmpty[] = {0};

// Null when there is no game model or the model has no career; the award lookups test for it
// before they go on.
CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

// The row number after the prefix, 0 to 5; -1 for any other name.
int RowNumber(const char* name, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (!name || strncasecmp(name, prefix, n) != 0) return -1;
    const char* digits = name + n;
    // strtol would also take leading blanks or a sign, so the first character has to be a digit.
    // "TXT_effect3" gives 3, while "TXT_effect" and "TXT_effect-1" give -1.
    if (*digits < '0' || *digits > '9') return -1;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    // Text after the digits is refused through *end. A number too large for a long comes back from
    // strtol as its maximum and so fails the range test too.
    return *end || number >= CDUX_ZVAwardScreenGear::kEffectRows ? -1 : static_cast<int>(number);
}

// Appends text to the shared buffer at *at, never past its last unit, which stays the
// terminator: a reason longer than the buffer is cut.
void Append(const QWchar* text, int* at) {
    QWchar* buffer = CDUX_ZView::s_wszTxtTmpBuffer;
    for (; text && *text && *at < CDUX_ZView::kTmpBufferSize - 1; ++text) buffer[(*at)++] = *text;
    // Written even when text is null or empty, so the buffer ends at *at after every call. *at has
    // to be a valid index on entry.
    buffer[*at] = 0;
}

void AppendNumber(int value, int* at) {
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 units hold any
    // value.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    // Filling the array with zeros supplies the terminator, as the loop below copies only the
    // digits and the sign.
    QWchar wide[16] = {};
    for (int i = 0; digits[i]; ++i) wide[i] = static_cast<QWchar>(digits[i]);
    Append(wide, at);
}

}  // namespace

CDUX_ZVAwardScreenGear::CDUX_ZVAwardScreenGear(CQW_ZFlashFile* file, int* focusIndex) : CDUX_ZView(file, focusIndex) {
    if (CQW_ZTextureMng* textures = file ? file->GetTextureMng() : nullptr) {
        textures->LoadLibrary(kLibrary, true);
        // Remembered so that the destructor unloads the library only if this screen asked for it.
        m_bLibraryLoaded = true;
    }
    // Only the bitmap names and numbers are set here; the textures wait for BindPicture. Without
    // an item both infos stay without a key, which is what BindPicture tests.
    if (const CQW_RPG_Item* item = GetAwardedItem()) {
        m_oPictureInfo.SetBitmap(item->szBitmapName, kPictureNumber);
        m_oLogoInfo.SetBitmap(item->szTextureName, kLogoNumber);
    }
    // The names are kept in member arrays, so the pointers handed on last as long as the screen.
    // Row 2 gets "TXT_effect2" and "TXT_value2", the form that RowNumber takes apart again.
    for (int r = 0; r < kEffectRows; ++r) {
        std::snprintf(m_aaszEffectNames[r], kNameSize, "%s%d", kEffectPrefix, r);
        std::snprintf(m_aaszValueNames[r], kNameSize, "%s%d", kValuePrefix, r);
        m_aoEffectNames[r].SetName(m_aaszEffectNames[r]);
        m_aoEffectValues[r].SetName(m_aaszValueNames[r]);
        m_aoGlue[r].SetField(m_aaszEffectNames[r], 0);
        m_aoGlue[r].SetField(m_aaszValueNames[r], 1);
        // The movie places the values: the glue never moves them.
        m_aoGlue[r].SetEnabled(false);
    }
    // The counts match the calls that follow, four text fields and no button, and have to change
    // with them.
    InitAssociations(4, 0);
    AssociateTextField("TXT_msg", GetMotivationText, true, nullptr);
    AssociateTextField("TXT_gear_desc", GetItemDescText, true, nullptr);
    AssociateTextField("TXT_gear_name", GetItemNameText, true, nullptr);
    AssociateTextField("TXT_gear_type", GetItemTypeText, true, nullptr);
}

CDUX_ZVAwardScreenGear::~CDUX_ZVAwardScreenGear() {
    // Both pictures are released before the library they came from.
    m_oPictureInfo.Unload();
    m_oLogoInfo.Unload();
    if (m_bLibraryLoaded && m_poFile && m_poFile->GetTextureMng()) m_poFile->GetTextureMng()->UnloadLibrary(kLibrary);
}

const CQW_RPG_SpecialEventItem* CDUX_ZVAwardScreenGear::GetGlobalAward() {
    CDUX_GameModel* model = GetGameModel();
    if (!model || model->GetAwardSource() != CDUX_GameModel::eAS_Global) return nullptr;
    // The flow takes the award off its type's list before the screen opens; shown on its
    // own, the screen shows the top of the list.
    return model->GetShownGlobalAward(model->GetAwardKind());
}

const CQW_RPG_Item* CDUX_ZVAwardScreenGear::GetAwardedItem() {
    CDUX_GameModel* model = GetGameModel();
    CQW_RPG_System* career = Career();
    if (!model || !career) return nullptr;
    const CQW_RPG_Award* award = nullptr;
    // A global award comes first. The selected race's award counts only when the model names the
    // race as the source; with any other source, or no selected race, award stays null.
    if (const CQW_RPG_SpecialEventItem* global = GetGlobalAward()) {
        award = &global->oReward;
    } else if (model->GetAwardSource() == CDUX_GameModel::eAS_Race) {
        if (const CQW_RPG_Race* race = career->GetDynastyMode()->GetSelectedRace()) award = &race->GetAward();
    }
    // Only an item award names an item (a random one is listed as the item it gave).
    return award && award->iType == CQW_RPG_Award::eItem
               ? career->GetDUXItems()->GetItem(award->iItemType, award->iItemIndex)
               : nullptr;
}

// Counts r down over the non-zero stats only, because the second test runs only when the first
// holds. With stats 0, 3, 0, -2, row 0 gives index 1, row 1 gives index 3 and row 2 finds none.
int CDUX_ZVAwardScreenGear::EffectStat(const CQW_RPG_Item* item, int r) {
    if (!item || r < 0) return -1;
    for (int stat = 0; stat < CQW_RPG_Names::kNStats; ++stat)
        if (item->aiStats[stat] != 0 && r-- == 0) return stat;
    return -1;
}

const QWchar* CDUX_ZVAwardScreenGear::GetItemEffectVal(int r) {
    const CQW_RPG_Item* item = GetAwardedItem();
    const int stat = EffectStat(item, r);
    // Cleared before the early return, so an empty row does not leave an older text in the shared
    // buffer.
    s_wszTxtTmpBuffer[0] = 0;
    if (stat < 0) return kEmpty;
    int at = 0;
    // "%d" writes a minus sign but no plus, so the plus is added here for gains.
    if (item->aiStats[stat] > 0) Append(u"+", &at);
    AppendNumber(item->aiStats[stat], &at);
    return s_wszTxtTmpBuffer;
}

const QWchar* CDUX_ZVAwardScreenGear::MovieText(const char* key, int row) const {
    // The test for a negative row comes before the cast, which would turn -1 into a huge row
    // number. A string that is not found becomes an empty one, so callers can append or set the
    // result without testing for null.
    const QWchar* text = row < 0 ? nullptr : GetMovieString(m_poFile, key, static_cast<unsigned int>(row));
    return text ? text : kEmpty;
}

// Goes through all rows each time, because the movie's objects arrive one by one; a text that has
// no object yet is filled but has nothing to make visible.
void CDUX_ZVAwardScreenGear::RefreshEffects() {
    const CQW_RPG_Item* item = GetAwardedItem();
    for (int r = 0; r < kEffectRows; ++r) {
        const int stat = EffectStat(item, r);
        CQW_ZTextEntry name;
        // The stat index is also the row in "SKILL_NAMES_L", so the order of aiStats and of that
        // table must agree.
        name.SetText(stat < 0 ? kEmpty : MovieText("SKILL_NAMES_L", stat), false);
        m_aoEffectNames[r].CopyText(name);
        CQW_ZTextEntry value;
        // The text lies in the shared buffer, which the next pass overwrites, so it is passed on
        // within this one.
        value.SetText(GetItemEffectVal(r), true);
        m_aoEffectValues[r].CopyText(value);
        for (CDUX_ZOText* text : {&m_aoEffectNames[r], &m_aoEffectValues[r]})
            if (text->GetCallbackObj()) text->GetCallbackObj()->SetVisible(true);
        m_aoGlue[r].Update();
    }
}

void CDUX_ZVAwardScreenGear::BindPicture(CDUX_ZOBitmap& bitmap, CQW_ZOBitmapInfo& info, CQW_ZCallbackObj* obj) {
    // Attached before the key is tested, so the bitmap has its object even when there is no
    // picture to show.
    bitmap.SetCallbackObj(obj);
    CQW_ZDisplayList* list = obj->GetDisplayList();
    CQW_ZFlashFile* movie = list ? list->GetMovie() : nullptr;
    // No awarded item: no picture at all.
    if (!info.GetKey()) return;
    // A texture that is already loaded is kept when the movie registers the object again.
    if (movie && !info.GetTexture()) info.Load(movie->GetTextureMng());
    bitmap.SetItems(&info, 1);
    bitmap.SetItemNr(0);
}

bool CDUX_ZVAwardScreenGear::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base class sees every object first, and its answer is returned even when a branch below
    // binds the object as well.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    if (strcasecmp(name, "IMG_logo_gear") == 0) {
        BindPicture(m_oPicture, m_oPictureInfo, obj);
    } else if (strcasecmp(name, "IMG_logobrand") == 0) {
        BindPicture(m_oLogo, m_oLogoInfo, obj);
    } else if (strcasecmp(name, "TXT_num") == 0) {
        // The number starts out as an empty-string entry; only a global award for reaching a level
        // replaces it.
        m_oNumber.SetText("EMPTY_STRING2", 0);
        const CQW_RPG_SpecialEventItem* global = GetGlobalAward();
        if (global && global->iKind == CQW_RPG_SpecialEventItem::eLevel) {
            // Held at 99: level 40 shows as 40, level 120 as 99.
            const int level = global->iLevelThreshold > kMaxShownLevel ? kMaxShownLevel : global->iLevelThreshold;
            m_oNumber.SetInteger(level, 0, 0);
        }
        CDUX_ZOTextEntry::ShowIn(obj, &m_oNumber);
    } else if (const int effect = RowNumber(name, kEffectPrefix); effect >= 0) {
        m_aoEffectNames[effect].SetCallbackObj(obj);
        m_aoGlue[effect].RegisterCBInterface(&m_aoEffectNames[effect]);
        RefreshEffects();
    } else if (const int value = RowNumber(name, kValuePrefix); value >= 0) {
        m_aoEffectValues[value].SetCallbackObj(obj);
        m_aoGlue[value].RegisterCBInterface(&m_aoEffectValues[value]);
        RefreshEffects();
    }
    return taken;
}

// Builds the reason as the condition's text, a space, and a number or word; a victories award with
// threshold 5 ends in "5". The entry is refilled on each call, so a change of award shows the next
// time the text is asked for.
const CDUX_ZOTextEntry& CDUX_ZVAwardScreenGear::GetMotivationText(CDUX_ZView* view, float) {
    CDUX_ZVAwardScreenGear* self = static_cast<CDUX_ZVAwardScreenGear*>(view);
    CDUX_GameModel* model = GetGameModel();
    const CQW_RPG_SpecialEventItem* global = GetGlobalAward();
    CQW_RPG_System* career = Career();
    s_wszTxtTmpBuffer[0] = 0;
    int at = 0;
    if (!global || !career) {
        // Without a global award there is one reason to give, a pending event award from the race;
        // in every other case the text stays empty.
        if (model && model->GetAwardSource() == CDUX_GameModel::eAS_Race && model->IsEventAwardPending())
            Append(self->MovieText("AWARD_FIXEDOPP", 0), &at);
        self->m_oMotivation.SetText(s_wszTxtTmpBuffer, true);
        return self->m_oMotivation;
    }
    typedef CQW_RPG_SpecialEventItem K;
    const int kind = global->iKind;
    // The award kind is used directly as the row, so the order of the kinds and of the
    // "AWARD_CONDITION" table must agree.
    const QWchar* condition = self->MovieText("AWARD_CONDITION", kind);
    // A word or withNumber asks for the two-part text after the switch; a case that sets neither
    // skips that block.
    const QWchar* word = nullptr;
    int number = 0;
    bool withNumber = false;
    switch (kind) {
        case K::eEvents:
            word = self->MovieText(global->szDescKey, global->iDescRow);
            break;
        case K::eXP:
            number = global->iXPThreshold, withNumber = true;
            break;
        case K::eLevel: {
            // The experience between the level before and this one; levels outside the
            // thresholds' table (1 to 40) count 0.
            const int level = global->iLevelThreshold;
            const int32_t* thresholds = career->GetLevelTresholds();
            // With thresholds of 1000 for level 4 and 2500 for level 5, a level 5 award shows
            // 1500. Level 1 reads entry 0, which is why the range starts at 1.
            number =
                level >= 1 && level < CQW_RPG_System::kNLevelTresholds ? thresholds[level] - thresholds[level - 1] : 0;
            withNumber = true;
            break;
        }
        case K::eInGameXP:
            number = global->iInGameXPThreshold, withNumber = true;
            break;
        case K::eBreakdowns:
            number = global->iPsycheOutThreshold, withNumber = true;
            break;
        case K::eVictories:
            number = global->iVictoriesThreshold, withNumber = true;
            break;
        case K::eRace: {
            const CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
            const CQW_RPG_Race* race = nullptr;
            // Career races are searched before multiplayer ones, and the first match ends both
            // loops. An id found in neither gives an empty word, which is not null, so the
            // condition is still written.
            for (int i = 0; i < dynasty->GetNOfCareerRaces() && !race; ++i)
                if (dynasty->GetCareerRace(i)->GetId() == global->iRace) race = dynasty->GetCareerRace(i);
            for (int i = 0; i < dynasty->GetNOfMultiplayerRaces() && !race; ++i)
                if (dynasty->GetMultiplayerRace(i)->GetId() == global->iRace) race = dynasty->GetMultiplayerRace(i);
            word = race ? self->MovieText(race->GetRaceNameKey(), race->GetRaceNameRow()) : kEmpty;
            break;
        }
        case K::eChampionship:
        case K::eChampionshipComplete:
            word = self->MovieText("ROOKIE_MENU", global->iChampionship);
            break;
        case K::eSeason:
            word = self->MovieText("TOUR_SEL", global->iSeason);
            break;
        case K::eChallenge:
            word = self->MovieText("CHALLENGES", global->iChallengeType);
            break;
        case K::eAllSeasons:
        case K::eAllChallenges:
            // These kinds need neither number nor word, so the condition stands alone, without the
            // space.
            Append(condition, &at);
            break;
        default:
            break;
    }
    if (word || withNumber) {
        Append(condition, &at);
        Append(u" ", &at);
        if (withNumber)
            AppendNumber(number, &at);
        else
            Append(word, &at);
    }
    self->m_oMotivation.SetText(s_wszTxtTmpBuffer, true);
    return self->m_oMotivation;
}

const CDUX_ZOTextEntry& CDUX_ZVAwardScreenGear::GetItemDescText(CDUX_ZView* view, float) {
    CDUX_ZVAwardScreenGear* self = static_cast<CDUX_ZVAwardScreenGear*>(view);
    const CQW_RPG_Item* item = GetAwardedItem();
    // The description shares its row number with the item's name; only the table differs.
    self->m_oDescription.SetText(item ? self->MovieText("ITEM_DESC", item->iNameRow) : kEmpty, false);
    return self->m_oDescription;
}

const CDUX_ZOTextEntry& CDUX_ZVAwardScreenGear::GetItemNameText(CDUX_ZView* view, float) {
    CDUX_ZVAwardScreenGear* self = static_cast<CDUX_ZVAwardScreenGear*>(view);
    const CQW_RPG_Item* item = GetAwardedItem();
    // Here the item itself names the table as well as the row, unlike the description and the
    // type, whose tables are fixed.
    self->m_oName.SetText(item ? self->MovieText(item->szNameKey, item->iNameRow) : kEmpty, false);
    return self->m_oName;
}

const CDUX_ZOTextEntry& CDUX_ZVAwardScreenGear::GetItemTypeText(CDUX_ZView* view, float) {
    CDUX_ZVAwardScreenGear* self = static_cast<CDUX_ZVAwardScreenGear*>(view);
    const CQW_RPG_Item* item = GetAwardedItem();
    self->m_oType.SetText(item ? self->MovieText("GEARS", item->iType) : kEmpty, false);
    return self->m_oType;
}
