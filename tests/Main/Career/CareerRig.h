// A whole career from small data files served by the RAM drive: both load steps over a
// default set a test changes file by file.
//
// The defaults: teams of Rookie and Amateur (four each, ClassIDs 1 to 4, categories and
// paintworks 0 to 3); cars C0, C2, C3, C4 (Suv), C1 (PickUp) and C5 (Racing_Suv, racing),
// condition 100, four paintworks, eight colours; tracks T0, T1, T2, T3 (reference laps 60,
// 70, 80, 90 s); a base item (level 1) and a level-5 item of each type; thresholds 100 i;
// rule rows 0 (condition) and 15 (car condition) at 1; 2 skill points a level; no
// generated opponents; the XP rows (100, 60, 40, 30, 20, then 0) a season. Opponents,
// races and awards are empty until a test sets them.
#pragma once
#include <map>
#include <string>

#include "Main/Career/CQW_RPG_System.h"
#include "tests/Main/Career/CareerTestSupport.h"

namespace CareerTest {

struct CareerRig {
    CareerRig() {
        std::string teams;
        const char* const seasons[2] = {"Rookie", "Amateur"};
        for (int s = 0; s < 2; ++s) {
            for (int k = 0; k < 4; ++k) {
                teams += "<" + std::string(seasons[s]) + std::to_string(k) + " CategoryId=\"" + std::to_string(k) +
                         "\" Paintwork=\"" + std::to_string(k) + "\" Color=\"" + std::to_string(k) + "\" ClassID=\"" +
                         std::to_string(k + 1) + "\" Season=\"" + seasons[s] + "\"/>";
            }
        }
        Set("Teams", teams);
        const char* const categories[6] = {"Suv", "PickUp", "Suv", "Suv", "Suv", "Racing_Suv"};
        std::string cars;
        for (int c = 0; c < 6; ++c) {
            cars += "<C" + std::to_string(c) + "><Category>" + categories[c] + "</Category><Racing>" +
                    (c == 5 ? "yes" : "no") +
                    "</Racing><Condition>100</Condition><NOfPaintworks>4</NOfPaintworks><NOfColors>8</NOfColors></C" +
                    std::to_string(c) + ">";
        }
        Set("Cars", cars);
        Set("Tracks", Repeat(4, "<T#><TrackRecord>1:#0:00</TrackRecord></T#>"));
        Set("Talents", "<Tiger/><Fox/>");
        std::string items;
        const char* const types[4] = {"Body", "Suspensions", "Engine", "Brakes"};
        for (int t = 0; t < 4; ++t) {
            items += "<" + std::string(types[t]) + "1 Type=\"" + types[t] + "\" Level=\"1\"><XP>0.0</XP></" + types[t] +
                     "1>";
            items += "<" + std::string(types[t]) + "5 Type=\"" + types[t] + "\" Level=\"5\"><XP>0.1</XP></" + types[t] +
                     "5>";
        }
        Set("Items", items);
        Set("LevelTresholds", Repeat(41, "<L>#00</L>"));
        Set("GeneralRPGPars",
            "<RPG_START_LEVEL>1</RPG_START_LEVEL><RPG_LEVELING_SKILLPOINTS>2</RPG_LEVELING_SKILLPOINTS>"
            "<RPG_TEAM>none</RPG_TEAM><RPG_TALENT>none</RPG_TALENT>");
        // Rows 0 and 15 at 1 whatever the stat: the driver's condition is 1, its car's
        // condition the car's.
        std::string rules;
        for (int p = 0; p < 18; ++p) {
            rules += "<R>";
            for (int k = 0; k < 13; ++k) rules += p == 0 || p == 15 ? "<V>1</V>" : "<V>0</V>";
            rules += "</R>";
        }
        Set("GameParRules", rules);
        Set("XPTable", Repeat(4, "<S><V>100</V><V>60</V><V>40</V><V>30</V><V>20</V></S>"));
    }

    // The file "DATA\<name>.xml" with a root of that name around body.
    void Set(const std::string& name, const std::string& body) { m_files[name] = Doc(name, body); }
    // Both load steps (the names from texts when given).
    void Load(const CQW_ZTextMng* texts = nullptr) { LoadInto(career, texts); }
    // The same into another career (the game model's own).
    void LoadInto(CQW_RPG_System& into, const CQW_ZTextMng* texts = nullptr) {
        for (const auto& f : m_files) files.Put("DATA\\" + f.first + ".xml", f.second);
        into.InitRPG_Step1();
        into.InitRPG_Step2(texts);
    }
    // Selects the race of the career list of that id (or the multiplayer list's) with
    // its own mode and keys.
    CQW_RPG_Race* Select(int raceId) { return SelectIn(*career.GetDynastyMode(), raceId); }
    static CQW_RPG_Race* SelectIn(CQW_RPG_DynastyMode& d, int raceId) {
        for (int multi = 0; multi < 2; ++multi) {
            d.SetMultiplayerMode(multi != 0);
            const int n = multi ? d.GetNOfMultiplayerRaces() : d.GetNOfCareerRaces();
            for (int i = 0; i < n; ++i) {
                CQW_RPG_Race* r = multi ? d.GetMultiplayerRace(i) : d.GetCareerRace(i);
                if (r->GetId() != raceId) continue;
                CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
                s.iMode = r->GetDynastyMode();
                s.iSeason = r->GetSeason();
                s.iChampionship = r->GetChampionship();
                s.iChallengeType = r->GetChallengeType();
                s.iChallengeEventType = r->GetChallengeEventType();
                s.iTournamentType = r->GetTournamentType();
                s.iEventId = r->GetEventId();
                return r;
            }
        }
        d.SetMultiplayerMode(false);
        return nullptr;
    }
    CQW_RPG_Driver& Player() { return *career.GetPlayerDriver(); }
    CQW_RPG_Opponents& Opponents() { return *career.GetOpponents(); }
    CQW_RPG_DynastyMode& Dynasty() { return *career.GetDynastyMode(); }

    Files files;
    CQW_RPG_System career;

private:
    std::map<std::string, std::string> m_files;
};

// n opponents "O0" ... of "Opponents.xml", permanent or not, at a level.
inline std::string OpponentElements(int n, bool permanent, const std::string& prefix = "O", int level = 1) {
    return Repeat(n, "<" + prefix + "# Name=\"" + prefix + "#\" Level=\"" + std::to_string(level) +
                         "\" Permanent=\"" + (permanent ? "yes" : "no") + "\"/>");
}

}  // namespace CareerTest
