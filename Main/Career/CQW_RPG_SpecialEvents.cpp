// "DATA\Awards.xml": each child of the root is an award whose first child is its
// condition (attribute "Type" and a value by type) and whose next child is its reward
// (the career's reward element, with an optional "Team" restriction).
#include "Main/Career/CQW_RPG_SpecialEvents.h"

#include <string>

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_AwardXml.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Names.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_SpecialEvents::kFile = "DATA\\Awards.xml";

namespace {

using X = CQW_RPG_XmlFile;
using Item = CQW_RPG_SpecialEventItem;

// The index is stored as the kind without translation, so the order must follow
// CQW_RPG_SpecialEventItem::EKind: "Championship" stands at 7, which is eChampionship. A new kind
// needs the same place in both.
const char* const kKinds[] = {"Events",     "XP",        "Level",  "InGameXP",  "Breakdowns",
                              "Victories",  "Race",      "Championship", "ChampionshipComplete",
                              "Season",     "Challenge", "All Seasons",  "All Challenges"};
// This file's own names of the championships and challenge types (the indices mean the
// same as those of "Races.xml").
const char* const kChampionships[] = {"Hot Hatch", "Roadster", "Coupe", "Grand Touring", "Racing", "Hidden"};
// "Time_Limit" is written with an underscore here and with a blank in the races file; both stand
// at index 6.
const char* const kChallengeTypes[] = {"Nitro", "Handling", "Top Speed", "Braking", "Damage", "Overtake", "Time_Limit"};

// The index of a name in its table; 0 for any other.
template <size_t N>
int NameIndex(const std::string& text, const char* const (&names)[N]) {
    const int i = X::IndexOf(text, names, static_cast<int>(N));
    return i < 0 ? 0 : i;
}

// A race that is not found is reported, and its negative id is still returned and stored by the
// callers.
int RaceId(const std::string& tag, const CQW_RPG_DynastyMode* dynasty) {
    const int id = dynasty ? dynasty->FindRaceIdByTag(tag.c_str()) : -1;
    if (id < 0) X::IdNotValid(tag);
    return id;
}

// Fills only the fields that the kind uses; the others keep the defaults of a new item. Conditions
// naming races look them up here, so the dynasty's race lists must be loaded first.
void ReadCondition(CQW_AbsXmlElement* e, const CQW_RPG_DynastyMode* dynasty, Item& item) {
    const std::string type = X::Attribute(e, "Type");
    item.iKind = X::IndexOf(type, kKinds, static_cast<int>(sizeof kKinds / sizeof kKinds[0]));
    switch (item.iKind) {
    case Item::eEvents:
        // The list holds 200 races: further ones are ignored.
        for (CQW_AbsXmlElement* r = X::FirstChild(e); r && item.iNOfEvents < Item::kMaxEvents; r = X::Next(r)) {
            // A name of no race takes a slot too, so iNOfEvents counts the entries read, up to
            // 200.
            item.aiEvents[item.iNOfEvents++] = RaceId(X::Text(r), dynasty);
        }
        item.iDescRow = X::AttributeInt(e, "DescNameRow");
        X::CopyText(item.szDescKey, sizeof item.szDescKey, X::Attribute(e, "DescNameKey"));
        break;
    case Item::eXP:
        item.iXPThreshold = X::Int(e);
        break;
    case Item::eLevel:
        item.iLevelThreshold = X::Int(e);
        break;
    case Item::eInGameXP:
        item.iInGameXPThreshold = X::Int(e);
        break;
    case Item::eBreakdowns:
        item.iPsycheOutThreshold = X::Int(e);
        break;
    case Item::eVictories:
        item.iVictoriesThreshold = X::Int(e);
        break;
    case Item::eRace:
        item.iRace = RaceId(X::Text(e), dynasty);
        break;
    case Item::eChampionship:
    case Item::eChampionshipComplete:
        // The element's text gives the championship and its "Season" attribute the season: "Coupe"
        // stores 2. A text outside the table stores 0 without a report.
        item.iChampionship = NameIndex(X::Text(e), kChampionships);
        item.iSeason = NameIndex(X::Attribute(e, "Season"), CQW_RPG_Names::kSeasons);
        break;
    case Item::eSeason:
        item.iSeason = NameIndex(X::Text(e), CQW_RPG_Names::kSeasons);
        break;
    case Item::eChallenge:
        item.iChallengeType = NameIndex(X::Text(e), kChallengeTypes);
        break;
    case Item::eAllSeasons:
    case Item::eAllChallenges:
        break;
    default:
        // A type of no kind: never met.
        item.iKind = Item::eNone;
        X::IdNotValid(type);
        break;
    }
}

}  // namespace

CQW_RPG_SpecialEvents::~CQW_RPG_SpecialEvents() {
    // The list owns its items. Slots are filled without gaps, so deleting the first m_iCount
    // covers them all.
    for (int i = 0; i < m_iCount; ++i) NOX::NOX_SAFE_DELETE(m_apoItems[i]);
}

// Awards are appended from m_iCount on and nothing is emptied first, so a second call adds to the
// first and shares its 200 places.
bool CQW_RPG_SpecialEvents::LoadFromXML(const char* fileName, const CQW_RPG_DynastyMode* dynasty,
                                        const CQW_RPG_DUX_Cars* cars, const CQW_RPG_DUX_Items* items,
                                        const CQW_RPG_Trophies* trophies, const CQW_RPG_DUX_Tracks* tracks,
                                        const CQW_RPG_DUX_Teams* teams) {
    X file(fileName);
    if (!file.Root()) return false;
    CQW_RPG_AwardTables tables;
    tables.poItems = items;
    tables.poCars = cars;
    tables.poTrophies = trophies;
    tables.poTracks = tracks;
    for (CQW_AbsXmlElement* award = X::FirstChild(file.Root()); award && m_iCount < kCapacity;
         award = X::Next(award)) {
        Item* item = NOX_NEW Item();
        if (!item) break;
        CQW_AbsXmlElement* condition = X::FirstChild(award);
        if (condition) ReadCondition(condition, dynasty, *item);
        if (CQW_AbsXmlElement* reward = X::Next(condition)) {
            const std::string team = X::Attribute(reward, "Team");
            // Without a "Team" attribute the reward's default team stays. A known tag restricts
            // the award, and IsConditionAchieved then compares the driver's team before the
            // condition itself.
            if (!team.empty()) {
                item->oReward.iTeam = teams ? teams->FindByTag(team.c_str()) : -1;
                if (item->oReward.iTeam < 0) X::IdNotValid(team);
            }
            ReadAwardFromXML(reward, tables, item->oReward);
        }
        // The list takes ownership only once the item is filled. An award without a reward element
        // is stored as well, with the default reward.
        m_apoItems[m_iCount++] = item;
    }
    return true;
}

// The type decides which fields mean something, so it is compared before them. For an item both
// type and index must agree: type 1, index 4 does not match type 1, index 5. Awards already given
// count too, since bPending is not looked at.
bool CQW_RPG_SpecialEvents::AlreadyPresentAward(const CQW_RPG_Award& award) const {
    for (int i = 0; i < m_iCount; ++i) {
        const CQW_RPG_Award& a = m_apoItems[i]->oReward;
        if (a.iType != award.iType) continue;
        switch (award.iType) {
        case CQW_RPG_Award::eItem:
            if (a.iItemType == award.iItemType && a.iItemIndex == award.iItemIndex) return true;
            break;
        case CQW_RPG_Award::eCar:
            if (a.iCarId == award.iCarId) return true;
            break;
        case CQW_RPG_Award::eTrack:
            if (a.iTrackId == award.iTrackId) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Conditions and rewards stay as loaded, so a new career needs no second reading of the file.
void CQW_RPG_SpecialEvents::ResetPending() {
    for (int i = 0; i < m_iCount; ++i) m_apoItems[i]->bPending = true;
}
