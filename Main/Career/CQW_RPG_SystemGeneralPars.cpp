// "DATA\GeneralRPGPars.xml": each child of the root is one key, found by its tag; other
// tags are skipped. Numbers are read with the XML layer's getters, truth values are the
// text "yes" exactly, talent and team are tags of their tables ("none": no talent or
// team), and the lists have one child per entry.
#include <string>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_XmlFile.h"
#include "XMLLib/CQW_AbsXmlElement.h"

const char* const CQW_RPG_System::kGeneralParsFile = "DATA\\GeneralRPGPars.xml";

namespace {

using X = CQW_RPG_XmlFile;
using P = sRPG_GeneralPars;
using T = sRPG_TutorialSettings;

// The file holds the off-track penalty in units of 0.00001.
constexpr float kOutOfTrackPenaltyUnit = 0.00001f;

// Ties an XML tag to the field it fills through a pointer to member, so that one search serves
// every record and field type. A new parameter of a type already covered needs only a new row in
// the matching table.
template <class Record, class Field>
struct SKey {
    const char* tag;
    Field Record::*field;
};

const SKey<P, float> kFloats[] = {
    {"RPG_MIN_TIGER_DURATION", &P::fMinTigerDuration},
    {"RPG_MIN_VISIONPOINTS", &P::fMinVisionPoints},
    {"RPG_HTH_SECS", &P::fHeadToHeadSecs},
    {"RPG_MAXDISTVIEW_COND", &P::fMaxDistViewCond},
    {"TIME_ATTACK_MANUAL_ACTIVATION_DIST", &P::fTimeAttackManualActivationDist},
    {"RPG_OPP_SKILLPOINTS_MULT", &P::fOppSkillPointsMult},
    {"RPG_INTIMIDATION_THRESHOLD", &P::fIntimidationThreshold},
    {"RPG_LEADING_THRESHOLD", &P::fLeadingThreshold},
    {"RPG_DRAFTING_THRESHOLD", &P::fDraftingThreshold},
    {"RPG_DRAFTING_EFFECT_INIT_TIME", &P::fDraftingEffectInitTime},
    {"RPG_INTIMIDATION_START_DISABLE", &P::fIntimidationStartDisable},
    {"RPG_INTIMIDATION_DELAY", &P::fIntimidationDelay},
    {"RPG_INTIMIDATION_KO_HUMAN_DELAY", &P::fIntimidationKOHumanDelay},
    {"RPG_INTIMIDATION_KO_AI_DELAY", &P::fIntimidationKOAIDelay},
    {"RPG_CRASH_EFFECT_MIN_DAMAGE", &P::fCrashEffectMinDamage},
    {"RPG_CRASH_EFFECT_MAX_DAMAGE", &P::fCrashEffectMaxDamage},
    {"RPG_LOW_DRIVER_COND_TIME", &P::fLowDriverCondTime},
    {"RPG_CAR_CAR_COLLISION_MULT", &P::fCarCarCollisionMult},
    {"RPG_CAR_SCENE_COLLISION_MULT", &P::fCarSceneCollisionMult},
    {"RPG_OVERTAKE_VALID", &P::fOvertakeValid},
    {"RPG_CUNNING_VALID", &P::fCunningValid},
    {"RPG_AI_PHYSIC_PAR_MULT_START", &P::fAIPhysicParMultStart},
    {"RPG_THROTTLE_TRESHOLD_LOW", &P::fThrottleTresholdLow},
    {"RPG_THROTTLE_TRESHOLD_HIGH", &P::fThrottleTresholdHigh},
};
const SKey<P, int32_t> kInts[] = {
    {"RPG_START_SKILLPOINTS", &P::iStartSkillPoints},
    {"RPG_START_LEVEL", &P::iStartLevel},
    {"RPG_MAX_OPPONENTS", &P::iMaxOpponents},
    {"RPG_LEVELING_SKILLPOINTS", &P::iLevelingSkillPoints},
    {"RPG_AI_HAEVEN_LEVEL_FOR_PHYSIC_MULT", &P::iAIHaevenLevelForPhysicMult},
};
const SKey<P, bool> kBools[] = {
    {"RPG_ALL_UNLOCKED", &P::bAllUnlocked},
    {"RPG_ALL_ITEMS", &P::bAllItems},
    {"RPG_ALL_CARS_TRACKS", &P::bAllCarsTracks},
};
const SKey<T, float> kTutorialFloats[] = {
    {"AutoDialogDuration", &T::fAutoDialogDuration},
    {"HideAutodriveDelay", &T::fHideAutodriveDelay},
    {"TutorialPassiveIntimidationDuration", &T::fTutorialPassiveIntimidationDuration},
    {"CarConditionMaxTime", &T::fCarConditionMaxTime},
    {"StartDistance", &T::fStartDistance},
    {"AIOffset", &T::fAIOffset},
    {"ZeroSpeedOffset", &T::fZeroSpeedOffset},
    {"NeutralSpeed", &T::fNeutralSpeed},
    {"CunningValid", &T::fCunningValid},
    {"DT_Slipstream", &T::fDTSlipstream},
};
const SKey<T, int32_t> kTutorialInts[] = {
    {"ActIntimEventWarnDlgOvertakes", &T::iActIntimEventWarnDlgOvertakes},
    {"CunningOvtkEventWarnDlgOvertakes", &T::iCunningOvtkEventWarnDlgOvertakes},
};
// The pairs of warning delays: "<name>1" and "<name>2".
const SKey<T, float[2]> kTutorialDelays[] = {
    {"LapEventWarnDlgDelay", &T::afLapEventWarnDlgDelay},
    {"OvtkEventWarnDlgDelay", &T::afOvtkEventWarnDlgDelay},
    {"TigerEventWarnDlgDelay", &T::afTigerEventWarnDlgDelay},
    {"ActIntimEventWarnDlgDelay", &T::afActIntimEventWarnDlgDelay},
    {"CunningOvtkEventWarnDlgDelay", &T::afCunningOvtkEventWarnDlgDelay},
};

// Gives the address of the matching field inside record, or null so that the caller's else-if
// chain goes on to the next table. The comparison is exact, case included, and the first matching
// row wins. The tag "RPG_START_LEVEL", for example, finds nothing in kFloats, then matches in
// kInts and yields the address of iStartLevel.
template <class Record, class Field, size_t N>
Field* Find(const SKey<Record, Field> (&keys)[N], Record& record, const std::string& tag) {
    for (const auto& k : keys) {
        if (tag == k.tag) return &(record.*k.field);
    }
    return nullptr;
}

// Sorts the children of RPG_TUTORIAL by tag in the way LoadGeneralPars sorts the top level. A tag
// that fits nothing runs through the delay loop without effect, and a setting the file leaves out
// keeps its reset value.
void ReadTutorial(CQW_AbsXmlElement* parent, T& tutorial) {
    for (CQW_AbsXmlElement* e = X::FirstChild(parent); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        if (float* f = Find(kTutorialFloats, tutorial, tag)) {
            *f = X::Float(e);
        } else if (int32_t* i = Find(kTutorialInts, tutorial, tag)) {
            *i = X::Int(e);
        } else if (tag == "DoPlayerPreroll") {
            // Goes through the element's own GetBool and not through the "yes" comparison of
            // LoadGeneralPars, so that getter decides which words count as true.
            tutorial.bDoPlayerPreroll = e->GetBool(false, nullptr);
        } else {
            // The digit in the tag counts from 1 and the array from 0: "LapEventWarnDlgDelay2"
            // equals the row's name plus "2" and fills element 1 of afLapEventWarnDlgDelay.
            for (const auto& k : kTutorialDelays) {
                const std::string name(k.tag);
                if (tag == name + "1") (tutorial.*k.field)[0] = X::Float(e);
                if (tag == name + "2") (tutorial.*k.field)[1] = X::Float(e);
            }
        }
    }
}

// A list of tags of a table as ids (-1 for a tag that is none of the table's); the count
// is the number of children, at most the list's size.
template <class Table>
void ReadIdList(CQW_AbsXmlElement* parent, const Table& table, int32_t* ids, int32_t& count) {
    // Starting at zero makes the file's list replace the earlier one instead of adding to it.
    // Entries past the new count are not cleared, so a reader has to stop at count.
    count = 0;
    for (CQW_AbsXmlElement* e = X::FirstChild(parent); e && count < P::kMaxOwned; e = X::Next(e)) {
        const std::string tag = X::Text(e);
        const int id = table.FindByTag(tag.c_str());
        if (id < 0) X::IdNotValid(tag);
        // An unknown tag still takes its place: three children with a bad second one give a count
        // of 3 and -1 in the middle. Whoever walks the list has to expect negative ids.
        ids[count++] = id;
    }
}

// A talent or team by tag: "none" is -1, and so is a tag that matches nothing.
template <class Table>
int32_t ReadName(CQW_AbsXmlElement* e, const Table& table) {
    const std::string name = X::Text(e);
    // Tested before the lookup so that a deliberate "none" does not reach IdNotValid the way an
    // unknown tag does.
    if (name == "none") return -1;
    const int id = table.FindByTag(name.c_str());
    if (id < 0) X::IdNotValid(name);
    return id;
}

}  // namespace

bool CQW_RPG_System::LoadGeneralPars(const char* fileName) {
    // Done before the file is opened, so a missing file leaves the defaults, and a key absent from
    // the file gets its default and not the value of an earlier load.
    ResetGeneralPars();
    X file(fileName);
    if (!file.Root()) return false;
    // The member itself is written, because the drivers, the opponents and the dynasty mode were
    // given its address.
    P& p = m_oGeneralPars;
    for (CQW_AbsXmlElement* e = X::FirstChild(file.Root()); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        // The tables are tried by value type. No tag stands in two of them, so the order of the
        // tests does not affect the result; a new key has to keep it that way.
        if (float* f = Find(kFloats, p, tag)) {
            *f = X::Float(e);
        } else if (int32_t* i = Find(kInts, p, tag)) {
            *i = X::Int(e);
        } else if (bool* b = Find(kBools, p, tag)) {
            *b = X::Text(e) == "yes";
            // This switch also sets two flags of the career that lie outside the parameter record.
            // Comparing addresses tells which row of kBools matched. Without this key in the file
            // both flags stay as they were, since ResetGeneralPars works on the record alone.
            if (b == &p.bAllCarsTracks) m_bAllCarsAvailable = m_bAllTracksAvailable = *b;
        } else if (tag == "RPG_OUT_OF_TRACK_PENALTY") {
            // A file value of 250 becomes 0.0025.
            p.fOutOfTrackPenalty = X::Float(e) * kOutOfTrackPenaltyUnit;
        } else if (tag == "RPG_TALENT") {
            p.iTalent = ReadName(e, m_oTalents);
        } else if (tag == "RPG_TEAM") {
            p.iTeam = ReadName(e, m_oTeams);
        } else if (tag == "RPG_XPMULT_POS") {
            // The multiplier's position is the order of the children, whatever their tags are.
            // Children past kPositions are ignored, and a shorter list leaves the later positions
            // at their reset values.
            int n = 0;
            for (CQW_AbsXmlElement* c = X::FirstChild(e); c && n < P::kPositions; c = X::Next(c)) {
                p.afXPMultPos[n++] = X::Float(c);
            }
        } else if (tag == "RPG_OWNED_CARS") {
            ReadIdList(e, m_oCars, p.aiOwnedCars, p.iOwnedCarCount);
        } else if (tag == "RPG_OWNED_TRACKS") {
            ReadIdList(e, m_oTracks, p.aiOwnedTracks, p.iOwnedTrackCount);
        } else if (tag == "RPG_TUTORIAL") {
            ReadTutorial(e, p.oTutorial);
        }
    }
    // The same address ConnectDriver gave in the constructor, so the early return above does not
    // leave the player without parameters.
    m_oPlayer.SetGeneralPars(&m_oGeneralPars);
    return true;
}
