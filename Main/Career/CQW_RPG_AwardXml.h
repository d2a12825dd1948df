// The reward element every career file writes the same way (a race's "Award", a
// conditional award's reward, the accomplishments' reward): attribute "Type" and a
// content by type. "Item", "Car", "Trophy" and "Track" name a record by tag (-1 when
// none matches; an item's type and index both), "XP" and "SkillPoint" are integers,
// "SpecificSkillPoint" adds the attribute "Skill" (a skill name), "RandomItem" keeps the
// first character of its text as the item group. A file without trophies (null table)
// knows no "Trophy"; an unknown type composes "Id not valid: " and leaves the award.
#pragma once

struct CQW_RPG_Award;
class CQW_AbsXmlElement;
class CQW_RPG_DUX_Cars;
class CQW_RPG_DUX_Items;
class CQW_RPG_DUX_Tracks;
class CQW_RPG_Trophies;

struct CQW_RPG_AwardTables {
    const CQW_RPG_DUX_Items* poItems = nullptr;
    const CQW_RPG_DUX_Cars* poCars = nullptr;
    const CQW_RPG_Trophies* poTrophies = nullptr;
    const CQW_RPG_DUX_Tracks* poTracks = nullptr;
};

void ReadAwardFromXML(CQW_AbsXmlElement* element, const CQW_RPG_AwardTables& tables, CQW_RPG_Award& award);
