// Controller rumble: effects loaded from the effect file, started, refreshed, stopped and
// faded per player, summed and capped into the motor pattern sent every step.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Input/CInputManager.h"
#include "Engine/Input/CWIIInputManager.h"
#include "GameLib/Race/CRumbleManager.h"
#include "Platform/Host/InputFeed.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

// One step is a sixtieth of a second, so an effect of 0.5 s lasts about 30 updates. The motor test
// at the end depends on this being a little more than 16 ms.
constexpr float kStep = 1.0f / 60.0f;

// Grass and Sand hold one sample of 0.5, WallColli ramps from 0 to 1, VehicleColli has two
// curves.
const char* const kEffects =
    "<?xml version=\"1.0\"?>\n<Rumble>\n"
    "<Effect name=\"Grass\"><Curve><S val=\"0.5\"/></Curve></Effect>\n"
    "<Effect name=\"Sand\"><Curve><S val=\"0.5\"/></Curve></Effect>\n"
    "<Effect name=\"WallColli\"><Curve><S val=\"0\"/><S val=\"1\"/></Curve></Effect>\n"
    "<Effect name=\"VehicleColli\"><Curve><S val=\"0.25\"/></Curve><Curve><S val=\"0.75\"/><S val=\"0.5\"/></Curve>"
    "</Effect>\n</Rumble>\n";

// A manager loaded from kEffects.
struct RumbleRig {
    // The file must be in fs before the load, which is given only its name. The result is kept in
    // loaded because GoogleTest's ASSERT macros cannot be used in a constructor; the tests check
    // it themselves.
    RumbleRig() {
        fs.Put(CRumbleManager::kFileName, kEffects);
        loaded = rumble.LoadXMLParameters(CRumbleManager::kFileName);
    }
    // A slot whose m_iEffect is -1 is free, so each comparison adds 1 for a slot in use.
    int UsedSlots(int player = 0) const {
        int used = 0;
        for (int s = 0; s < CRumbleManager::kSlotsPerPlayer; ++s) used += rumble.GetSlot(player, s).m_iEffect != -1;
        return used;
    }
    // Runs one step for player 0 without an input manager and returns the first entry of the
    // pattern only. The -1 tells a pattern with no entries from a motor at rest, which is 0.
    float Update() {
        rumble.UpdateFeedBack(nullptr, 0, kStep);
        return rumble.GetPattern().empty() ? -1.0f : rumble.GetPattern()[0];
    }

    // Declared before rumble, so it is built first and destroyed last.
    TestSupport::MemoryFileSystem fs;
    CRumbleManager rumble;
    bool loaded = false;
};

}  // namespace

TEST(Rumble, LoadsEveryEffectWithItsCurvesInOrder) {
    RumbleRig rig;
    const CRumbleManager& rumble = rig.rumble;
    EXPECT_TRUE(rig.loaded);
    EXPECT_TRUE(rumble.IsLoaded());
    // VehicleColli sets this size with its two curves; the other effects have one each.
    EXPECT_EQ(rumble.GetPatternSize(), 2u);  // the most curves of any effect
    const auto* curves = rumble.FindEffect("VehicleColli");
    ASSERT_NE(curves, nullptr);
    ASSERT_EQ(curves->size(), 2u);
    // Curves are numbered from 1 in file order, while the array holding them starts at 0.
    EXPECT_EQ((*curves)[0].m_iIndex, 1);
    EXPECT_EQ((*curves)[1].m_iIndex, 2);
    ASSERT_EQ((*curves)[1].m_afValues.size(), 2u);
    EXPECT_FLOAT_EQ((*curves)[1].m_afValues[1], 0.5f);
    EXPECT_EQ(rumble.FindEffect("Tarmac2"), nullptr);
    // The motors' pattern is ready with the effects: the first step's feedback allocates nothing.
    {
        CoreTest::RecordingAllocator engine;
        rig.Update();
        EXPECT_TRUE(engine.Calls().empty());
    }
    EXPECT_EQ(rumble.GetPattern().size(), 2u);
    // The game's names have their indices; others none.
    EXPECT_EQ(rumble.EffectIndex("WallColli"), 1);
    // Idle is not in kEffects and still has an index, so the numbers do not come from the loaded
    // file. In turn Sand is loaded, and plays in the rows of the next test, yet gets 0.
    EXPECT_EQ(rumble.EffectIndex("Idle"), 6);
    EXPECT_EQ(rumble.EffectIndex("Sand"), 0);
}

TEST(Rumble, Effects) {
    struct Row {
        const char* what;
        // Plays one scenario on a fresh rig and boils it down to one number; some rows add a slot
        // count to a motor value to check both at once.
        std::function<float(RumbleRig&)> run;
        float expected;
    };
    const Row rows[] = {
        {"a timed effect frees its slot within 31 updates of a sixtieth",
         [](RumbleRig& t) {
             t.rumble.RumbleEffect("Grass", 0, 1.0f, 0.5f);
             int updates = 0;
             // 0.5 s is 30 steps of a sixtieth, and rounding in the float time may cost one more.
             // The limit of 100 ends the loop should the slot never come free.
             while (t.UsedSlots() > 0 && updates < 100) {
                 t.Update();
                 ++updates;
             }
             return updates >= 30 && updates <= 31 ? 1.0f : float(updates);
         },
         1.0f},
        {"half way it has faded to half",
         [](RumbleRig& t) {
             t.rumble.RumbleEffect("Grass", 0, 1.0f, 0.5f);
             float value = 0.0f;
             // 15 updates are 0.25 s, half of the duration, so the sample 0.5 at strength 1.0 is
             // halved to 0.25.
             for (int i = 0; i < 15; ++i) value = t.Update();
             return value;
         },
         0.5f * 0.5f},
        {"the same effect every step keeps one slot playing",
         [](RumbleRig& t) {
             // 200 updates last over 3 s, more than six times the effect's duration. If each call
             // took a slot of its own, the player's slots would fill up.
             for (int i = 0; i < 200; ++i) {
                 t.rumble.RumbleEffect("Grass", 0, 0.8f, 0.5f);
                 t.Update();
             }
             return float(t.UsedSlots());
         },
         1.0f},
        {"duration 0 stops the effect at once",
         [](RumbleRig& t) {
             // A negative duration plays without end, so only the call with duration 0 can free
             // the slot here.
             t.rumble.RumbleEffect("Grass", 0, 1.0f, -1.0f);
             t.Update();
             t.rumble.RumbleEffect("Grass", 0, 0.0f, 0.0f);
             return float(t.UsedSlots()) + t.Update();
         },
         0.0f},
        {"two effects summing above 0.8 give 0.8",
         [](RumbleRig& t) {
             // Each effect gives 0.5 in its own slot; the sum of 1.0 is cut to 0.8.
             t.rumble.RumbleEffect("Grass", 0, 1.0f, -1.0f);
             t.rumble.RumbleEffect("Sand", 0, 1.0f, -1.0f);
             return t.Update();
         },
         0.8f},
        {"an endless effect keeps its value",
         [](RumbleRig& t) {
             // Strength 0.6 times the sample 0.5 is 0.3, still unfaded after the 30 updates that
             // use up a half-second effect.
             t.rumble.RumbleEffect("Grass", 0, 0.6f, -1.0f);
             float value = 0.0f;
             for (int i = 0; i < 30; ++i) value = t.Update();
             return value;
         },
         0.3f},
        {"a fourth effect is ignored",
         [](RumbleRig& t) {
             for (const char* name : {"Grass", "WallColli", "VehicleColli", "Tarmac2"})
                 t.rumble.RumbleEffect(name, 0, 1.0f, -1.0f);
             float tarmac = 0.0f;
             // Adds 1 for each slot holding Tarmac2: three used slots and no Tarmac2 give 3, while
             // one pushed out in its favour would give 4.
             for (int s = 0; s < CRumbleManager::kSlotsPerPlayer; ++s)
                 tarmac += std::string(t.rumble.GetSlot(0, s).m_sName) == "Tarmac2";
             return float(t.UsedSlots()) + tarmac;
         },
         3.0f},
        {"effects are per player",
         [](RumbleRig& t) {
             // Player 0's motor stays at 0 and player 1 holds one slot, which makes 1.
             t.rumble.RumbleEffect("Grass", 1, 1.0f, -1.0f);
             return t.Update() + float(t.UsedSlots(1));
         },
         1.0f},
        {"a player outside the table changes nothing",
         [](RumbleRig& t) {
             // kMaxPlayers is the first index past the table and -1 the one before it.
             t.rumble.RumbleEffect("Grass", CRumbleManager::kMaxPlayers, 1.0f, -1.0f);
             t.rumble.RumbleEffect("Grass", -1, 1.0f, -1.0f);
             t.rumble.UpdateFeedBack(nullptr, -1, kStep);
             return t.Update();
         },
         0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RumbleRig rig;
        ASSERT_TRUE(rig.loaded);
        EXPECT_NEAR(row.run(rig), row.expected, 1e-5f);
    }
}

// The phase from 0 to 1 is spread over the n - 1 gaps between samples. For the ramp 0, 1, 0.5 a
// phase of 0.75 lies at 1.5, half way between 1 and 0.5, which gives 0.75.
TEST(RumbleCurve, Lineval) {
    NOX::CGrowableArray<float> ramp;
    for (float v : {0.0f, 1.0f, 0.5f}) ramp.push_back(v);
    NOX::CGrowableArray<float> one;
    one.push_back(0.7f);
    const NOX::CGrowableArray<float> none;
    struct Row {
        float x;
        int n;
        const NOX::CGrowableArray<float>* values;
        float expected;
    };
    const Row rows[] = {
        {0.0f, 3, &ramp, 0.0f},  {0.25f, 3, &ramp, 0.5f}, {0.75f, 3, &ramp, 0.75f},
        {1.0f, 3, &ramp, 0.5f},   // the end of the curve is its last value
        {1.5f, 3, &ramp, 0.5f},  {-1.0f, 3, &ramp, 0.0f},  // the phase is clamped
        {0.0f, 1, &one, 0.7f},   {0.4f, 1, &one, 0.7f},   {1.0f, 1, &one, 0.7f},
        {0.5f, 0, &none, 0.0f},  {0.5f, 5, &none, 0.0f},  // empty
        {1.0f, 9, &one, 0.7f},   // a count beyond the curve reads only the curve
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << " n=" << row.n);
        EXPECT_FLOAT_EQ(CRumbleManager::lineval(row.x, row.n, *row.values), row.expected);
    }
}

TEST(RumbleFile, WithoutTheFileEveryUpdateSendsZeros) {
    TestSupport::MemoryFileSystem fs;
    CRumbleManager rumble;
    EXPECT_FALSE(rumble.LoadXMLParameters(CRumbleManager::kFileName));
    // Starting an effect whose curves were not loaded is allowed and takes no slot.
    rumble.RumbleEffect("Grass", 0, 1.0f, -1.0f);
    rumble.UpdateFeedBack(nullptr, 0, kStep);
    for (float v : rumble.GetPattern()) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(rumble.GetSlot(0, 0).m_iEffect, -1);
}

TEST(RumbleFile, BrokenFilesLeaveTheManagerUnloaded) {
    // The second text breaks off after opening an effect with a known name; even so the load as a
    // whole must fail.
    for (const char* text : {"", "<Rumble><Effect name=\"Grass\">", "not xml at all <"}) {
        SCOPED_TRACE(text);
        TestSupport::MemoryFileSystem fs;
        fs.Put(CRumbleManager::kFileName, text);
        CRumbleManager rumble;
        EXPECT_FALSE(rumble.LoadXMLParameters(CRumbleManager::kFileName));
        EXPECT_FALSE(rumble.IsLoaded());
    }
}

TEST(RumbleFile, Seeds) {
    // The tests above share kEffects, so changing it for one of them also changes the text matched
    // here.
    TestSupport::MatchSeed("rumble_effects", "effects.tml", kEffects);
    TestSupport::MatchSeed("rumble_effects", "empty_root.tml", "<Rumble/>");
}

// The pattern goes to the controller with a step of 16 ms: with a pulse of 0.23 the
// motor, started at once, switches after 33 ms, that is at the fourth update of 16 ms
// (the third of 17 would already switch it).
TEST(RumbleMotor, SetMotorsReceivesSixteenMilliseconds) {
    TestSupport::MemoryFileSystem fs;
    // The load succeeds with other element names than in kEffects, so the nesting and the
    // attributes carry the meaning.
    fs.Put(CRumbleManager::kFileName, "<R><E name=\"Grass\"><C><S val=\"0.23\"/></C></E></R>");
    CRumbleManager rumble;
    ASSERT_TRUE(rumble.LoadXMLParameters(CRumbleManager::kFileName));
    NOX::CInputManager input;
    NOX::CGrowableArray<float> stop;
    stop.push_back(0.0f);
    // The global input manager is shared with other tests, so port 0 is stopped first and the
    // pulse starts from rest.
    NOX::g_oWIIInputManager.SetMotors(0, 1, stop, 0);
    input.EnableMotors(0, true);

    // Endless, so that no fading alters the pulse of 0.23 between updates.
    rumble.RumbleEffect("Grass", 0, 1.0f, -1.0f);
    bool motor[4];
    for (bool& on : motor) {
        rumble.UpdateFeedBack(&input, 0, kStep);
        on = Host::InputFeed::IsMotorOn(0);
    }
    // The updates fall at 0, 16, 32 and 48 ms, and only the last is past 33. Handing on the full
    // step of 16.67 ms would reach 33.3 ms at the third.
    EXPECT_TRUE(motor[0] && motor[1] && motor[2]);
    EXPECT_FALSE(motor[3]);

    // Stops and disables the motor again, since the global manager outlives this test.
    NOX::g_oWIIInputManager.SetMotors(0, 1, stop, 0);
    input.EnableMotors(0, false);
}
