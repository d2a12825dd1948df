// The career tables' readers, one fixture each: values read, enumerations mapped, texts
// and tables kept within their sizes, references by tag resolved or -1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_System.h"
#include "tests/Main/Career/CareerTestSupport.h"

using CareerTest::Doc;
using CareerTest::Repeat;

namespace {

// Feeds small XML documents to the career loaders and checks the tables that come out. RunCase
// serves a case's files, runs the first load step on a fresh career and hands both to the case's
// check, which reads the tables through their getters. Trophies and accomplishments are loaded
// inside the check instead, so it receives the file store as well. The tests after the table cover
// failed loads and two text helpers.
struct SReaderCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<void(CQW_RPG_System&, CareerTest::Files&)> check;
};

// Longer than each text field it is put into: the checks find 199, 31, 255 or 49 characters of it
// left, depending on the field.
const std::string kLong(300, 'x');

// The files must be in place before the first load step, which reads them. The store is declared
// before the career, so it outlives it and still serves the loads a check makes itself. A failed
// ASSERT leaves only the check, and the remaining cases still run.
void RunCase(const SReaderCase& c) {
    SCOPED_TRACE(c.what);
    CareerTest::Files files;
    for (const auto& f : c.files) files.Put(f.first, f.second);
    CQW_RPG_System career;
    career.InitRPG_Step1();
    c.check(career, files);
}

// Repeat numbers its copies from 0 in place of '#'. A table that starts with one named entry
// therefore holds copy 38 at index 39, and the size cases recognise the last kept entry by that
// tag.
const SReaderCase kCases[] = {
    {"a car stat above 10 is 10, a negative one stays",
     {{"DATA\\Cars.xml", Doc("Cars",
                             "<Car><Skills><Grip>14</Grip><Braking>-3</Braking><MaxSpeed>10</MaxSpeed>"
                             "</Skills></Car>")}},
     [](CQW_RPG_System& s, CareerTest::Files&) {
         ASSERT_EQ(s.GetDUXCars()->GetNOfCars(), 1);
         const CQW_RPG_Car& car = *s.GetDUXCars()->GetCarOfType(0);
         EXPECT_EQ(car.aiStats[0], 10);
         // Stats are stored by element name, not by their order in the file: Braking comes second
         // here but belongs in slot 6, MaxSpeed in slot 3. Only the upper end is limited, so users
         // of a stat can meet a value below 0.
         EXPECT_EQ(car.aiStats[6], -3);
         EXPECT_EQ(car.aiStats[3], 10);
     }},
    {"an unknown traction keeps 4WD, categories and racing read",
     {{"DATA\\Cars.xml", Doc("Cars",
                             "<A><Traction>AWD</Traction><Category>Racing_PickUp</Category></A>"
                             "<B><Traction>FWD</Traction><Racing>yes</Racing><Category>Truck</Category></B>"
                             "<C><Racing>Yes</Racing></C>")}},
     [](CQW_RPG_System& s, CareerTest::Files&) {
         const CQW_RPG_DUX_Cars& cars = *s.GetDUXCars();
         EXPECT_EQ(cars.GetCarOfType(0)->GetTraction(), CQW_RPG_Car::eTraction4WD);
         EXPECT_EQ(cars.GetCarOfType(0)->iCategory, CQW_RPG_Car::eCategoryRacingPickUp);
         EXPECT_EQ(cars.GetCarOfType(1)->GetTraction(), CQW_RPG_Car::eTractionFWD);
         // "Truck" is no known category and ends as Suv, just as an unknown traction ends as 4WD;
         // neither rejects the car.
         EXPECT_EQ(cars.GetCarOfType(1)->iCategory, CQW_RPG_Car::eCategorySuv);
         EXPECT_TRUE(cars.GetCarOfType(1)->GetRacing());
         // The text is compared exactly: "yes" makes a racing car, "Yes" does not. Tags are
         // case-sensitive too, so "b" does not find B.
         EXPECT_FALSE(cars.GetCarOfType(2)->GetRacing());
         EXPECT_EQ(cars.FindByTag("B"), 1);
         EXPECT_EQ(cars.FindByTag("b"), -1);
     }},
    {"cars past 40 are dropped, long texts cut and terminated",
     {{"DATA\\Cars.xml", Doc("Cars", "<First Name=\"" + kLong + "\"><Model3d>" + kLong + "</Model3d><BitmapName>" +
                                         kLong + "</BitmapName></First>" + Repeat(41, "<Car#/>"))}},
     [](CQW_RPG_System& s, CareerTest::Files&) {
         const CQW_RPG_DUX_Cars& cars = *s.GetDUXCars();
         // The file has 42 cars: First at index 0, then Car0 to Car40. Car38 takes index 39, the
         // last one, and Car39 and Car40 find no room. The entries read before the table filled up
         // stay valid.
         ASSERT_EQ(cars.GetNOfCars(), CQW_RPG_DUX_Cars::kCapacity);
         EXPECT_STREQ(cars.GetCarOfType(39)->szTag, "Car38");
         EXPECT_EQ(cars.GetCarOfType(40), nullptr);
         EXPECT_EQ(std::string(cars.GetCarOfType(0)->szName), std::string(199, 'x'));
         EXPECT_EQ(std::string(cars.GetCarOfType(0)->Get3dModel()), std::string(199, 'x'));
         EXPECT_EQ(std::string(cars.GetCarOfType(0)->szBitmapName), std::string(31, 'x'));
     }},
    {"the third engine counts only engines",
     {{"DATA\\Items.xml", Doc("Items",
                              "<E0 Type=\"Engine\"/><B0 Type=\"Body\"/><E1 Type=\"Engine\"/><S0 Type=\"Suspensions\"/>"
                              "<B1 Type=\"Body\"/><E2 Type=\"Engine\" Group=\"Bravo\" Level=\"7\" Season=\"Veteran\">"
                              "<Grip>3</Grip><XP>0.25</XP><Wings>1</Wings></E2>")}},
     [](CQW_RPG_System& s, CareerTest::Files&) {
         const CQW_RPG_Item* e2 = s.GetDUXItems()->FindByTag("E2");
         ASSERT_NE(e2, nullptr);
         EXPECT_EQ(e2->iType, CQW_RPG_Item::eEngine);
         // iIndex is the position among items of the same type, not in the file: E2 is the sixth
         // element but the third engine, hence 2. B1 is the fifth element and has index 1 among
         // the bodies.
         EXPECT_EQ(e2->iIndex, 2);
         // Only the first letter of the group is kept, "Bravo" giving 'B'. An item without a group
         // gets 'A', as E0 shows.
         EXPECT_EQ(e2->cGroup, 'B');
         EXPECT_EQ(e2->iLevel, 7);
         EXPECT_EQ(e2->iSeason, 3);
         EXPECT_EQ(e2->aiStats[0], 3);
         EXPECT_FLOAT_EQ(e2->fXP, 0.25f);
         EXPECT_EQ(s.GetDUXItems()->FindByTag("B1")->iIndex, 1);
         EXPECT_EQ(s.GetDUXItems()->FindByTag("E0")->cGroup, 'A');
         EXPECT_EQ(s.GetDUXItems()->GetNItem(CQW_RPG_Item::eEngine), 3);
     }},
    {"the 101st item is dropped",
     {{"DATA\\Items.xml", Doc("Items", Repeat(101, "<I# Type=\"Brakes\"/>"))}},
     [](CQW_RPG_System& s, CareerTest::Files&) {
         ASSERT_EQ(s.GetDUXItems()->GetNOfItems(), 100);
         EXPECT_EQ(s.GetDUXItems()->FindByTag("I100"), nullptr);
         // All hundred kept items are brakes, so here the index within the type runs as far as the
         // table itself, 0 to 99.
         EXPECT_EQ(s.GetDUXItems()->GetItem(CQW_RPG_Item::eBrakes, 99)->iIndex, 99);
     }},
    {"the 41st track is dropped; lengths and records",
     {{"DATA\\Tracks.xml", Doc("Tracks",
                               "<T0><TrackRecord>1:23:45</TrackRecord><Lenght>Long</Lenght><GuardRailTrack>no"
                               "</GuardRailTrack><Model>" +
                                   kLong + "</Model></T0>" + Repeat(40, "<More#><Lenght>Huge</Lenght></More#>"))}},
     [](CQW_RPG_System& s, CareerTest::Files&) {
         const CQW_RPG_DUX_Tracks& tracks = *s.GetTracks();
         ASSERT_EQ(tracks.GetNOfTracks(), 40);
         EXPECT_STREQ(tracks.GetTrack(39)->szTag, "More38");
         // Minutes, seconds and hundredths: 1:23:45 is 60 + 23 + 0.45 = 83.45 s.
         EXPECT_FLOAT_EQ(tracks.GetTrack(0)->fTrackRecord, 83.45f);
         EXPECT_EQ(tracks.GetTrack(0)->iLength, CQW_RPG_Track::eLong);
         // "Huge" is no known length and falls back to eShort. The element is matched under the
         // spelling "Lenght", which the data files have to use as well.
         EXPECT_EQ(tracks.GetTrack(1)->iLength, CQW_RPG_Track::eShort);
         EXPECT_FALSE(tracks.GetTrack(0)->bGuardRail);
         EXPECT_EQ(std::string(tracks.GetTrack(0)->szModel), std::string(255, 'x'));
     }},
    {"a talent without Cunning keeps 1.0; talents past 20 dropped; names cut",
     {{"DATA\\Talents.xml", Doc("Talents", "<Quick Name=\"" + kLong +
                                               "\" TextRow=\"4\"><Reflexes>1.5</Reflexes>"
                                               "<Speed>9</Speed></Quick>" +
                                               Repeat(20, "<T#/>"))}},
     [](CQW_RPG_System& s, CareerTest::Files&) {
         const CQW_RPG_DUX_Talents& talents = *s.GetTalents();
         ASSERT_EQ(talents.GetNOfTalents(), 20);
         const CQW_RPG_Talent& t = *talents.GetTalent(0);
         // Multipliers a talent does not give stay at 1.0, which leaves a skill unchanged when
         // multiplied; a 0 would wipe it out. The slots follow the skill ids, Cunning being 8 and
         // Reflexes 5.
         EXPECT_FLOAT_EQ(t.afSkillMult[8], 1.0f);
         EXPECT_FLOAT_EQ(t.afSkillMult[5], 1.5f);
         EXPECT_EQ(t.iTextRow, 4);
         EXPECT_EQ(std::u16string(t.wszName), std::u16string(49, u'x'));
         EXPECT_STREQ(talents.GetTalent(19)->szTag, "T18");
     }},
    {"teams: 19 XP multipliers, 50 teams, wide names and tags cut",
     {{"DATA\\Teams.xml", Doc("Teams",
                              "<AVeryLongTeamTagOfThirtyOneChars Name=\"\xC3\xA9quipe\" ClassID=\"3\" CategoryId=\"2\" "
                              "Season=\"Amateur\" Color=\"2\">" +
                                  Repeat(21, "<M>1.#</M>") +
                                  "</AVeryLongTeamTagOfThirtyOneChars>"
                                  "<Odd Season=\"Legend\"><X>2</X></Odd>" +
                                  Repeat(49, "<T#/>"))}},
     [](CQW_RPG_System& s, CareerTest::Files&) {
         const CQW_RPG_DUX_Teams& teams = *s.GetTeams();
         ASSERT_EQ(teams.GetNOfTeams(), 50);
         const CQW_RPG_Team& t = *teams.GetTeam(0);
         // Nineteen characters of the tag are left. A lookup by the full tag from the file could
         // not match this stored text.
         EXPECT_STREQ(t.szTag, "AVeryLongTeamTagOfT");
         // The two bytes C3 A9 in the file are one UTF-8 character and become the single wide
         // character U+00E9.
         EXPECT_EQ(std::u16string(t.wszName), u"\u00E9quipe");
         EXPECT_EQ(t.iClassID, 3);
         EXPECT_EQ(t.iSeason, 1);
         EXPECT_FLOAT_EQ(t.afXPMult[0], 1.0f);
         // Multipliers are taken by position, whatever the element is called. The 21 values run
         // 1.0, 1.1 ... 1.9, 1.10 ... 1.20, so the nineteenth, in slot 18, is 1.18 and the last
         // two are left out.
         EXPECT_FLOAT_EQ(t.afXPMult[18], 1.18f);
         // An unknown season becomes 0, the same value as Rookie.
         EXPECT_EQ(teams.GetTeam(1)->iSeason, 0);
         EXPECT_FLOAT_EQ(teams.GetTeam(1)->afXPMult[0], 2.0f);
         // One element fills slot 0 only; the other slots keep the neutral 1.0.
         EXPECT_FLOAT_EQ(teams.GetTeam(1)->afXPMult[1], 1.0f);
         EXPECT_STREQ(teams.GetTeam(49)->szTag, "T47");
     }},
    {"trophies past 100 dropped",
     {},
     [](CQW_RPG_System& s, CareerTest::Files& files) {
         files.Put("DATA\\Trophies.xml", Doc("Trophies", Repeat(101, "<Cup# Name=\"Cup #\"/>")));
         ASSERT_TRUE(s.GetTrophies()->LoadFromXML(CQW_RPG_Trophies::kFile));
         EXPECT_EQ(s.GetTrophies()->GetNOfTrophies(), 100);
         EXPECT_STREQ(s.GetTrophies()->GetTrophy(99)->szName, "Cup 99");
         EXPECT_EQ(s.GetTrophies()->FindByTag("Cup99"), 99);
     }},
    {"accomplishments: speeds in m/s, a car reward naming no car",
     {{"DATA\\Cars.xml", Doc("Cars", "<Truck/>")}},
     [](CQW_RPG_System& s, CareerTest::Files& files) {
         files.Put("DATA\\Accomplishments.xml",
                   Doc("A", "<a>1</a><b>2</b><c>3</c><d>4</d><e>100</e><f>36</f><g>2147483647</g><h>-36</h>" +
                                Repeat(9, "<v>#</v>") + "<R Type=\"Car\">Van</R>"));
         CQW_RPG_Accomplishments& acc = *s.GetAccomplishments();
         // The reward names its target by tag, so the item, car and track tables are passed in and
         // have to be loaded first.
         ASSERT_TRUE(acc.LoadFromXML(CQW_RPG_Accomplishments::kFile, s.GetDUXItems(), s.GetDUXCars(), s.GetTracks()));
         EXPECT_EQ(acc.aiValues[0], 1);
         EXPECT_EQ(acc.aiValues[3], 4);
         // Values 4 to 7 are given in km/h and stored as whole m/s: 100 / 3.6 = 27.78 is cut to
         // 27, and 36 gives exactly 10. The values around them are stored as they are.
         EXPECT_EQ(acc.aiValues[4], 27);
         EXPECT_EQ(acc.aiValues[5], 10);
         // 2147483647 / 3.6 = 596523235.28. Scaling by 10 in 32-bit integers first would overflow,
         // and a float cannot hold this odd number exactly, so the case pins down the arithmetic
         // of the conversion.
         EXPECT_EQ(acc.aiValues[6], 596523235);
         EXPECT_EQ(acc.aiValues[7], -10);
         // Eight single values come first, then the nine repeated ones numbered 0 to 8, so the
         // last of the 17 slots holds 8.
         EXPECT_EQ(acc.aiValues[16], 8);
         EXPECT_EQ(acc.oReward.iType, CQW_RPG_Award::eCar);
         // The reward stays a car reward although no car is called Van. Code that grants it has to
         // test the id as well as the type.
         EXPECT_EQ(acc.oReward.iCarId, -1);
     }},
    {"accomplishment rewards by tag",
     {{"DATA\\Items.xml", Doc("Items", "<B0 Type=\"Body\"/><E0 Type=\"Engine\"/><E1 Type=\"Engine\"/>")},
      {"DATA\\Tracks.xml", Doc("Tracks", "<Oval/><Loop/>")}},
     [](CQW_RPG_System& s, CareerTest::Files& files) {
         // The reward is the element after the seventeen values, so each document needs all of
         // them before it, even as zeros.
         const std::string values = Repeat(17, "<v>0</v>");
         struct {
             const char* reward;
             std::function<void(const CQW_RPG_Award&)> check;
         } rewards[] = {
             {"<R Type=\"Item\">E1</R>",
              [](const CQW_RPG_Award& a) {
                  EXPECT_EQ(a.iType, 0);
                  EXPECT_EQ(a.iItemType, 2);
                  // Type and index together name the item: E1 is the third item in the file but
                  // the second engine, hence type 2, index 1.
                  EXPECT_EQ(a.iItemIndex, 1);
              }},
             {"<R Type=\"Item\">E9</R>",
              [](const CQW_RPG_Award& a) {
                  EXPECT_EQ(a.iItemType, -1);
                  EXPECT_EQ(a.iItemIndex, -1);
              }},
             {"<R Type=\"Track\">Loop</R>",
              [](const CQW_RPG_Award& a) {
                  EXPECT_EQ(a.iType, 6);
                  EXPECT_EQ(a.iTrackId, 1);
              }},
             {"<R Type=\"SpecificSkillPoint\" Skill=\"Timing\">3</R>",
              [](const CQW_RPG_Award& a) {
                  EXPECT_EQ(a.iType, 7);
                  EXPECT_EQ(a.iSkillIndex, 6);
                  EXPECT_EQ(a.iSkillPoints, 3);
              }},
             {"<R Type=\"RandomItem\">B</R>",
              [](const CQW_RPG_Award& a) {
                  EXPECT_EQ(a.iType, 5);
                  EXPECT_EQ(a.cItemGroup, 'B');
              }},
             {"<R Type=\"XP\">250</R>", [](const CQW_RPG_Award& a) { EXPECT_EQ(a.iXP, 250); }},
             {"<R Type=\"Trophy\">Cup</R>", [](const CQW_RPG_Award& a) { EXPECT_EQ(a.iType, -1); }},
         };
         for (const auto& r : rewards) {
             SCOPED_TRACE(r.reward);
             files.Put("DATA\\Acc.xml", Doc("A", values + r.reward));
             // A new object for each reward, so that no field set by the previous one can make a
             // check pass.
             CQW_RPG_Accomplishments acc;
             ASSERT_TRUE(acc.LoadFromXML("DATA\\Acc.xml", s.GetDUXItems(), s.GetDUXCars(), s.GetTracks()));
             r.check(acc.oReward);
             // Takes off the file just put, so that the next round's Acc.xml does not share the
             // list with an older one of the same name.
             TestSupport::RamDriveFiles::Files().pop_back();
         }
     }},
};

}  // namespace

TEST(CareerReaders, Fixtures) {
    for (const SReaderCase& c : kCases) RunCase(c);
}

TEST(CareerReaders, MissingFilesLeaveTheTablesEmpty) {
    CareerTest::Files files;
    CQW_RPG_System career;
    EXPECT_FALSE(career.GetDUXCars()->LoadFromXML(CQW_RPG_DUX_Cars::kFile));
    EXPECT_FALSE(career.GetTrophies()->LoadFromXML(CQW_RPG_Trophies::kFile));
    // The null tables do no harm here, as the load fails on the missing file before a tag has to
    // be resolved.
    EXPECT_FALSE(career.GetAccomplishments()->LoadFromXML(CQW_RPG_Accomplishments::kFile, nullptr, nullptr, nullptr));
    files.Put("DATA\\Cars.xml", "<Cars><Car>");
    // The file exists this time but its elements are never closed. The load fails as a whole: the
    // Car already opened does not remain as a half-read entry.
    EXPECT_FALSE(career.GetDUXCars()->LoadFromXML(CQW_RPG_DUX_Cars::kFile));
    EXPECT_EQ(career.GetDUXCars()->GetNOfCars(), 0);
    EXPECT_EQ(career.GetDUXCars()->GetCarOfType(0), nullptr);
    EXPECT_EQ(career.GetAccomplishments()->oReward.iType, CQW_RPG_Award::eNone);
    // The flag is static and shared by all loads in the process. It has to be true after failed
    // loads too, or they would change the conditions for the next one.
    EXPECT_TRUE(CQW_AbsXmlMng::s_bUnicode);
}

// The first field is minutes and the last hundredths; seconds are the second field when there are
// at least three. So "23:45" is 23 minutes and 0.45 s, 1380.45, and "1:2:3:4" skips the 3. A field
// out of range adds nothing while the others still do: "60:10:10" leaves 10.1 and "1:02:150"
// leaves 62.
TEST(CareerReaders, RecordToFloat) {
    const struct {
        const char* text;
        float seconds;
    } cases[] = {
        {"1:23:45", 83.45f}, {"0:75:00", 0.0f}, {"1:02:150", 62.0f}, {"23:45", 1380.45f}, {"60:10:10", 10.1f},
        {"1:2:3:4", 62.04f}, {"2", 120.0f},     {"", 0.0f},          {"-1:30:00", 30.0f}, {"::", 0.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(RecordToFloat(c.text), c.seconds) << c.text;
    EXPECT_FLOAT_EQ(RecordToFloat(nullptr), 0.0f);
}

// Names must match exactly, including case and trailing spaces. A name that does not match gives
// 0, which is also the id of Confidence, so a caller cannot tell a misspelt skill from that one.
TEST(CareerReaders, GetSkillId) {
    const struct {
        const char* name;
        int id;
    } cases[] = {{"Confidence", 0}, {"Hindsight", 1}, {"Timing", 6}, {"Cunning", 8},
                 {"cunning", 0},    {"Cunning ", 0},  {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(GetSkillId(c.name), c.id) << c.name;
    EXPECT_EQ(GetSkillId(nullptr), 0);
}
