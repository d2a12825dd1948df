// One race element of "DATA\Races.xml" (docs/formats/career.md): its tag, "Name",
// "DynastyMode", and a child per setting. Counts stay within what a race holds: 20
// opponents (fixed ones too) and 50 check points; the surplus of a file is ignored.
#include <string>

#include "Main/Career/CQW_RPG_AwardXml.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Opponents.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_XmlFile.h"
#include "XMLLib/CQW_AbsXmlElement.h"

namespace {

using X = CQW_RPG_XmlFile;
using C = CQW_RPG_ChallengePars;

// The position of a text in each of these tables is the code stored in the race, so "Time Attack"
// stores 2. Reordering or inserting entries changes what the stored codes mean; a new text goes at
// the end.
const char* const kModes[] = {"Season",   "Challenge", "Time Attack", "Instant Action",
                              "Practice", "Tutorial",  "Tournament",  "Survivor"};
// "Hidden" gives 5. The awards file has its own names for the championships but shares these
// indices, so the two tables must keep the same order.
const char* const kChampionships[] = {"Suv", "Pick Up", "Racing Suv", "Racing Pick Up", "Racing", "Hidden"};
const char* const kChallengeTypes[] = {"Nitro", "Handling", "Top Speed", "Braking", "Damage", "Overtake", "Time Limit"};
const char* const kChallengeEventTypes[] = {"Clean Drive", "Top Limit", "Speedtrap", "HTH Chase", "HTH Escape"};
const char* const kTournamentTypes[] = {"Short", "Medium",   "Long",  "City",
                                        "Country", "Circuits", "Rainy", "Endurance"};

// speeds in the file are km/h.
constexpr float kKmhPerMs = 3.6f;

// An enumeration text: its code into field, or "Id not valid: " and the field kept.
template <size_t N>
void ReadCode(const std::string& text, const char* const (&names)[N], int32_t& field) {
    const int code = X::IndexOf(text, names, static_cast<int>(N));
    if (code < 0)
        X::IdNotValid(text);
    else
        field = code;
}

// "yes" / "no"; another text is not valid and keeps the flag.
bool ReadYesNo(CQW_AbsXmlElement* e, bool& flag) {
    // The match is exact, so "Yes" is refused. The result tells the caller whether the flag was
    // set, which lets "Multiplayer" leave the number of humans alone after a bad text.
    const std::string text = X::Text(e);
    if (text == "yes" || text == "no") {
        flag = text == "yes";
        return true;
    }
    X::IdNotValid(text);
    return false;
}

// Conditions that hold a float value and a layout.
struct SFloatCondition {
    const char* tag;
    int condition;
    // A member pointer lets one branch of ReadChild fill a different field for each row, so a new
    // condition of this shape needs just a new row here.
    float C::*value;
    // False where no "Layout" attribute is read; that condition's aiLayout entry then keeps its
    // former value.
    bool layout;
};
const SFloatCondition kFloatConditions[] = {
    {"DriverCondPercRed", C::eDriverCondPercRed, &C::fDriverCondPercRed, false},
    {"StartDriverCond", C::eStartDriverCond, &C::fStartDriverCond, false},
    {"TimeLimit", C::eTimeLimit, &C::fTimeLimit, true},
    {"DriverCondFinish", C::eDriverCondFinish, &C::fDriverCondFinish, true},
    {"CarCondition", C::eCarCondition, &C::fCarCondition, true},
    {"DraftingSecs", C::eDraftingSecs, &C::fDraftingSecs, true},
    {"BrakingSecs", C::eBrakingSecs, &C::fBrakingSecs, true},
    {"SplineDistance", C::eSplineDistance, &C::fSplineDistance, true},
    {"NitroSecs", C::eNitroSecs, &C::fNitroSecs, true},
};
struct SIntCondition {
    const char* tag;
    int condition;
    int32_t C::*value;
};
const SIntCondition kIntConditions[] = {
    {"NOfLapsToReach", C::eNOfLapsToReach, &C::iNOfLapsToReach},
    {"NOfCunningOvertakes", C::eNOfCunningOvertakes, &C::iNOfCunningOvertakes},
};
// Conditions switched on by their element alone.
struct SFlagCondition {
    const char* tag;
    int condition;
    bool layout;
    // ORed into ucNoDamageMask; 0 leaves the mask as it is.
    uint8_t noDamageBit;
};
// The three NoDamage tags share the switch eNoDamage and differ only by bit. A race with
// "NoDamageEnv" and "NoDamageOpp" has one condition on and both bits in the mask.
const SFlagCondition kFlagConditions[] = {
    {"NoOvertake", C::eNoOvertake, true, 0},     {"NoKO", C::eNoKO, true, 0},
    {"NoTiger", C::eNoTiger, false, 0},          {"NoDamageOff", C::eNoDamage, false, C::eNoDamageOff},
    {"NoDamageEnv", C::eNoDamage, false, C::eNoDamageEnv}, {"NoDamageOpp", C::eNoDamage, false, C::eNoDamageOpp},
};
// The guide line's values.
struct SGuideValue {
    const char* tag;
    float C::*value;
};
// These values switch no condition on and have no layout. CQW_RPG_SelectedRaceGuide hands out
// fSplineWidth and fSplineTrackOffset.
const SGuideValue kGuideValues[] = {
    {"StarLineDist", &C::fStarLineDist},   {"SplineThreshOk", &C::fSplineThreshOk},
    {"SplineThreshKO", &C::fSplineThreshKO}, {"SplineWidth", &C::fSplineWidth},
    {"SplineTrackOffset", &C::fSplineTrackOffset},
};

// Linear search by text over a table whose rows have a tag. The result points at the static row
// itself, so it stays valid; null lets ReadChild go on to its next test.
template <class Key, size_t N>
const Key* Find(const Key (&keys)[N], const std::string& tag) {
    for (const Key& k : keys) {
        if (tag == k.tag) return &k;
    }
    return nullptr;
}

void ReadCheckPoints(CQW_AbsXmlElement* e, C& c) {
    c.abOn[C::eCheckPointSpeeds] = true;
    c.aiLayout[C::eCheckPointSpeeds] = X::AttributeInt(e, "Layout");
    // Divided by 3.6 to metres per second: 180 in the file becomes about 50.
    c.fSpeedCap = X::AttributeFloat(e, "SpeedCap") / kKmhPerMs;
    c.bCheckPointsEndRace = X::Attribute(e, "EndRace") == "yes";
    int n = 0;
    // The limit is tested before a point is written, so with 50 slots the 51st point is not stored
    // and n ends at 50.
    for (CQW_AbsXmlElement* point = X::FirstChild(e); point && n < C::kMaxCheckPoints; point = X::Next(point), ++n) {
        int k = 0;
        // Values are taken by position, not by tag. The third, index 2, is a speed and is
        // converted; the first two are stored as written. A point with fewer children leaves its
        // remaining slots unchanged but still counts.
        for (CQW_AbsXmlElement* v = X::FirstChild(point); v && k < 3; v = X::Next(v), ++k) {
            c.aafCheckPoints[n][k] = k == 2 ? X::Float(v) / kKmhPerMs : X::Float(v);
        }
    }
    c.iNOfCheckPoints = n;
}

}  // namespace

// Nothing is reset here: a setting the element lacks keeps the value it had. Children are handled
// in file order, which matters because "FixedOpponents" is limited by the opponent count known at
// that moment.
void CQW_RPG_Race::ReadFromXML(CQW_AbsXmlElement* element, const STables& tables) {
    X::CopyText(m_szTag, sizeof m_szTag, X::Tag(element));
    X::CopyText(m_szName, sizeof m_szName, X::Attribute(element, "Name"));
    ReadCode(X::Attribute(element, "DynastyMode"), kModes, m_iMode);
    for (CQW_AbsXmlElement* e = X::FirstChild(element); e; e = X::Next(e)) ReadChild(e, tables);
}

// The four tables are searched first, then the tags that need their own code. Tags match exactly,
// and a repeated number simply overwrites the former one.
void CQW_RPG_Race::ReadChild(CQW_AbsXmlElement* e, const STables& tables) {
    const std::string tag = X::Tag(e);
    C& c = m_oChallenge;
    if (const SFloatCondition* k = Find(kFloatConditions, tag)) {
        c.abOn[k->condition] = true;
        // Member access binds tighter than the member pointer operator, so this reads
        // c.*(k->value).
        c.*k->value = X::Float(e);
        if (k->layout) c.aiLayout[k->condition] = X::AttributeInt(e, "Layout");
    } else if (const SIntCondition* k = Find(kIntConditions, tag)) {
        c.abOn[k->condition] = true;
        c.*k->value = X::Int(e);
        c.aiLayout[k->condition] = X::AttributeInt(e, "Layout");
    } else if (const SFlagCondition* k = Find(kFlagConditions, tag)) {
        c.abOn[k->condition] = true;
        c.ucNoDamageMask |= k->noDamageBit;
        if (k->layout) c.aiLayout[k->condition] = X::AttributeInt(e, "Layout");
    } else if (const SGuideValue* k = Find(kGuideValues, tag)) {
        c.*k->value = X::Float(e);
    } else if (tag == "MinPos") {
        c.abOn[C::eMinPos] = true;
        c.iMinPos = X::Int(e);
        c.bMinPosEndRace = X::Attribute(e, "EndRace") == "yes";
        c.aiLayout[C::eMinPos] = X::AttributeInt(e, "Layout");
    } else if (tag == "CheckPointSpeeds") {
        ReadCheckPoints(e, c);
    } else if (tag == "SplineColorOk" || tag == "SplineColorKO") {
        unsigned colour = 0;
        // GetColor fills a local, and the field is assigned on success alone, so a colour that
        // cannot be read leaves the former one.
        if (e->GetColor(colour)) (tag == "SplineColorOk" ? c.uSplineColorOk : c.uSplineColorKO) = colour;
    } else if (tag == "KOAll" || tag == "IntimidateAll") {
        // Accepted: nothing in the file switches these conditions on.
    } else if (tag == "Season") {
        ReadCode(X::Text(e), CQW_RPG_Names::kSeasons, m_iSeason);
    } else if (tag == "Championship") {
        ReadCode(X::Text(e), kChampionships, m_iChampionship);
    } else if (tag == "ChallengeType") {
        ReadCode(X::Text(e), kChallengeTypes, m_iChallengeType);
    } else if (tag == "ChallengeEventType") {
        ReadCode(X::Text(e), kChallengeEventTypes, m_iChallengeEventType);
    } else if (tag == "TournamentType") {
        ReadCode(X::Text(e), kTournamentTypes, m_iTournamentType);
    } else if (tag == "AccessLevel") {
        m_iAccessLevel = X::Int(e);
    } else if (tag == "NOfOpponents") {
        // A race holds 20 opponents.
        const int n = X::Int(e);
        // Clamped: -3 gives 0, 25 gives 20. "FixedOpponents" uses this number as the bound for
        // writing m_aiFixed, so an unclamped value would let that index grow past kMaxOpponents.
        m_iNOpponents = n < 0 ? 0 : n > kMaxOpponents ? kMaxOpponents : n;
    } else if (tag == "OpponentsLevel") {
        m_iOpponentsLevel = X::Int(e);
    } else if (tag == "CarModel") {
        const std::string car = X::Text(e);
        // Both ids take the same lookup result. Unlike the enumeration texts, a failed lookup does
        // not keep the former id: without a car table both become -1.
        m_iCarModelId = m_iRaceCarId = tables.poCars ? tables.poCars->FindByTag(car.c_str()) : -1;
        if (m_iCarModelId < 0) X::IdNotValid(car);
    } else if (tag == "Track") {
        const std::string track = X::Text(e);
        m_iTrackId = tables.poTracks ? tables.poTracks->FindByTag(track.c_str()) : -1;
        if (m_iTrackId < 0) X::IdNotValid(track);
    } else if (tag == "NOfLaps") {
        m_iNOfLaps = X::Int(e);
    } else if (tag == "RaceNameKey") {
        X::CopyText(m_szRaceNameKey, sizeof m_szRaceNameKey, X::Text(e));
    } else if (tag == "RaceNameRow") {
        m_iRaceNameRow = X::Int(e);
    } else if (tag == "PlayerSkills") {
        m_bHasPlayerSkills = true;
        for (CQW_AbsXmlElement* s = X::FirstChild(e); s; s = X::Next(s)) {
            // The child's tag names the skill and its text holds the value. An unknown skill is
            // passed over without a report.
            const int skill = X::IndexOf(X::Tag(s), CQW_RPG_Names::kSkills, CQW_RPG_Names::kNSkills);
            if (skill >= 0) m_aiPlayerSkills[skill] = X::Int(s);
        }
    } else if (tag == "FixedOpponents") {
        // Only as many as "NOfOpponents" read so far allows, each once.
        for (CQW_AbsXmlElement* o = X::FirstChild(e); o; o = X::Next(o)) {
            const std::string name = X::Text(o);
            const int id = tables.poOpponents ? tables.poOpponents->FindFileOpponentByTag(name.c_str()) : -1;
            if (id < 0) X::IdNotValid(name);
            bool present = false;
            // With three opponents allowed, the known names A, A, B, C, D leave A, B, C: the
            // repeat is skipped and D finds no room.
            for (int i = 0; i < m_iNFixed; ++i) present = present || m_aiFixed[i] == id;
            if (!present && m_iNFixed < m_iNOpponents) m_aiFixed[m_iNFixed++] = id;
        }
    } else if (tag == "Award") {
        // Gathers the lookups a reward needs to turn names into ids; the conditional awards use
        // the same reader.
        CQW_RPG_AwardTables awardTables;
        awardTables.poItems = tables.poItems;
        awardTables.poCars = tables.poCars;
        awardTables.poTrophies = tables.poTrophies;
        awardTables.poTracks = tables.poTracks;
        ReadAwardFromXML(e, awardTables, m_oAward);
    } else if (tag == "InGameXPMult") {
        m_fInGameXPMult = X::Float(e);
    } else if (tag == "PostGameXPMult") {
        m_fPostGameXPMult = X::Float(e);
    } else if (tag == "RaceThrottleMult") {
        m_fRaceThrottleMult = X::Float(e);
    } else if (tag == "Multiplayer") {
        if (ReadYesNo(e, m_bMultiplayer)) m_iNHumans = m_bMultiplayer ? 2 : 1;
    } else if (tag == "WetCondition") {
        ReadYesNo(e, m_bWet);
    } else if (tag == "ChallengeMapName") {
        X::CopyText(m_szChallengeMapName, sizeof m_szChallengeMapName, X::Text(e));
    } else {
        X::TagNotValid(tag);
    }
}
