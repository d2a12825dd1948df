// Career races for the career screens' tests: a "DATA\Races.xml" of the test's own,
// served before the disc's, so that each test knows how many races every season,
// championship and challenge type holds. Races run the sample disc's cars and tracks.
#pragma once
#include <string>
#include <vector>

namespace MenuTest {

struct SFixtureRace {
    int mode;          // 0 season, 1 challenge
    int season;        // Rookie ... Veteran
    int championship;  // season races: 0 "Suv" ... 5 "Hidden"; challenges: the challenge type
    const char* car = "TestSuv";
    int laps = 2;
    bool wet = false;
};

inline std::string CareerRacesXml(const std::vector<SFixtureRace>& races) {
    static const char* const seasons[] = {"Rookie", "Amateur", "Professional", "Veteran"};
    static const char* const championships[] = {"Suv", "Pick Up", "Racing Suv", "Racing Pick Up", "Racing", "Hidden"};
    static const char* const challenges[] = {"Nitro", "Handling", "Top Speed", "Braking",
                                             "Damage", "Overtake", "Time Limit"};
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Races>\n";
    int n = 0;
    for (const SFixtureRace& r : races) {
        const std::string tag = "Race" + std::to_string(n);
        xml += "  <" + tag + " Name=\"" + tag + "\" DynastyMode=\"" + (r.mode == 0 ? "Season" : "Challenge") + "\">";
        if (r.mode == 0)
            xml += std::string("<Season>") + seasons[r.season] + "</Season><Championship>" +
                   championships[r.championship] + "</Championship><AccessLevel>" + std::to_string(r.season) +
                   "</AccessLevel>";
        else
            xml += std::string("<ChallengeType>") + challenges[r.championship] + "</ChallengeType>";
        xml += "<NOfOpponents>3</NOfOpponents><OpponentsLevel>1</OpponentsLevel><CarModel>" + std::string(r.car) +
               "</CarModel><Track>Oval</Track><NOfLaps>" + std::to_string(r.laps) +
               "</NOfLaps><RaceNameKey>RACES</RaceNameKey><RaceNameRow>" + std::to_string(n % 16) +
               "</RaceNameRow><Multiplayer>no</Multiplayer><WetCondition>" + (r.wet ? "yes" : "no") +
               "</WetCondition></" + tag + ">\n";
        ++n;
    }
    return xml + "</Races>\n";
}

}  // namespace MenuTest
