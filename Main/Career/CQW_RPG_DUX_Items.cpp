/*
 * Fills item records from an XML document and answers lookups by type, index and level. While
 * loading, an item gets a running index within its type, so type and index together identify it,
 * and GetItem finds it again by that pair. The lookups scan the table in file order, so their
 * results depend on that order. The level search collects a short list of candidates first and
 * leaves the choice to the random source it is given.
 */
#include "Main/Career/CQW_RPG_DUX_Items.h"

#include <string>

#include "Main/Career/CQW_RPG_Random.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_DUX_Items::kFile = "DATA\\Items.xml";

namespace {

using X = CQW_RPG_XmlFile;

struct SBonus {
    const char* tag;
    float CQW_RPG_Item::*field;
};
// Bonuses are floats, unlike the integer stats; ReadItem looks here only after the stat names have
// failed to match.
const SBonus kBonuses[] = {
    {"XP", &CQW_RPG_Item::fXP},
    {"CarCondition", &CQW_RPG_Item::fCarCondition},
    {"DriverCondition", &CQW_RPG_Item::fDriverCondition},
    {"VisionPoints", &CQW_RPG_Item::fVisionPoints},
    {"IntimidationDamage", &CQW_RPG_Item::fIntimidationDamage},
};

void ReadItem(CQW_AbsXmlElement* element, CQW_RPG_Item& item) {
    X::CopyText(item.szTag, sizeof item.szTag, X::Tag(element));
    const std::string type = X::Attribute(element, "Type");
    const int code = X::IndexOf(type, CQW_RPG_Names::kItemTypes, CQW_RPG_Names::kNItemTypes);
    // An unknown type leaves iType as it was, and the index given after loading is then counted
    // for that type.
    if (code < 0)
        X::IdNotValid(type);
    else
        item.iType = code;
    X::CopyText(item.szName, sizeof item.szName, X::Attribute(element, "Name"));
    X::CopyText(item.szNameKey, sizeof item.szNameKey, X::Attribute(element, "NameKey"));
    item.iNameRow = X::AttributeInt(element, "NameRow");
    X::CopyText(item.szBrandNameKey, sizeof item.szBrandNameKey, X::Attribute(element, "BrandNameKey"));
    item.iBrandNameRow = X::AttributeInt(element, "BrandNameRow");
    X::CopyText(item.szBitmapName, sizeof item.szBitmapName, X::Attribute(element, "BitmapName"));
    X::CopyText(item.szTextureName, sizeof item.szTextureName, X::Attribute(element, "TextureName"));
    const std::string group = X::Attribute(element, "Group");
    // Only the first character counts: "AB" gives 'A'. The check keeps an empty text from
    // overwriting the group.
    if (!group.empty()) item.cGroup = group[0];
    item.iLevel = X::AttributeInt(element, "Level");
    item.iExtraInfo = X::AttributeInt(element, "ExtraInfo");
    const std::string season = X::Attribute(element, "Season");
    const int s = X::IndexOf(season, CQW_RPG_Names::kSeasons, CQW_RPG_Names::kNSeasons);
    if (s < 0)
        X::TagNotValid(season);
    else
        item.iSeason = s;

    for (CQW_AbsXmlElement* e = X::FirstChild(element); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        const int stat = X::IndexOf(tag, CQW_RPG_Names::kStats, CQW_RPG_Names::kNStats);
        if (stat >= 0) {
            // Stored as read, without the cap that a car's stats get.
            item.aiStats[stat] = X::Int(e);
            continue;
        }
        bool known = false;
        for (const SBonus& b : kBonuses) {
            if (tag == b.tag) {
                item.*b.field = X::Float(e);
                known = true;
                break;
            }
        }
        if (!known) X::TagNotValid(tag);
    }
}

}  // namespace

bool CQW_RPG_DUX_Items::LoadFromXML(const char* fileName) {
    return Load(fileName, [this](CQW_AbsXmlElement* e, CQW_RPG_Item& item, int) {
        // ReadItem has to run first, because the count needs the item's type. Items of types 0, 1,
        // 0 get the indices 0, 0, 1.
        ReadItem(e, item);
        // Its index counts the items of its type before it.
        item.iIndex = GetNItem(item.iType);
    });
}

CQW_RPG_Item* CQW_RPG_DUX_Items::GetItem(int type, int index) const {
    for (int i = 0; i < m_iCount; ++i) {
        if (m_apoRecords[i]->iType == type && m_apoRecords[i]->iIndex == index) return m_apoRecords[i];
    }
    return nullptr;
}

int CQW_RPG_DUX_Items::GetNItem(int type) const {
    int n = 0;
    for (int i = 0; i < m_iCount; ++i) n += m_apoRecords[i]->iType == type;
    return n;
}

// With levels 1, 3, 3, 5 and a wanted level of 4, the walk finds nothing at 4, both items at 3,
// nothing at 2 and the one at 1, so the draw is among three.
CQW_RPG_Item* CQW_RPG_DUX_Items::GetSuitableItemForLevel(int type, int level, CQW_RPG_Random& random) const {
    // Only the first three entries of the list can be drawn.
    constexpr int kChoices = 3;
    CQW_RPG_Item* list[kChoices] = {};
    int count = 0;
    // Levels above every item's level hold nothing: the walk down starts at the highest.
    int top = 0;
    for (int i = 0; i < m_iCount; ++i) {
        if (m_apoRecords[i]->iType == type && m_apoRecords[i]->iLevel > top) top = m_apoRecords[i]->iLevel;
    }
    // Stopping at 1 leaves out items of level 0 or below, and a wanted level below 1 yields null.
    for (int l = level < top ? level : top; l >= 1 && count < kChoices; --l) {
        // The count is tested here as well, since one level may hold more items than the list has
        // room for.
        for (int i = 0; i < m_iCount && count < kChoices; ++i) {
            if (m_apoRecords[i]->iType == type && m_apoRecords[i]->iLevel == l) list[count++] = m_apoRecords[i];
        }
    }
    // Returning before the draw leaves the random source untouched.
    if (count == 0) return nullptr;
    return list[random.DrawIndex(count)];
}
