/*
 * Fills a CQW_RPG_Award from one XML element: the Type attribute chooses the branch, and the
 * element's text serves as a tag to look up, a number or a group letter. Only the fields of the
 * chosen type are written; the others keep what the caller's award held.
 */
#include "Main/Career/CQW_RPG_AwardXml.h"

#include <string>

#include "Main/Career/CQW_RPG_Award.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Names.h"
#include "Main/Career/CQW_RPG_Trophies.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

void ReadAwardFromXML(CQW_AbsXmlElement* e, const CQW_RPG_AwardTables& tables, CQW_RPG_Award& award) {
    using X = CQW_RPG_XmlFile;
    const std::string type = X::Attribute(e, "Type");
    const std::string text = X::Text(e);
    if (type == "Item") {
        award.iType = CQW_RPG_Award::eItem;
        // Without an item table the award still becomes eItem, with -1 for both numbers.
        const CQW_RPG_Item* item = tables.poItems ? tables.poItems->FindByTag(text.c_str()) : nullptr;
        award.iItemType = item ? item->iType : -1;
        award.iItemIndex = item ? item->iIndex : -1;
    } else if (type == "Car") {
        award.iType = CQW_RPG_Award::eCar;
        award.iCarId = tables.poCars ? tables.poCars->FindByTag(text.c_str()) : -1;
    } else if (type == "Trophy" && tables.poTrophies) {
        // Reached only with a trophy table; without one a "Trophy" element goes to the last branch
        // and the award stays as it was.
        award.iType = CQW_RPG_Award::eTrophy;
        award.iTrophyId = tables.poTrophies->FindByTag(text.c_str());
    } else if (type == "XP") {
        award.iType = CQW_RPG_Award::eXP;
        award.iXP = X::Int(e);
    } else if (type == "SkillPoint") {
        award.iType = CQW_RPG_Award::eSkillPoint;
        award.iSkillPoints = X::Int(e);
    } else if (type == "SpecificSkillPoint") {
        award.iType = CQW_RPG_Award::eSpecificSkillPoint;
        // The skill comes from an attribute because the text already holds the number of points.
        award.iSkillIndex = GetSkillId(X::Attribute(e, "Skill").c_str());
        award.iSkillPoints = X::Int(e);
    } else if (type == "RandomItem") {
        award.iType = CQW_RPG_Award::eRandomItem;
        award.cItemGroup = text.empty() ? 0 : text[0];
    } else if (type == "Track") {
        award.iType = CQW_RPG_Award::eTrack;
        award.iTrackId = tables.poTracks ? tables.poTracks->FindByTag(text.c_str()) : -1;
    } else {
        X::IdNotValid(type);
    }
}
