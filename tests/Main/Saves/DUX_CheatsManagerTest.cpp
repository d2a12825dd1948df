// The cheat switches: what each sets on the career, and the codes read from the menus'
// shared dictionary (kept to 127 characters; a row missing or empty holds no code).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GenericLib/QWHash.h"
#include "Main/Saves/DUX_CheatsManager.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "tests/Main/Career/CareerRig.h"
#include "tests/Main/Saves/SavesRig.h"
#include "tools/ztiwrite/ZtiWriter.h"

namespace {

using Cheats = DUX_CheatsManager;

struct Flags {
    bool tracks, cars, items;
    bool own[Cheats::eNCheats];
};

Flags Read(const Cheats& cheats, const CQW_RPG_System& career) {
    Flags f{career.AreAllTracksAvailable(), career.AreAllCarsAvailable(), career.AreAllItemsOwned(), {}};
    for (int c = 0; c < Cheats::eNCheats; ++c) f.own[c] = cheats.IsCheatActive(static_cast<Cheats::eCheats>(c));
    return f;
}

}  // namespace

TEST(DUX_CheatsManager, WhatEachCheatSwitches) {
    const struct {
        int cheat;
        bool tracks, cars, items;
    } kCases[] = {
        {0, true, false, false}, {1, false, true, false}, {2, false, false, true},
        {3, true, true, true},   {4, false, false, false}, {7, false, false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cheat);
        CQW_RPG_System career;
        Cheats cheats(nullptr, &career);
        const auto cheat = static_cast<Cheats::eCheats>(c.cheat);
        cheats.SetCheatActive(cheat, true);
        const Flags on = Read(cheats, career);
        EXPECT_EQ(on.tracks, c.tracks);
        EXPECT_EQ(on.cars, c.cars);
        EXPECT_EQ(on.items, c.items);
        // Its own flag only: cheat 3 does not set the flags of cheats 0 to 2.
        for (int other = 0; other < Cheats::eNCheats; ++other) EXPECT_EQ(on.own[other], other == c.cheat) << other;
        cheats.SetCheatActive(cheat, false);
        const Flags off = Read(cheats, career);
        EXPECT_FALSE(off.tracks || off.cars || off.items);
        for (bool own : off.own) EXPECT_FALSE(own);
    }
}

TEST(DUX_CheatsManager, CodesFromTheSharedTexts) {
    CareerTest::Files files;
    Zti::Entry cheat;
    cheat.id = static_cast<int32_t>(QBID(Cheats::kCodesKey));
    cheat.rows = {u"OPENSESAME", std::u16string(200, u'x'), u"", u"ROAD\u00C9"};  // rows 4 and beyond missing
    files.Put("Menu\\Text\\Common.zti", Zti::Build({cheat}));
    CQW_ZTextMng texts;
    texts.LoadDictionary("Menu\\Text\\Common.xml");
    ASSERT_NE(texts.GetDictionary(0), nullptr);

    ASSERT_EQ(Cheats::m_poSingleton, nullptr);
    // The instance goes again however the test ends.
    struct Singleton {
        ~Singleton() { Cheats::DestroySingleton(); }
    } singleton;
    Cheats* cheats = Cheats::CreateSingleton(&texts, nullptr);
    ASSERT_EQ(Cheats::m_poSingleton, cheats);
    EXPECT_EQ(Cheats::CreateSingleton(nullptr, nullptr), cheats);
    EXPECT_STREQ(cheats->GetCheatCode(0), "OPENSESAME");
    EXPECT_EQ(std::string(cheats->GetCheatCode(1)), std::string(127, 'x'));
    EXPECT_STREQ(cheats->GetCheatCode(2), "");
    EXPECT_STREQ(cheats->GetCheatCode(3), "ROAD\xC9");
    EXPECT_STREQ(cheats->GetCheatCode(4), "");
    for (int c = 0; c < Cheats::eNCheats; ++c) EXPECT_FALSE(cheats->IsCheatActive(static_cast<Cheats::eCheats>(c)));
    // Neither an empty name nor the text of a missing row switches anything on.
    EXPECT_EQ(cheats->FindCheat("OPENSESAME"), 0);
    EXPECT_EQ(cheats->FindCheat(""), -1);
    EXPECT_EQ(cheats->FindCheat("OPEN"), -1);
    Cheats::DestroySingleton();
    EXPECT_EQ(Cheats::m_poSingleton, nullptr);
}

// The instance outlives the career it was made on (one instance for the run, careers come
// and go): a cheat switched on afterwards must not write into the career that went.
TEST(DUX_CheatsManager, OutlivesTheCareerItWasMadeOn) {
    ASSERT_EQ(Cheats::m_poSingleton, nullptr);
    struct Singleton {
        ~Singleton() { Cheats::DestroySingleton(); }
    } singleton;
    std::unique_ptr<CQW_RPG_System> first(new CQW_RPG_System);
    Cheats* cheats = Cheats::CreateSingleton(nullptr, first.get());
    cheats->SetCheatActive(Cheats::eCheat_AllCars, true);
    EXPECT_TRUE(first->AreAllCarsAvailable());
    // Another career going leaves the instance on its own.
    { CQW_RPG_System other; }
    cheats->SetCheatActive(Cheats::eCheat_AllTracks, true);
    EXPECT_TRUE(first->AreAllTracksAvailable());
    first.reset();
    cheats->SetCheatActive(Cheats::eCheat_All, true);
    EXPECT_TRUE(cheats->IsCheatActive(Cheats::eCheat_All));
    EXPECT_TRUE(cheats->IsCheatActive(Cheats::eCheat_AllCars));
    cheats->SetCheatActive(Cheats::eCheat_AllCars, false);
    EXPECT_FALSE(cheats->IsCheatActive(Cheats::eCheat_AllCars));
}

class SampleCheats : public SavesTest::SampleModel {};

TEST_F(SampleCheats, TheDiscHoldsFiveCodes) {
    Cheats cheats(&texts, &Career());
    const char* const kCodes[Cheats::eNCheats] = {"OPENROAD", "FULLGARAGE", "GEARHEAD", "ROADKING", "NIGHTOWL"};
    for (int c = 0; c < Cheats::eNCheats; ++c) EXPECT_STREQ(cheats.GetCheatCode(c), kCodes[c]);
    EXPECT_EQ(cheats.FindCheat("ROADKING"), Cheats::eCheat_All);
}
