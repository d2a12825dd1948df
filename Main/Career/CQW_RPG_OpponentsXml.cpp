// "DATA\Opponents.xml": one opponent per child element of the root, its tag the
// opponent's tag (races name their fixed opponents by it). Attributes: "Name" and "Init"
// (wide), "FavTeamClassId", "Level", "Talent" and "Team" (tags; empty or unknown: none),
// "Permanent" ("yes"); children: the nine skill values by skill name and "AIParams".
#include <string>

#include "Main/Career/CQW_RPG_DUX_Talents.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Opponents.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

namespace {

using X = CQW_RPG_XmlFile;
using AI = CQW_RPG_Driver::SAIParameters;

// Pairs a tag with a member pointer, so one loop can fill every float parameter and a new one
// needs only a table row.
struct SFloatKey {
    const char* tag;
    float AI::*field;
};
const SFloatKey kAIFloats[] = {
    {"Defense_SteerMult", &AI::fDefenseSteerMult},
    {"LeaveDefense_Distance", &AI::fLeaveDefenseDistance},
    {"AttackAfterKO", &AI::fAttackAfterKO},
    {"KO_Count", &AI::fKOCount},
    {"KO_SpeedMult", &AI::fKOSpeedMult},
    {"KO_SteerRumorEntity", &AI::fKOSteerRumorEntity},
    {"SplineThrottle_MultTreshold", &AI::fSplineThrottleMultTreshold},
    {"RegainCtr_SteerMult", &AI::fRegainCtrSteerMult},
    {"LosedCtr_Treshold", &AI::fLosedCtrTreshold},
    {"ErrorFirstPosition", &AI::fErrorFirstPosition},
    {"ProbErrFirstPosition", &AI::fProbErrFirstPosition},
    {"MaxVelMult", &AI::fMaxVelMult},
    {"ThrottleTreshold_InvRadiusLimit", &AI::fThrottleTresholdInvRadiusLimit},
};
struct SBoolKey {
    const char* tag;
    bool AI::*field;
};
const SBoolKey kAIBools[] = {
    {"Defensive", &AI::bDefensive},
    {"Intimidator", &AI::bIntimidator},
    {"AvoidAfterOvertake", &AI::bAvoidAfterOvertake},
};

// Parameters the element does not mention keep the driver's current values, and a repeated tag
// overwrites the earlier one. Tags in neither table are reported and skipped.
void ReadAIParams(CQW_AbsXmlElement* parent, AI& ai) {
    for (CQW_AbsXmlElement* e = X::FirstChild(parent); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        bool known = false;
        for (const SFloatKey& k : kAIFloats) {
            if (tag == k.tag) {
                ai.*k.field = X::Float(e);
                known = true;
            }
        }
        for (const SBoolKey& k : kAIBools) {
            if (tag == k.tag) {
                // Only the exact text "yes" gives true; anything else actively sets the flag to
                // false.
                ai.*k.field = X::Text(e) == "yes";
                known = true;
            }
        }
        if (!known) X::TagNotValid(tag);
    }
}

// A talent or team by its tag: none when the attribute is empty or names nothing.
template <class Table>
int FindTag(CQW_AbsXmlElement* e, const char* attribute, const Table* table) {
    const std::string tag = X::Attribute(e, attribute);
    // An empty attribute is a valid way to say none, so it returns before the report below. A name
    // that is not found, or a null table, is reported.
    if (tag.empty()) return -1;
    const int id = table ? table->FindByTag(tag.c_str()) : -1;
    if (id < 0) X::IdNotValid(tag);
    return id;
}

}  // namespace

bool CQW_RPG_Opponents::LoadFromXML(const char* fileName, CQW_RPG_DUX_Items* items,
                                    const CQW_RPG_DUX_Talents* talents, const CQW_RPG_DUX_Teams* teams) {
    X file(fileName);
    if (!file.Root()) return false;
    int position = 0;
    for (CQW_AbsXmlElement* e = X::FirstChild(file.Root()); e && m_iNFile < kMaxOpponents;
         e = X::Next(e), ++position) {
        CQW_RPG_Driver* d = NewDriver();
        if (!d) break;
        // With 3 generated opponents the first file opponent gets id 4, which GetOpponent maps to
        // m_apoFile[0]. Generating more afterwards would move the lookup but not this stored id,
        // so generation has to come first.
        d->SetId(m_iNGenerated + position + 1);
        d->SetTag(X::Tag(e).c_str());
        QWchar text[CQW_RPG_Driver::kNameUnits];
        X::WideAttribute(e, "Name", text, CQW_RPG_Driver::kNameUnits);
        d->SetName(text);
        X::WideAttribute(e, "Init", text, kInitialsUnits);
        d->SetInitials(text);
        d->SetFavTeamClass(X::AttributeInt(e, "FavTeamClassId"));
        d->ResetToLevel(X::AttributeInt(e, "Level"));
        const int talent = FindTag(e, "Talent", talents);
        // The table is dereferenced only for an index of 0 or more, which FindTag cannot return
        // for a null table.
        d->SetTalent(talent >= 0 ? talents->GetTalent(talent) : nullptr);
        const int team = FindTag(e, "Team", teams);
        d->SetTeam(team >= 0 ? teams->GetTeam(team) : nullptr);
        // This flag decides who can enter the line-up through UpdateListOfOpponents and who has a
        // record in the save, so changing it in the data shifts the records that follow.
        d->SetPermanent(X::Attribute(e, "Permanent") == "yes");
        // The children are read after ResetToLevel, so the skill values from the file are written
        // last.
        for (CQW_AbsXmlElement* c = X::FirstChild(e); c; c = X::Next(c)) {
            const std::string tag = X::Tag(c);
            const int skill = X::IndexOf(tag, CQW_RPG_Names::kSkills, CQW_RPG_Names::kNSkills);
            if (skill >= 0)
                d->SetOppSkillValue(skill, X::Float(c));
            else if (tag == "AIParams")
                ReadAIParams(c, d->GetAIParameters());
            else
                X::TagNotValid(tag);
        }
        // Replaces the item table NewDriver took from the career's tables with the one passed in.
        d->SetItems(items);
        m_apoFile[m_iNFile++] = d;
    }
    return true;
}
