// Arcade mode over the race events: the arcade track list the flow hands over, the
// players and manufacturers the model makes and frees, the car level, the selected race.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "Core/CMemLocker.h"
#include "Core/GMem.h"
#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "DataRaceLib/Competitors/CGDArcadePlayer.h"
#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "GenericLib/QWChar.h"
#include "IOLib/CEnFile.h"
#include "Main/Model/CDUX_GameModel.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/DataRaceLib/RaceDataFiles.h"
#include "tests/Main/Career/CareerTestSupport.h"

namespace {

using RaceDataFiles::Fields;
using RaceDataFiles::File;

// Three templates: a locked and an unlocked one of level 0, an unlocked one of level 1.
const std::string kCars = File({{{"szName", "Locked"}, {"iCC", "0"}, {"iLevel", "0"}, {"iUnlocked", "0"}},
                                {{"szName", "Rookie"}, {"iCC", "0"}, {"iLevel", "0"}, {"iUnlocked", "1"}},
                                {{"szName", "Pro"}, {"iCC", "0"}, {"iLevel", "1"}, {"iUnlocked", "1"}}},
                               true);
// A locked race, then two selectable ones.
const std::string kRaces = File({{{"iNumberOfRaces", "3"}},
                                 {{"szRaceName", "Locked"}, {"iUnlocked", "0"}},
                                 {{"szRaceName", "First"}, {"iUnlocked", "1"}},
                                 {{"szRaceName", "Second"}, {"iUnlocked", "1"}}},
                                false);

// n manufacturer records, the file's count given apart (-1: n).
std::string Manufacturers(int n, int count = -1) {
    std::string out = "TXT1" + std::to_string(count < 0 ? n : count) + "\n";
    for (int i = 0; i < n; ++i) out += RaceDataFiles::Record({{"iFill", "0"}, {"iNumCars", "1"}});
    return out;
}

// The race data served by the RAM drive, the templates and the arcade list loaded as the
// flow loads them at its start and handed to a game model; all put back at the end.
class ArcadeRig {
public:
    explicit ArcadeRig(const std::string& manufacturers = Manufacturers(3), bool withList = true) {
        files.Put(CGDCarTemplateMng::kFileName, kCars);
        files.Put(CGDCarTemplate::kSpeedometerFile, RaceDataFiles::Speedometer(1));
        files.Put(CGDArcadeTrackList::kFileName, kRaces);
        if (!manufacturers.empty()) files.Put(CGDManufacturer::kFileName, manufacturers);
        EXPECT_TRUE(CGDCarTemplateMng::s_oMe.Init());
        if (withList) {
            list = CGDArcadeTrackList::Load();
            EXPECT_NE(list, nullptr);
            model.SetArcadeTrackList(list);
        }
    }
    ~ArcadeRig() {
        // The flow deletes its list at the end: the model lets go of it first.
        model.SetArcadeTrackList(nullptr);
        if (list) list->Release();
        CGDCarTemplateMng::s_oMe.Release();
    }
    ArcadeRig(const ArcadeRig&) = delete;
    ArcadeRig& operator=(const ArcadeRig&) = delete;

    CGDArcadeRace* Race(int i) { return dynamic_cast<CGDArcadeRace*>(list->GetEvent(i)); }

    CareerTest::Files files;
    CDUX_GameModel model;
    CGDArcadeTrackList* list = nullptr;
};

// The recording allocator with a holder of its own: engine objects that hold the
// allocator while they live (the record reader among them) would otherwise end it when
// they go, being its only holders. The holder is never destroyed (its allocator goes with
// the recorder); its share of the memory manager is given back at the end.
class HeapScope {
public:
    HeapScope() { new (m_hold) NOX::GMem(); }
    ~HeapScope() { NOX::MemoryManagerRelease(); }
    HeapScope(const HeapScope&) = delete;
    HeapScope& operator=(const HeapScope&) = delete;
    size_t LiveBlocks() { return m_heap.LiveBlocks(); }

private:
    CoreTest::RecordingAllocator m_heap;
    alignas(NOX::GMem) unsigned char m_hold[sizeof(NOX::GMem)];
};

std::u16string Text(const QWchar* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

struct InitCase {
    const char* name;
    bool withPlayers;
    int players;  // the arcade player count
    int humans;   // expected
};

TEST(CDUX_GameModelArcade, InitArcadeModeListsThePlayersThenTheManufacturers) {
    const InitCase kCases[] = {
        {"one player", true, 1, 1},
        {"two players", true, 2, 2},
        {"players not wanted", false, 1, 0},
        {"no player counted", true, 0, 0},
    };
    for (const InitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ArcadeRig r;
        r.model.SetArcadePlayerCount(c.players);
        r.model.InitArcadeMode(c.withPlayers);
        CGDArcadeTrackList& list = *r.list;
        EXPECT_EQ(r.model.GetCurrentEventList(), &list);
        EXPECT_EQ(r.model.GetArcadeTrackListInUse(), &list);
        EXPECT_EQ(list.m_eCarsCC, 0);
        EXPECT_EQ(list.m_iSpecialMode, 0);
        EXPECT_EQ(list.m_eCarsLevel, 0);
        EXPECT_EQ(r.Race(1)->GetStartMode(), 1);
        EXPECT_EQ(r.Race(1)->GetCarsCC(), 0);

        ASSERT_EQ(list.GetNumCompetitors(), c.humans + 3);
        EXPECT_EQ(r.model.GetNumArcadeManufacturers(), 3);
        for (int i = 0; i < list.GetNumCompetitors(); ++i) {
            CGDCompetitor* competitor = list.GetCompetitor(i);
            EXPECT_EQ(competitor->IsHuman(), i < c.humans) << i;
            if (i >= c.humans) continue;
            CGDArcadePlayer* player = r.model.GetArcadePlayer(i);
            ASSERT_EQ(competitor, player);
            EXPECT_EQ(Text(player->GetVisualName()), u"JV_Player");
            // One car a template; the current one the first unlocked car of level 0.
            ASSERT_EQ(player->GetNumCars(), 3);
            EXPECT_EQ(player->GetCurrentCar(), player->GetCar(1));
        }
        // The locked race is passed over.
        EXPECT_EQ(list.GetSelection(), r.Race(1));
        EXPECT_EQ(list.GetNextEvent(), r.Race(1));
        EXPECT_EQ(r.model.GetCurrentRace(), nullptr) << "no race started yet";
        list.SetCurrentEvent(r.Race(2));
        EXPECT_EQ(r.model.GetCurrentRace(), r.Race(2));
    }
}

TEST(CDUX_GameModelArcade, IntSetCarLevelTakesEachPlayersFirstCarOfTheLevel) {
    ArcadeRig r;
    r.model.SetArcadePlayerCount(2);
    r.model.InitArcadeMode(true);
    r.model.IntSetCarLevel(r.list, 1);
    EXPECT_EQ(r.list->m_eCarsLevel, 1);
    for (int p = 0; p < 2; ++p) {
        CGDArcadePlayer& player = *r.model.GetArcadePlayer(p);
        EXPECT_EQ(player.GetCurrentCar(), player.GetCar(2)) << p;
    }
    // Without a list only the players change; a level no unlocked car has changes none.
    r.model.IntSetCarLevel(nullptr, 0);
    EXPECT_EQ(r.list->m_eCarsLevel, 1);
    EXPECT_EQ(r.model.GetArcadePlayer(0)->GetCurrentCar(), r.model.GetArcadePlayer(0)->GetCar(1));
    r.model.IntSetCarLevel(r.list, 7);
    EXPECT_EQ(r.list->m_eCarsLevel, 7);
    EXPECT_EQ(r.model.GetArcadePlayer(0)->GetCurrentCar(), r.model.GetArcadePlayer(0)->GetCar(1));
}

// Everything arcade mode made goes with UninitArcadeMode, also from a race that was
// handed the competitors; set up twice, the first set-up's competitors go first.
TEST(CDUX_GameModelArcade, UninitArcadeModeFreesEveryCompetitor) {
    ArcadeRig r;
    r.model.SetArcadePlayerCount(2);
    HeapScope heap;
    r.model.InitArcadeMode(true);
    const size_t once = heap.LiveBlocks();
    EXPECT_GT(once, 0u);
    r.model.SetArcadePlayerCount(2);
    r.model.InitArcadeMode(true);
    EXPECT_EQ(heap.LiveBlocks(), once);
    EXPECT_EQ(r.list->GetNumCompetitors(), 5);

    r.list->ChildAboutToStart(r.Race(1));
    EXPECT_GT(r.Race(1)->GetNumCompetitors(), 0);
    r.model.UninitArcadeMode();
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(r.list->GetNumCompetitors(), 0);
    EXPECT_EQ(r.Race(1)->GetNumCompetitors(), 0);
    EXPECT_EQ(r.model.GetArcadePlayerCount(), 0);
    EXPECT_EQ(r.model.GetArcadePlayer(0), nullptr);
    EXPECT_EQ(r.model.GetNumArcadeManufacturers(), 0);
    // The races keep their records for the results screens: the list stays current.
    EXPECT_EQ(r.model.GetCurrentEventList(), r.list);
}

struct FileCase {
    const char* name;
    std::string file;  // "" for none
    int players;
    int manufacturers;  // expected
};

TEST(CDUX_GameModelArcade, TheManufacturersFileMakesWhatItHoldsWhole) {
    const FileCase kCases[] = {
        {"no file", "", 1, 0},
        {"a count past the records", Manufacturers(2, 5), 1, 2},
        {"a record cut short", Manufacturers(2, 3) + "iFill\t0\n", 1, 2},
        {"more than the list holds", Manufacturers(40), 1, CDUX_GameModel::kMaxArcadeCompetitors - 1},
        {"more than the list holds, four players", Manufacturers(40), 4, CDUX_GameModel::kMaxArcadeCompetitors - 4},
        {"a count of none", Manufacturers(2, 0), 1, 0},
    };
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ArcadeRig r(c.file);
        HeapScope heap;
        r.model.SetArcadePlayerCount(c.players);
        r.model.InitArcadeMode(true);
        EXPECT_EQ(r.model.GetNumArcadeManufacturers(), c.manufacturers);
        EXPECT_EQ(r.list->GetNumCompetitors(), c.players + c.manufacturers);
        r.model.UninitArcadeMode();
        EXPECT_EQ(heap.LiveBlocks(), 0u);
    }
}

TEST(CDUX_GameModelArcade, WithoutAListNothingIsSetUp) {
    ArcadeRig r(Manufacturers(3), false);
    HeapScope heap;
    r.model.InitArcadeMode(true);
    EXPECT_EQ(r.model.GetCurrentEventList(), nullptr);
    EXPECT_EQ(r.model.GetCurrentRace(), nullptr);
    EXPECT_EQ(r.model.GetArcadePlayer(0), nullptr);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    r.model.UninitArcadeMode();
}

// The flow deletes its list at its end: taken away, the list leaves nothing of arcade
// mode behind in the model.
TEST(CDUX_GameModelArcade, AListTakenAwayEndsArcadeMode) {
    ArcadeRig r;
    HeapScope heap;
    r.model.InitArcadeMode(true);
    r.model.SetArcadeTrackList(nullptr);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
    EXPECT_EQ(r.model.GetCurrentEventList(), nullptr);
    EXPECT_EQ(r.model.GetCurrentRace(), nullptr);
    EXPECT_EQ(r.model.GetArcadeTrackListInUse(), nullptr);
    EXPECT_EQ(r.list->GetNumCompetitors(), 0);
}

// The sample disc's race data as the flow loads it: one human named "JV_Player" and the
// manufacturers of "data\manufacturers.dat", car level 0, the oval selected; all of it
// freed again.
TEST(CDUX_GameModelArcade, OnTheSampleDisc) {
    CareerTest::SampleDisc disc(RR_SAMPLE_DISC);
    ASSERT_TRUE(disc.Ok());
    // The race data are files of the disc, beside the archive.
    CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
    ASSERT_TRUE(CGDCarTemplateMng::s_oMe.Init());
    CGDManufacturer onDisc[CDUX_GameModel::kMaxArcadeCompetitors];
    const int manufacturers = CGDManufacturer::ReadFile(onDisc, CDUX_GameModel::kMaxArcadeCompetitors);
    ASSERT_GT(manufacturers, 0);
    CGDArcadeTrackList* list = CGDArcadeTrackList::Load();
    ASSERT_NE(list, nullptr);
    {
        CDUX_GameModel model;
        model.SetArcadeTrackList(list);
        HeapScope heap;
        model.InitArcadeMode(true);
        ASSERT_EQ(list->GetNumCompetitors(), 1 + manufacturers);
        EXPECT_EQ(model.GetNumArcadeManufacturers(), manufacturers);
        CGDCompetitor* human = list->GetHumanCompetitor(0);
        ASSERT_NE(human, nullptr);
        EXPECT_EQ(list->GetHumanCompetitor(1), nullptr);
        EXPECT_EQ(Text(human->GetVisualName()), u"JV_Player");
        EXPECT_EQ(list->m_eCarsLevel, 0);
        CGDArcadePlayer& player = *model.GetArcadePlayer(0);
        ASSERT_NE(player.GetCurrentCar(), nullptr);
        EXPECT_EQ(player.GetCurrentCar()->m_poTemplate->m_iLevel, 0);
        ASSERT_NE(list->GetSelection(), nullptr);
        EXPECT_STREQ(list->GetSelection()->GetName(), "Oval");
        EXPECT_EQ(list->GetNextEvent(), list->GetSelection());
        model.UninitArcadeMode();
        EXPECT_EQ(heap.LiveBlocks(), 0u);
        EXPECT_EQ(list->GetNumCompetitors(), 0);
        model.SetArcadeTrackList(nullptr);
    }
    list->Release();
    CGDCarTemplateMng::s_oMe.Release();
}

}  // namespace
