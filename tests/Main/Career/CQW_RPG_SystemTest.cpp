// The career system's own files: the general parameters (keys, truth values, names and
// lists), the three rule tables, and the first load step over them; the names the second
// step takes from the texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Main/Career/CQW_RPG_System.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "tests/Main/Career/CareerRig.h"
#include "tests/Main/Career/CareerTestSupport.h"
#include "tools/ztiwrite/ZtiWriter.h"

using CareerTest::Doc;
using CareerTest::Repeat;

namespace {

// InitRPG_Step1 takes no path, so the table test depends on its parameter file lying under exactly
// this name. The missing-file test passes the same path to LoadGeneralPars itself.
const char kPars[] = "DATA\\GeneralRPGPars.xml";

// The general parameters of a file holding body, after the first load step.
struct SParsCase {
    // Goes to SCOPED_TRACE, so a failed expectation in a shared check names its case.
    const char* what;
    // Only the children of the root; the test wraps them with Doc under the root GeneralRPGPars.
    std::string body;
    std::function<void(CQW_RPG_System&)> check;
};

// The expected indices rest on the order of the tags in the files the test puts down: Tiger 0 and
// Fox 1, Red 0 and Blue 1, Jeep 0 and Van 1, Oval 0. Reordering those files changes the answers
// here.
const SParsCase kParsCases[] = {
    {"\"yes\" is true", "<RPG_ALL_ITEMS>yes</RPG_ALL_ITEMS><RPG_ALL_UNLOCKED>yes</RPG_ALL_UNLOCKED>",
     [](CQW_RPG_System& s) {
         EXPECT_TRUE(s.GetGeneralPars().bAllItems);
         EXPECT_TRUE(s.GetGeneralPars().bAllUnlocked);
     }},
    {"\"Yes\" and \"yes \" are false", "<RPG_ALL_ITEMS>Yes</RPG_ALL_ITEMS><RPG_ALL_UNLOCKED>yes </RPG_ALL_UNLOCKED>",
     [](CQW_RPG_System& s) {
         EXPECT_FALSE(s.GetGeneralPars().bAllItems);
         EXPECT_FALSE(s.GetGeneralPars().bAllUnlocked);
     }},
    {"the off-track penalty is in 0.00001", "<RPG_OUT_OF_TRACK_PENALTY>4</RPG_OUT_OF_TRACK_PENALTY>",
     [](CQW_RPG_System& s) { EXPECT_FLOAT_EQ(s.GetGeneralPars().fOutOfTrackPenalty, 0.00004f); }},
    {"an absent penalty keeps its default", "<RPG_START_LEVEL>5</RPG_START_LEVEL><Unknown>3</Unknown>",
     [](CQW_RPG_System& s) {
         // The default equals what a file value of 4 gives, 4 x 0.00001 = 0.00004. The unknown
         // element after the level disturbs neither value.
         EXPECT_FLOAT_EQ(s.GetGeneralPars().fOutOfTrackPenalty, 0.00004f);
         EXPECT_EQ(s.GetGeneralPars().iStartLevel, 5);
         // The first step also hands the start level on to the player's driver, not only to the
         // parameters.
         EXPECT_EQ(s.GetPlayerDriver()->GetLevel(), 5);
     }},
    {"talent \"none\": no talent at the start", "<RPG_TALENT>none</RPG_TALENT><RPG_TEAM>Blue</RPG_TEAM>",
     [](CQW_RPG_System& s) {
         // Index -1 stands for no talent, and the driver then holds a null pointer rather than a
         // first entry.
         EXPECT_EQ(s.GetGeneralPars().iTalent, -1);
         EXPECT_EQ(s.GetPlayerDriver()->GetTalent(), nullptr);
         EXPECT_EQ(s.GetGeneralPars().iTeam, 1);
         EXPECT_EQ(s.GetPlayerDriver()->GetTeam(), s.GetTeams()->GetTeam(1));
     }},
    {"talent and team by tag; an unknown one is none", "<RPG_TALENT>Fox</RPG_TALENT><RPG_TEAM>Pink</RPG_TEAM>",
     [](CQW_RPG_System& s) {
         EXPECT_EQ(s.GetPlayerDriver()->GetTalent(), s.GetTalents()->GetTalent(1));
         EXPECT_EQ(s.GetGeneralPars().iTeam, -1);
         EXPECT_EQ(s.GetPlayerDriver()->GetTeam(), nullptr);
     }},
    {"all cars and tracks sets both availability flags", "<RPG_ALL_CARS_TRACKS>yes</RPG_ALL_CARS_TRACKS>",
     [](CQW_RPG_System& s) {
         EXPECT_TRUE(s.GetGeneralPars().bAllCarsTracks);
         EXPECT_TRUE(s.AreAllCarsAvailable());
         EXPECT_TRUE(s.AreAllTracksAvailable());
     }},
    {"owned cars and tracks by tag, -1 for none, 10 at most",
     "<RPG_OWNED_CARS><C>Van</C><C>Bus</C><C>Jeep</C></RPG_OWNED_CARS><RPG_OWNED_TRACKS>" + Repeat(12, "<T>Oval</T>") +
         "</RPG_OWNED_TRACKS>",
     [](CQW_RPG_System& s) {
         const sRPG_GeneralPars& p = s.GetGeneralPars();
         // "Bus" is no known car, yet it keeps its slot with -1, so the count covers unresolved
         // entries and a reader of the list has to expect -1.
         ASSERT_EQ(p.iOwnedCarCount, 3);
         EXPECT_EQ(p.aiOwnedCars[0], 1);
         EXPECT_EQ(p.aiOwnedCars[1], -1);
         EXPECT_EQ(p.aiOwnedCars[2], 0);
         // Twelve tracks are given and the list stops at its capacity, so index 9 is the last one
         // filled.
         EXPECT_EQ(p.iOwnedTrackCount, sRPG_GeneralPars::kMaxOwned);
         EXPECT_EQ(p.aiOwnedTracks[9], 0);
         // The driver owns each car once; the tracks list holds the one track.
         EXPECT_EQ(s.GetPlayerDriver()->GetNOfOwnedCars(), 3);
         EXPECT_EQ(s.GetPlayerDriver()->GetNOfOwnedTracks(), 1);
     }},
    {"position multipliers: 8 at most", "<RPG_XPMULT_POS>" + Repeat(10, "<P>2.#</P>") + "</RPG_XPMULT_POS>",
     [](CQW_RPG_System& s) {
         // Repeat puts the running number in place of #, so the file holds 2.0, 2.1 and so on up
         // to 2.9. The eighth, 2.7, is the last one kept.
         EXPECT_FLOAT_EQ(s.GetGeneralPars().afXPMultPos[0], 2.0f);
         EXPECT_FLOAT_EQ(s.GetGeneralPars().afXPMultPos[7], 2.7f);
     }},
    {"numbers and the tutorial",
     "<RPG_LEVELING_SKILLPOINTS>3</RPG_LEVELING_SKILLPOINTS><RPG_HTH_SECS>2.5</RPG_HTH_SECS>"
     "<RPG_TUTORIAL><StartDistance>-20</StartDistance><TigerEventWarnDlgDelay2>4</TigerEventWarnDlgDelay2>"
     "<DoPlayerPreroll>false</DoPlayerPreroll><CunningOvtkEventWarnDlgOvertakes>6</CunningOvtkEventWarnDlgOvertakes>"
     "</RPG_TUTORIAL>",
     [](CQW_RPG_System& s) {
         const sRPG_GeneralPars& p = s.GetGeneralPars();
         EXPECT_EQ(p.iLevelingSkillPoints, 3);
         EXPECT_FLOAT_EQ(p.fHeadToHeadSecs, 2.5f);
         EXPECT_FLOAT_EQ(p.oTutorial.fStartDistance, -20.0f);
         // The element names count from 1 and the array from 0: Delay2 lands in entry 1, while
         // entry 0, which the file does not give, stays 0.
         EXPECT_FLOAT_EQ(p.oTutorial.afTigerEventWarnDlgDelay[1], 4.0f);
         EXPECT_FLOAT_EQ(p.oTutorial.afTigerEventWarnDlgDelay[0], 0.0f);
         EXPECT_FALSE(p.oTutorial.bDoPlayerPreroll);
         EXPECT_EQ(p.oTutorial.iCunningOvtkEventWarnDlgOvertakes, 6);
         // The file has a tutorial block but no neutral speed in it, so a partly filled block
         // keeps the defaults of its other fields.
         EXPECT_FLOAT_EQ(p.oTutorial.fNeutralSpeed, 70.0f);
     }},
};

}  // namespace

TEST(CQW_RPG_System, GeneralParameters) {
    for (const SParsCase& c : kParsCases) {
        SCOPED_TRACE(c.what);
        // Files and career are made anew for each case, so no parameter or owned car carries over
        // to the next.
        CareerTest::Files files;
        files.Put("DATA\\Talents.xml", Doc("Talents", "<Tiger/><Fox/>"));
        files.Put("DATA\\Teams.xml", Doc("Teams", "<Red/><Blue/>"));
        files.Put("DATA\\Cars.xml", Doc("Cars", "<Jeep/><Van/>"));
        files.Put("DATA\\Tracks.xml", Doc("Tracks", "<Oval/>"));
        files.Put(kPars, Doc("GeneralRPGPars", c.body));
        CQW_RPG_System career;
        career.InitRPG_Step1();
        c.check(career);
        // The flag is static and so outlives this career; a load has to leave it set for whatever
        // is read next.
        EXPECT_TRUE(CQW_AbsXmlMng::s_bUnicode);
    }
}

TEST(CQW_RPG_System, AMissingGeneralFileKeepsTheDefaults) {
    CareerTest::Files files;
    CQW_RPG_System career;
    files.Put(kPars, Doc("GeneralRPGPars", "<RPG_START_LEVEL>7</RPG_START_LEVEL><RPG_ALL_ITEMS>yes</RPG_ALL_ITEMS>"));
    // This load has to succeed first: it moves the level and the item flag off their defaults, so
    // the failed read below visibly puts them back.
    ASSERT_TRUE(career.LoadGeneralPars(kPars));
    EXPECT_EQ(career.GetGeneralPars().iStartLevel, 7);
    // A second read starts from the defaults: a file that cannot be read leaves them.
    EXPECT_FALSE(career.LoadGeneralPars("DATA\\Missing.xml"));
    sRPG_GeneralPars defaults{};
    ResetGeneralPars(defaults);
    const sRPG_GeneralPars& p = career.GetGeneralPars();
    EXPECT_EQ(p.iStartLevel, 0);
    EXPECT_FALSE(p.bAllItems);
    EXPECT_EQ(p.iTalent, -1);
    EXPECT_FLOAT_EQ(p.fOutOfTrackPenalty, defaults.fOutOfTrackPenalty);
    EXPECT_FLOAT_EQ(p.oTutorial.fAutoDialogDuration, 1.3f);
    // The flag must also be set again on the path where the file could not be read.
    EXPECT_TRUE(CQW_AbsXmlMng::s_bUnicode);
}

TEST(CQW_RPG_System, RuleTables) {
    CareerTest::Files files;
    // Rule p holds 14 values p.00 ... p.13; rule 0 has no Skill, 3 "SPEED", the rest a word.
    const char* const words[] = {"GRIP",         "NITRO TANK", "STABILITY",    "MAX SPEED", "HANDLING",
                                 "ACCELERATION", "BRAKING",    "NITRO REFILL", "RESISTANCE"};
    std::string rules;
    for (int p = 0; p < 20; ++p) {
        std::string skill = p == 0 ? "" : p == 3 ? " Skill=\"SPEED\"" : " Skill=\"" + std::string(words[p % 9]) + "\"";
        std::string values;
        // The fraction is padded to two digits to keep the values distinct: without the zero,
        // entries 1 and 10 of rule 5 would both read as 5.1.
        for (int k = 0; k < 14; ++k)
            values += "<V>" + std::to_string(p) + "." + (k < 10 ? "0" : "") + std::to_string(k) + "</V>";
        rules += "<R" + skill + ">" + values + "</R>";
    }
    files.Put("DATA\\GameParRules.xml", Doc("Rules", rules));
    // Entry 8 reads "18"; in the thresholds below, entry 40 reads "4000".
    files.Put("DATA\\SkillLevels.xml", Doc("S", Repeat(12, "<L>1#</L>")));
    files.Put("DATA\\LevelTresholds.xml", Doc("L", Repeat(45, "<X>#00</X>")));
    CQW_RPG_System career;
    // No general parameter file is put down here, so the step runs on the default parameters.
    career.InitRPG_Step1();
    // A rule without a skill gets index 0, the same as one with an unknown word, so 0 alone does
    // not show that a word was matched.
    EXPECT_EQ(career.GetGameParStatIndices()[0], 0);
    EXPECT_EQ(career.GetGameParStatIndices()[3], 0);   // "SPEED" is none of the words
    EXPECT_EQ(career.GetGameParStatIndices()[7], 7);   // "NITRO REFILL"
    EXPECT_EQ(career.GetGameParStatIndices()[17], 8);  // "RESISTANCE"
    EXPECT_FLOAT_EQ(career.GetGameParRules()[17][12], 17.12f);
    EXPECT_FLOAT_EQ(career.GetGameParRules()[4][0], 4.0f);
    EXPECT_EQ(career.GetSkillLevels()[8], 18);
    EXPECT_EQ(career.GetLevelTresholds()[40], 4000);
    // The start level's default is 0; the player starts at level 1, at the first threshold.
    EXPECT_EQ(career.GetPlayerDriver()->GetLevel(), 1);
    // The first threshold is written "000", hence 0 points.
    EXPECT_EQ(career.GetPlayerDriver()->GetXP(), 0);

    // What lies past the tables is not written: the system's tables sit side by side.
    CQW_RPG_System second;
    files.Put("DATA\\R2.xml", Doc("Rules", "<R Skill=\"BRAKING\"><V>1</V></R><R Skill=\"SPEED\"/>"));
    // The load succeeds although the second rule has an unknown skill and no values. Neither
    // counts as a failure.
    ASSERT_TRUE(second.LoadGameParRulesFromXML("DATA\\R2.xml"));
    EXPECT_EQ(second.GetGameParStatIndices()[0], 6);
    EXPECT_EQ(second.GetGameParStatIndices()[1], 0);
    EXPECT_FLOAT_EQ(second.GetGameParRules()[0][0], 1.0f);
    // The rule gives a single value; the entries after it read 0.
    EXPECT_FLOAT_EQ(second.GetGameParRules()[0][1], 0.0f);
    EXPECT_FALSE(second.LoadSkillLevelsFromXML("DATA\\None.xml"));
    EXPECT_FALSE(second.LoadLevelTresholdsFromXML("DATA\\None.xml"));
    EXPECT_FALSE(second.LoadGameParRulesFromXML("DATA\\None.xml"));
}

// The second load step names the players and opponents from the menu player's shared
// dictionaries; a row they lack leaves the name the files gave.
TEST(CQW_RPG_System, NamesFromTheTexts) {
    CareerTest::CareerRig rig;
    rig.Set("Opponents", CareerTest::OpponentElements(2, true));
    std::string dictionary, error;
    // Each section gets one row only, so the second player and the second opponent have no text to
    // take.
    ASSERT_TRUE(Zti::Write("MULTIPLAYER\n  Uno\nOPPONENTS\n  First one\n", &dictionary, &error)) << error;
    rig.files.Put("Menu\\Text\\Common.zti", dictionary);
    CQW_ZTextMng texts;
    // The dictionary is asked for by its .xml name, though the file put down is the .zti.
    texts.LoadDictionary("Menu\\Text\\Common.xml");
    // Without a loaded dictionary the names would just stay as the files gave them, so this is
    // checked before the load.
    ASSERT_NE(texts.GetDictionary(0), nullptr);
    rig.Load(&texts);
    EXPECT_EQ(std::u16string(rig.Dynasty().GetMultiplayerName(0)), u"Uno");
    EXPECT_EQ(std::u16string(rig.Dynasty().GetMultiplayerName(1)), u"Player 2");
    // Opponents are numbered from 1 and rows from 0: opponent 1 takes row 0, and opponent 2 would
    // need row 1, which is absent, so it stays "O1".
    EXPECT_EQ(std::u16string(rig.Opponents().GetOpponent(1)->GetName()), u"First one");
    EXPECT_EQ(std::u16string(rig.Opponents().GetOpponent(2)->GetName()), u"O1");
}
