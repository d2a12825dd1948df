// A car's collision sounds: the collision script and its surfaces, impacts and scratches
// told apart by the car's motion, the impact sound chosen by strength, the entries of a
// kind, the scratch's 300 ms hold, the audible radius and the copy; then what is heard.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Sound/CWIISound3D.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "tests/GameLib/Sound/SoundSetSupport.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/TonalLib/TonalTestSupport.h"

namespace {

using NOX::GVector3;
using Header = DUX_CarCollisionSoundsManager::SScriptHeader;
using Surface = SQW_CollisionSurfaceRecord;
using Entry = DUX_CarCollisionSurface;

// The values are the sample indexes written into the scripts, so their order must stay that of the
// waves in Library().
enum Sample { kThud = 0, kBang, kCrash, kScrape, kFlat };
enum Kind { kWall = 1, kCar = 2 };
const int kCone = SQW_QueuedCollision::kMovableObject;
const char* const kScript = "Sfx\\Car.col";

// The first flag makes a sample positional and the second makes it loop. Flat is the one that is
// not positional, which lets a test name a scratch sample that exists and still yields no sound.
std::vector<RaceSoundTest::Wave> Library() {
    return {SoundSets::Tone("Thud", 250.0, true, false, 0.3), SoundSets::Tone("Bang", 500.0, true, false, 0.3),
            SoundSets::Tone("Crash", 1000.0, true, false, 0.3), SoundSets::Tone("Scrape", 400.0, true),
            SoundSets::Tone("Flat", 250.0, false)};
}

// The two pairs of distances differ in both ends, so a test can tell from a radius of 40 or 120,
// or a minimum of 1 or 5, which pair is in force.
Header ScriptHeader(int surfaces) {
    Header header{};
    std::snprintf(header.m_szFilename, sizeof header.m_szFilename, "%s", "Sfx\\Coll.spt");
    header.m_iSurfaces = surfaces;
    header.m_fMinDist = 1.0f;
    header.m_fMaxDist = 40.0f;
    header.m_fMinDistTV = 5.0f;
    header.m_fMaxDistTV = 120.0f;
    return header;
}

// Impacts: gain 0.2 to 1 and 0.5 to 1.5 times the sample's rate over inputs 10 to 50;
// scratches: gain 0.1 to 0.9 and 0.8 to 1.2 times the rate over speeds 1 to 21 m/s.
Surface MakeSurface(const char* name, int kind, int light, int medium, int hard, int scratch) {
    // Starting from the blank record gives a defined value to whatever is not set below.
    Surface s = Surface::Blank();
    std::snprintf(s.m_szName, sizeof s.m_szName, "%s", name);
    s.m_iKind = kind;
    // An index of -1 stands for no sample. The medium and hard sounds may be missing, and the
    // impact then falls back to the light one.
    s.m_iSampleIndexImpact = light;
    s.m_iSampleIndexImpactMed = medium;
    s.m_iSampleIndexImpactHard = hard;
    s.m_iSampleIndexScratch = scratch;
    // These two limits divide the impacts by strength, which is the place of the input in its
    // range: 12 gives (12 - 10) / 40 = 0.05 and plays light, 30 gives 0.5 and plays medium, 46
    // gives 0.9 and plays hard.
    s.m_fSoilLow = 0.1f;
    s.m_fSoilHigh = 0.8f;
    // Gains follow the input linearly: an impact of 30 is halfway from 10 to 50 and gets 0.2 + 0.8
    // * 0.5 = 0.6, before the view gain is applied.
    s.m_fMinGainImpact = 0.2f, s.m_fMaxGainImpact = 1.0f;
    s.m_fMinGainScratch = 0.1f, s.m_fMaxGainScratch = 0.9f;
    // Frequencies are written as factors of the sample's rate and become hertz when the script is
    // read, so at 32000 Hz the 0.5 here turns into 16000.
    s.m_fMinFreqImpact = 0.5f, s.m_fMaxFreqImpact = 1.5f;
    s.m_fMinFreqScratch = 0.8f, s.m_fMaxFreqScratch = 1.2f;
    s.m_fMinGainImpactInput = 10.0f, s.m_fMaxGainImpactInput = 50.0f;
    s.m_fMinGainScratchInput = 1.0f, s.m_fMaxGainScratchInput = 21.0f;
    s.m_fMinFreqImpactInput = 10.0f, s.m_fMaxFreqImpactInput = 50.0f;
    s.m_fMinFreqScratchInput = 1.0f, s.m_fMaxFreqScratchInput = 21.0f;
    return s;
}

// The surface record written without one field (the text form takes the line away).
std::string Without(const Surface& surface, const char* field) {
    SoundSets::Script script;
    script.Record(&surface, DUX_CarCollisionSoundsManager::SurfaceDescriptor());
    // The result is pasted into a script that already begins with its own tag, so the four
    // characters in front of the record have to go.
    std::string text = script.Bytes().substr(4);  // no tag
    // The tab belongs to the search: without it m_fMaxFreqImpact could also match the start of
    // m_fMaxFreqImpactInput. The field must exist in the record, because erasing from npos throws
    // std::out_of_range.
    const size_t at = text.find(std::string(field) + "\t");
    text.erase(at, text.find('\n', at) - at + 1);
    return text;
}

// Walls (light, medium, hard, scratch), cars (no hard: its index is the light one's) and
// cones, whose record leaves out the highest impact frequency.
std::string StandardScript(int format = 2) {
    // The order of the records fixes the surface numbers used throughout the tests: 0 for walls, 1
    // for cars and 2 for cones. The header's count must match the number of records written.
    const Header header = ScriptHeader(3);
    const Surface wall = MakeSurface("Wall", kWall, kThud, kBang, kCrash, kScrape);
    const Surface car = MakeSurface("Car", kCar, kThud, kBang, kThud, kScrape);
    Surface cone = MakeSurface("Cone", kCone, kThud, -1, -1, kScrape);
    // The 9 is a marker. Had it reached the reader, the cones' frequency would end at the 100000
    // Hz limit and not at the expected 48000.
    cone.m_fMaxFreqImpact = 9.0f;  // not written: the cars' 1.5 stands
    SoundSets::Script script(format);
    script.Record(&header, DUX_CarCollisionSoundsManager::HeaderDescriptor());
    script.Record(&wall, DUX_CarCollisionSoundsManager::SurfaceDescriptor());
    script.Record(&car, DUX_CarCollisionSoundsManager::SurfaceDescriptor());
    // Leaving out a line works in the text form, where each field has one. The other form writes
    // the full record, so the cone gets the 1.5 explicitly and both scripts describe the same
    // surfaces.
    if (format == 2) {
        script.Text(Without(cone, "m_fMaxFreqImpact"));
    } else {
        cone.m_fMaxFreqImpact = 1.5f;
        script.Record(&cone, DUX_CarCollisionSoundsManager::SurfaceDescriptor());
    }
    return script.Bytes();
}

SQW_QueuedCollision Contact(int kind, float impact, GVector3 normal, GVector3 velocity = GVector3(0, 0, 0),
                            GVector3 position = GVector3(0, 0, 0)) {
    // Fields that are not set here start at zero. The normal is taken as given and not normalised,
    // so callers pass one of about unit length.
    SQW_QueuedCollision c{};
    c.iSurfaceKind = kind;
    c.fImpact = impact;
    c.vNormal = normal;
    c.vVelocity = velocity;
    c.vPosition = position;
    return c;
}

// The entries of a surface record (4 j to 4 j + 3).
Entry* EntryOf(DUX_CarCollisionSoundsManager& set, int surface, int copy = 0) { return set.GetEntry(4 * surface + copy); }

// A sound the entry does not have counts as not playing, so the tests can ask about every slot,
// including the hard one of a car.
bool Playing(const Entry* entry, int sound) { return entry->GetSound(sound) && entry->GetSound(sound)->IsPlaying(); }

class CollisionSounds : public TonalTest::SilentAudio {
protected:
    void SetUp() override {
        // The library and the standard script are in place before each test. A test that needs
        // another script puts it under the same name before it calls Load().
        ASSERT_TRUE(SoundSets::Prepare(rig, "Sfx\\Coll", Library(), kScript, StandardScript()));
    }
    std::unique_ptr<DUX_CarCollisionSoundsManager> Load() {
        std::unique_ptr<DUX_CarCollisionSoundsManager> set(new DUX_CarCollisionSoundsManager("Engine"));
        // This is an expectation and not an assertion, since an ASSERT cannot be used in a
        // function that returns a value; after a failed read the caller still gets the set.
        EXPECT_TRUE(set->ReadScript(kScript, false));
        return set;
    }
};

TEST_F(CollisionSounds, TheScriptMakesFourEntriesASurfaceInHertz) {
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    EXPECT_STREQ(set->GetName(), "Engine");
    EXPECT_EQ(set->GetSurfaces(), 3);
    // Three surfaces with four entries each fill the indexes 0 to 11, so 12 is the first that
    // gives null.
    EXPECT_EQ(set->GetEntry(11) != nullptr, true);
    EXPECT_EQ(set->GetEntry(12), nullptr);
    for (int copy = 0; copy < 4; ++copy) {
        const Entry* wall = EntryOf(*set, 0, copy);
        EXPECT_STREQ(wall->Record().m_szName, "Wall");
        EXPECT_STREQ(wall->GetSound(Entry::eHard)->GetName(), "Crash");
        EXPECT_FALSE(wall->GetSound(Entry::eLight)->IsLooping());
        EXPECT_TRUE(wall->GetSound(Entry::eScratchSound)->IsLooping());
        // The distances in force after reading are the header's normal ones, not the TV pair.
        EXPECT_EQ(wall->GetSound(Entry::eLight)->GetMaxDist(), 40.0f);
        EXPECT_EQ(wall->Record().m_fMinFreqImpact, 16000.0f);
        EXPECT_EQ(wall->Record().m_fMaxFreqScratch, 1.2f * 32000.0f);
        // A hard index equal to the light one means no hard sound.
        EXPECT_EQ(EntryOf(*set, 1, copy)->GetSound(Entry::eHard), nullptr);
        // The field the cones' record leaves out keeps the cars' factor, converted once.
        EXPECT_EQ(EntryOf(*set, 2, copy)->Record().m_fMaxFreqImpact, 1.5f * 32000.0f);
        // Each copy must have sound objects of its own, or contacts of one kind could not sound
        // together. The modulo also compares the last copy with the first.
        EXPECT_NE(EntryOf(*set, 0, copy)->GetSound(Entry::eLight), EntryOf(*set, 0, (copy + 1) % 4)->GetSound(Entry::eLight));
    }
    // Later reads take the header only.
    EXPECT_TRUE(set->ReadScript("", false));
    // The earlier read has already turned 0.5 into 16000 Hz. Converting again would multiply by
    // the rate a second time and end at the limit.
    EXPECT_EQ(EntryOf(*set, 0)->Record().m_fMinFreqImpact, 16000.0f);
}

// Factors that would put a frequency above 100000 Hz are held there when the script is read.
TEST_F(CollisionSounds, FrequenciesAreHeldAt100000Hertz) {
    const Header header = ScriptHeader(1);
    Surface wall = MakeSurface("Wall", kWall, kThud, kBang, kCrash, kScrape);
    wall.m_fMaxFreqImpact = 5.0f;    // 160000 Hz
    wall.m_fMaxFreqScratch = 3.125f;  // exactly 100000 Hz
    // This replaces the standard script under the same name, so it must come before Load().
    rig.Files().Put(kScript, SoundSets::Script()
                                 .Record(&header, DUX_CarCollisionSoundsManager::HeaderDescriptor())
                                 .Record(&wall, DUX_CarCollisionSoundsManager::SurfaceDescriptor())
                                 .Bytes());
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    for (int copy = 0; copy < 4; ++copy) {
        const SQW_CollisionSurfaceRecord& record = EntryOf(*set, 0, copy)->Record();
        EXPECT_EQ(record.m_fMaxFreqImpact, 100000.0f);
        EXPECT_EQ(record.m_fMaxFreqScratch, 100000.0f);
        // The limit applies to each frequency by itself: the lower end stays at 0.5 * 32000
        // although the upper end was cut.
        EXPECT_EQ(record.m_fMinFreqImpact, 16000.0f);
    }
}

TEST_F(CollisionSounds, ScriptsThatCannotBeReadOrDoNotFitAreRefused) {
    const Surface wall = MakeSurface("Wall", kWall, kThud, kBang, kCrash, kScrape);
    // The count announced in the header and the number of records that follow are separate
    // arguments, so a script can promise more than it holds.
    auto script = [&](int surfaces, int written) {
        const Header header = ScriptHeader(surfaces);
        SoundSets::Script s;
        s.Record(&header, DUX_CarCollisionSoundsManager::HeaderDescriptor());
        for (int i = 0; i < written; ++i) s.Record(&wall, DUX_CarCollisionSoundsManager::SurfaceDescriptor());
        return s.Bytes();
    };
    const std::string whole = StandardScript();
    struct {
        const char* why;
        std::string bytes;
        bool read;
    } const cases[] = {
        {"19 surfaces fill the table", script(19, 19), true},
        {"20 surfaces", script(20, 20), false},
        {"fewer records than announced", script(3, 2), false},
        {"cut inside the header", whole.substr(0, 40), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        rig.Files().Put(kScript, c.bytes);
        // Every case needs a fresh set, because one that has read its surfaces takes no more than
        // the header from a later script.
        DUX_CarCollisionSoundsManager set("Engine");
        EXPECT_EQ(set.ReadScript(kScript, false), c.read) << c.why;
        if (c.read) {
            // 19 surfaces make 76 entries, so 75 is the last index.
            EXPECT_NE(set.GetEntry(75), nullptr);
        }
    }
    DUX_CarCollisionSoundsManager set("Engine");
    EXPECT_FALSE(set.ReadScript("Sfx\\Missing.col", false));
}

// A record without a positional scratch converts with its light impact's rate; without
// either it has nothing to convert with and plays nothing.
TEST_F(CollisionSounds, ARecordWithoutAPositionalScratch) {
    const Header header = ScriptHeader(2);
    // The scratch sample exists but is not positional, so the entry gets no scratch sound, and the
    // rate for the conversion comes from the thud.
    const Surface flat = MakeSurface("Flat", kWall, kThud, kBang, -1, kFlat);
    // The medium and hard samples are valid here, yet they are not loaded either: without a light
    // or a scratch sound the record gets none at all.
    const Surface none = MakeSurface("None", kCar, -1, kBang, kCrash, kFlat);
    rig.Files().Put(kScript, SoundSets::Script()
                                 .Record(&header, DUX_CarCollisionSoundsManager::HeaderDescriptor())
                                 .Record(&flat, DUX_CarCollisionSoundsManager::SurfaceDescriptor())
                                 .Record(&none, DUX_CarCollisionSoundsManager::SurfaceDescriptor())
                                 .Bytes());
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    EXPECT_EQ(EntryOf(*set, 0)->GetSound(Entry::eScratchSound), nullptr);
    EXPECT_EQ(EntryOf(*set, 0)->Record().m_fMaxFreqImpact, 1.5f * 32000.0f);
    for (int s = 0; s < Entry::kSounds; ++s) EXPECT_EQ(EntryOf(*set, 1)->GetSound(s), nullptr) << s;
    // With no rate to multiply by, the value remains the plain factor from the script.
    EXPECT_EQ(EntryOf(*set, 1)->Record().m_fMaxFreqImpact, 1.5f);
    SoundSets::Car car(true);
    set->SetOwner(&car.sound);
    // The contact selects the second surface, whose entry has no sounds. Processing it must cope
    // with that and take no voice.
    set->GetQueue().Append(Contact(kCar, 30.0f, GVector3(0, 0, 1)), 4);
    set->Process(GVector3(0, 0, 0), 16);
    EXPECT_EQ(TonalTest::VoicesHeld(), 0);
}

// Impact or scratch by the angle between the car's motion (along z at 20 m/s) and the
// contact normal, with surfaces of soils 0.1 and 0.8.
TEST_F(CollisionSounds, ContactsAreImpactsOrScratchesAndImpactsPlayByStrength) {
    // The expected gains are the record's gain times the view gain. An impact of 12 gives 0.2 +
    // 0.8 * 0.05 = 0.24, halved to 0.12. An input above 50 is held at the top, so 80 sounds like
    // 50. Head-on contacts count as impacts with the normal pointing either way, and below the
    // lowest input of 10 nothing starts. The car without a hard sound falls back to the light one,
    // not the medium, and so does the cone, which has no medium sound.
    struct {
        const char* what;
        int kind;
        float impact;
        GVector3 normal;
        float speed;   // of the car, m/s along z
        int sound;     // the entry's sound that plays, or -1 for none
        float gain;    // its gain (the view gain is 0.5)
    } const cases[] = {
        {"head-on, strength 0.05", kWall, 12.0f, GVector3(0, 0, -1), 20.0f, Entry::eLight, 0.5f * 0.24f},
        {"head-on, strength 0.5", kWall, 30.0f, GVector3(0, 0, -1), 20.0f, Entry::eMedium, 0.5f * 0.6f},
        {"head-on, strength 0.9", kWall, 46.0f, GVector3(0, 0, -1), 20.0f, Entry::eHard, 0.5f * 0.92f},
        {"0.9 without a hard sound", kCar, 46.0f, GVector3(0, 0, -1), 20.0f, Entry::eLight, 0.5f * 0.92f},
        {"at the top input", kWall, 50.0f, GVector3(0, 0.1f, -1), 20.0f, Entry::eHard, 0.5f * 1.0f},
        {"above the top input", kWall, 80.0f, GVector3(0, 0, 1), 20.0f, Entry::eHard, 0.5f * 1.0f},
        {"below the lowest input", kWall, 9.0f, GVector3(0, 0, -1), 20.0f, -1, 0.0f},
        {"a grazing contact (c 0.15)", kWall, 30.0f, GVector3(0.9887f, 0, 0.15f), 20.0f, Entry::eScratchSound,
         0.5f * (0.1f + 0.8f * 0.5f)},
        {"c -0.25 is an impact", kWall, 30.0f, GVector3(0.968f, 0, -0.25f), 20.0f, Entry::eMedium, 0.5f * 0.6f},
        {"a cone is always hit", kCone, 30.0f, GVector3(1, 0, 0), 20.0f, Entry::eLight, 0.5f * 0.6f},
        {"a car at rest scrapes", kWall, 30.0f, GVector3(0, 0, -1), 0.0f, Entry::eScratchSound,
         0.5f * (0.1f + 0.8f * 0.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set for each case keeps the sounds and held scratches of one case out of the next.
        std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
        SoundSets::Car car(true);
        // The direction of this velocity is compared with the contact's normal. At speed 0 there
        // is no direction, so even a head-on wall contact becomes a scratch.
        car.physics.m_vVelocity = GVector3(0.0f, 0.0f, c.speed);
        set->SetOwner(&car.sound);
        set->SetViewGain(0.5f);
        // A scratch's inputs are the contact's speed: 11 m/s, the middle of its range.
        set->GetQueue().Append(Contact(c.kind, c.impact, c.normal, GVector3(11.0f, 0, 0)), 4);
        set->Process(GVector3(0, 0, 0), 16);
        // The kinds map to surfaces by the order of the records in StandardScript().
        const Entry* entry = EntryOf(*set, c.kind == kWall ? 0 : c.kind == kCar ? 1 : 2);
        // Checking every slot shows that the chosen sound plays and that no other one of the entry
        // was started with it.
        for (int s = 0; s < Entry::kSounds; ++s) EXPECT_EQ(Playing(entry, s), s == c.sound) << s;
        EXPECT_EQ(entry->IsActive(), c.sound >= 0);
        if (c.sound >= 0) {
            EXPECT_FLOAT_EQ(entry->GetSound(c.sound)->GetGain(), c.gain);
            // The gain reaches the voice in the frame of the contact.
            EXPECT_NEAR(entry->GetSound(c.sound)->GetEngineSound()->GetVolume(), c.gain, 1e-6f);
        }
        // The queue is empty after the frame even when the contact was too weak to be heard.
        EXPECT_EQ(set->GetQueue().GetCount(), 0);
    }
}

TEST_F(CollisionSounds, AnInputRangeOfNoWidthGivesTheTopValues) {
    // The arguments are the input, its range and the range of the result. With equal ends the
    // usual division would be by zero, so the top value is returned. The ordinary case gives 0.2 +
    // (8 - 5) / 5 * 0.5 = 0.5.
    EXPECT_EQ(Entry::Lerp(5.0f, 5.0f, 5.0f, 0.2f, 0.7f), 0.7f);
    EXPECT_EQ(Entry::Lerp(9.0f, 5.0f, 5.0f, 0.2f, 0.7f), 0.7f);
    EXPECT_EQ(Entry::Lerp(8.0f, 5.0f, 10.0f, 0.2f, 0.7f), 0.5f);
    Surface wall = MakeSurface("Wall", kWall, kThud, kBang, kCrash, kScrape);
    // Both impact ranges shrink to the point 30, which is exactly the impact appended below.
    wall.m_fMinGainImpactInput = wall.m_fMaxGainImpactInput = 30.0f;
    wall.m_fMinFreqImpactInput = wall.m_fMaxFreqImpactInput = 30.0f;
    const Header header = ScriptHeader(1);
    rig.Files().Put(kScript, SoundSets::Script()
                                 .Record(&header, DUX_CarCollisionSoundsManager::HeaderDescriptor())
                                 .Record(&wall, DUX_CarCollisionSoundsManager::SurfaceDescriptor())
                                 .Bytes());
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    SoundSets::Car car(true);
    car.physics.m_vVelocity = GVector3(0.0f, 0.0f, 20.0f);
    set->SetOwner(&car.sound);
    set->GetQueue().Append(Contact(kWall, 30.0f, GVector3(0, 0, -1)), 4);
    set->Process(GVector3(0, 0, 0), 16);
    // The full strength of 1 lies above the upper limit of 0.8, hence the hard sound, and the top
    // factor gives 1.5 * 32000 = 48000 Hz.
    EXPECT_FLOAT_EQ(EntryOf(*set, 0)->Strength(), 1.0f);
    EXPECT_TRUE(Playing(EntryOf(*set, 0), Entry::eHard));
    EXPECT_FLOAT_EQ(EntryOf(*set, 0)->GetSound(Entry::eHard)->GetGain(), 1.0f);
    EXPECT_FLOAT_EQ(EntryOf(*set, 0)->GetSound(Entry::eHard)->GetFreq(), 48000.0f);
}

// Without an owner the car counts as at rest: every contact but a cone's scrapes.
TEST_F(CollisionSounds, WithoutAnOwnerContactsScrape) {
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    set->GetQueue().Append(Contact(kWall, 30.0f, GVector3(0, 0, -1), GVector3(11.0f, 0, 0)), 4);
    // The cone shows that its rule does not depend on the car: it is hit although nothing is known
    // of the motion. Its strength is 0.5, but with no medium sound the light one plays.
    set->GetQueue().Append(Contact(kCone, 30.0f, GVector3(0, 0, -1)), 4);
    set->Process(GVector3(0, 0, 0), 16);
    EXPECT_TRUE(Playing(EntryOf(*set, 0), Entry::eScratchSound));
    EXPECT_TRUE(Playing(EntryOf(*set, 2), Entry::eLight));
}

// Several collisions in a frame each take an entry of their own; a fifth of one kind while
// four sound finds none.
TEST_F(CollisionSounds, EachCollisionTakesAnEntryOfItsOwn) {
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    SoundSets::Car car(true);
    car.physics.m_vVelocity = GVector3(0.0f, 0.0f, 20.0f);
    set->SetOwner(&car.sound);
    // Each contact has its own x position, so the check after processing can tell which contact
    // went to which entry.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(set->GetQueue().Append(Contact(kWall, 12.0f, GVector3(0, 0, -1), GVector3(0, 0, 0),
                                                   GVector3(static_cast<float>(i), 0, 0)),
                                           4));
    set->Process(GVector3(0, 0, 0), 16);
    for (int copy = 0; copy < 4; ++copy) {
        EXPECT_TRUE(Playing(EntryOf(*set, 0, copy), Entry::eLight)) << copy;
        EXPECT_EQ(EntryOf(*set, 0, copy)->GetPosition().x, static_cast<float>(copy));
    }
    // This one would play the medium sound, while the four already sounding are light. Any medium
    // sound would therefore mean that a busy entry had been taken over.
    set->GetQueue().Append(Contact(kWall, 30.0f, GVector3(0, 0, -1)), 4);
    set->Process(GVector3(0, 0, 0), 16);
    for (int copy = 0; copy < 4; ++copy) EXPECT_FALSE(Playing(EntryOf(*set, 0, copy), Entry::eMedium)) << copy;

    // Two scratches of one kind in a frame: two entries.
    set->GetQueue().Append(Contact(kCar, 30.0f, GVector3(1, 0, 0), GVector3(11.0f, 0, 0)), 4);
    set->GetQueue().Append(Contact(kCar, 30.0f, GVector3(1, 0, 0), GVector3(5.0f, 0, 0)), 4);
    set->Process(GVector3(0, 0, 0), 16);
    EXPECT_TRUE(Playing(EntryOf(*set, 1, 0), Entry::eScratchSound));
    EXPECT_TRUE(Playing(EntryOf(*set, 1, 1), Entry::eScratchSound));
    EXPECT_FLOAT_EQ(EntryOf(*set, 1, 1)->GetGainInput(), 5.0f);
}

// The contacts of a human car travel with it; another car's stay where they were made.
TEST_F(CollisionSounds, AHumanCarsContactsTravelWithIt) {
    for (bool human : {true, false}) {
        std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
        SoundSets::Car car(true, human);
        set->SetOwner(&car.sound);
        // This frame sets the position from which the next movement is measured: from x = 10 to x
        // = 12 gives 2.
        set->Process(GVector3(10, 0, 0), 16);
        set->GetQueue().Append(Contact(kWall, 30.0f, GVector3(1, 0, 0), GVector3(11.0f, 0, 0), GVector3(10, 0, 0)), 4);
        set->Process(GVector3(12, 0, 0), 16);
        EXPECT_EQ(set->GetMovement(), GVector3(2, 0, 0));
        EXPECT_EQ(set->GetQueue().GetMovement(), GVector3(2, 0, 0));
        // The contact was made at x = 10. For a human car the movement of 2 is added, for another
        // car it is not, although the set reports the same movement in both cases.
        EXPECT_EQ(EntryOf(*set, 0)->GetPosition().x, human ? 12.0f : 10.0f);
    }
}

TEST_F(CollisionSounds, ASetBeyondItsAudibleRadiusStopsItsSoundsOnce) {
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    SoundSets::Car car(false);
    set->SetOwner(&car.sound);
    // Reading the script leaves the radius at 0; it takes one of the header's maximum distances
    // when a pair is activated.
    EXPECT_EQ(set->GetAudibleRadius(), 0.0f);
    set->ActivateTVDistances(true);
    EXPECT_EQ(set->GetAudibleRadius(), 120.0f);
    // Switching the distances also changes the sounds that already exist, the scratches as well as
    // the impacts.
    EXPECT_EQ(EntryOf(*set, 0)->GetSound(Entry::eScratchSound)->GetMaxDist(), 120.0f);
    EXPECT_EQ(EntryOf(*set, 0)->GetSound(Entry::eLight)->GetMinDist(), 5.0f);
    set->ActivateTVDistances(false);
    EXPECT_EQ(set->GetAudibleRadius(), 40.0f);

    set->GetQueue().Append(Contact(kWall, 30.0f, GVector3(1, 0, 0), GVector3(11.0f, 0, 0)), 1);
    // The x positions 30, 50 and 60 are to be seen against the radius of 40: the first is within
    // hearing, the other two are outside it.
    set->Process(GVector3(30, 0, 0), 16);
    CQW_Sound3D* scrape = EntryOf(*set, 0)->GetSound(Entry::eScratchSound);
    ASSERT_TRUE(scrape->IsPlaying());
    // Out of hearing, the frame's collisions are dropped, not kept for later.
    set->GetQueue().Append(Contact(kWall, 30.0f, GVector3(0, 0, 1)), 1);
    set->Process(GVector3(50, 0, 0), 16);
    EXPECT_FALSE(set->IsAudible());
    EXPECT_FALSE(scrape->IsPlaying());
    EXPECT_EQ(set->GetQueue().GetCount(), 0);
    // Started by hand while the set is already out of hearing, the sound survives the next frame.
    // The sounds are stopped when the set passes out of hearing, not again in every frame spent
    // there.
    scrape->Play();
    set->Process(GVector3(60, 0, 0), 16);
    EXPECT_TRUE(scrape->IsPlaying());
    // Culling stops them too, even though the set was already inaudible.
    set->Cull(true);
    EXPECT_FALSE(scrape->IsPlaying());
    EXPECT_TRUE(set->IsCulled());
}

TEST_F(CollisionSounds, ACloneHasItsOwnSoundsAndTheEntriesState) {
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    set->SetViewGain(0.7f);
    set->ActivateTVDistances(true);
    // The contact is queued but not processed, so that the copy can be seen to take over the
    // waiting queue.
    set->GetQueue().Append(Contact(kWall, 30.0f, GVector3(0, 0, -1)), 4);
    DUX_CarCollisionSoundsManager* copy = set->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Cloned Coll");
    // The owner is not carried over, so whoever clones a set has to give the copy its own car. The
    // sound library, by contrast, is shared by both.
    EXPECT_EQ(copy->GetOwner(), nullptr);
    EXPECT_EQ(copy->GetSoundLib(), set->GetSoundLib());
    EXPECT_EQ(copy->GetQueue().GetCount(), 1);
    EXPECT_EQ(copy->GetAudibleRadius(), 120.0f);
    for (int i = 0; i < 12; ++i) {
        const Entry* mine = set->GetEntry(i);
        const Entry* theirs = copy->GetEntry(i);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(theirs->GetViewGain(), 0.7f);
        EXPECT_EQ(theirs->Record().m_fMaxFreqImpact, mine->Record().m_fMaxFreqImpact);
        for (int s = 0; s < Entry::kSounds; ++s) {
            // A slot that is empty in the original, such as the cars' hard sound, must stay empty
            // in the copy.
            if (!mine->GetSound(s)) {
                EXPECT_EQ(theirs->GetSound(s), nullptr);
                continue;
            }
            ASSERT_NE(theirs->GetSound(s), nullptr);
            // The copy plays through separate sound objects with the same name, distance and
            // looping, so stopping one set does not silence the other.
            EXPECT_NE(theirs->GetSound(s), mine->GetSound(s));
            EXPECT_STREQ(theirs->GetSound(s)->GetName(), mine->GetSound(s)->GetName());
            EXPECT_EQ(theirs->GetSound(s)->GetMaxDist(), mine->GetSound(s)->GetMaxDist());
            EXPECT_EQ(theirs->GetSound(s)->IsLooping(), mine->GetSound(s)->IsLooping());
        }
    }
    EXPECT_EQ(copy->GetEntry(12), nullptr);
    // The caller owns what Clone() returns and has to delete it.
    NOX::NOX_SAFE_DELETE(copy);
}

// A split screen: the other player's contacts are carried into the master car's frame.
TEST_F(CollisionSounds, SplitScreenContactsAreHeardFromTheMasterCar) {
    SoundSets::MasterScope scope;
    SoundSets::Car master(true), second(true);
    master.physics.m_vPosition = GVector3(100.0f, 0.0f, 0.0f);
    // The second car faces +x: its z axis (forward) is the master's x.
    second.physics.m_aAxis[0] = GVector3(0, 0, -1);
    second.physics.m_aAxis[2] = GVector3(1, 0, 0);
    second.physics.m_vPosition = GVector3(0.0f, 0.0f, 50.0f);
    std::unique_ptr<DUX_CarCollisionSoundsManager> set = Load();
    set->SetOwner(&second.sound);
    // Relative to the second car this point is (3, 0, 0), which is 3 along its forward axis.
    // Carried over to the master car at (100, 0, 0), which faces +z, it becomes (100, 0, 3).
    const GVector3 nose(3.0f, 0.0f, 50.0f);  // 3 m ahead of the second car
    for (bool split : {false, true}) {
        CQW_SoundComponent::s_bIsSplit = split;
        for (bool named : {false, true}) {
            // The position is converted when the screen is split and a master car is named. If
            // either is missing, the contact is heard where it was made.
            CQW_SoundManager::GetManager()->SetMasterComponent(named ? &master.sound : nullptr);
            set->GetQueue().Append(Contact(kWall, 30.0f, GVector3(1, 0, 0), GVector3(11.0f, 0, 0), nose), 4);
            set->Process(GVector3(0, 0, 50), 16);
            // The same set serves all four rounds, and each time entry 0 must hold the position of
            // the newest contact.
            const GVector3 heard = EntryOf(*set, 0)->GetPosition();
            if (split && named) {
                EXPECT_NEAR(heard.x, 100.0f, 1e-5f);
                EXPECT_NEAR(heard.z, 3.0f, 1e-5f);  // 3 m ahead of the master car
            } else {
                EXPECT_EQ(heard, nose) << split << named;
            }
        }
    }
}

// ---- heard ------------------------------------------------------------------------------

class HeardCollisions : public TonalTest::Audio {
protected:
    void SetUp() override {
        // These are the same files as in the silent tests, but this fixture records what is
        // played, so times and pitch can be measured.
        ASSERT_TRUE(SoundSets::Prepare(rig, "Sfx\\Coll", Library(), kScript, StandardScript()));
    }
};

// An impact starts within its frame; a scratch of 1 s sounds on for 300 ms after its last
// contact, and a contact within those 300 ms continues on the same voice.
TEST_F(HeardCollisions, ImpactsAtOnceScratchesHeldFor300Ms) {
    std::unique_ptr<DUX_CarCollisionSoundsManager> set(new DUX_CarCollisionSoundsManager("Engine"));
    ASSERT_TRUE(set->ReadScript(kScript, false));
    SoundSets::Car car(true);
    car.physics.m_vVelocity = GVector3(0.0f, 0.0f, 20.0f);
    set->SetOwner(&car.sound);
    // The order within a frame matters: the contact is queued, the set processes it, and then one
    // frame of sound is produced. An impact can therefore already be heard in the frame of its
    // contact.
    auto frame = [&](const SQW_QueuedCollision* contact) {
        if (contact) set->GetQueue().Append(*contact, 4);
        set->Process(GVector3(0, 0, 0), 16);
        rig.Frames(1);
    };
    // The empty frames put silence ahead of the impact, so the start of its stretch can be
    // compared with impactFrom.
    for (int i = 0; i < 3; ++i) frame(nullptr);
    const size_t impactFrom = rig.Played();
    const SQW_QueuedCollision hit = Contact(kWall, 12.0f, GVector3(0, 0, -1));
    frame(&hit);
    const size_t impactTo = rig.Played();
    // An impact of 12 plays at 0.5 + 0.05 = 0.55 times the rate, which stretches the 0.3 s thud to
    // about 0.55 s. 45 frames last 0.75 s, so silence separates it from the scrape.
    for (int i = 0; i < 45; ++i) frame(nullptr);  // the thud (0.55 s at its pitch) ends

    // The impact is zero because a scratch takes its inputs from the contact's speed. At 11 m/s
    // the frequency factor is 0.8 + 0.4 * 0.5 = 1, so the sample is heard at its own 400 Hz.
    const SQW_QueuedCollision scrape = Contact(kWall, 0.0f, GVector3(1, 0, 0), GVector3(11.0f, 0, 0));
    const NOX::CWIISound3D* voice = EntryOf(*set, 0)->GetSound(Entry::eScratchSound)->GetEngineSound3D();
    const size_t scrapeFrom = rig.Played();
    for (int i = 0; i < 60; ++i) frame(&scrape);  // 1 s
    const auto* held = voice->GetVoice();
    ASSERT_NE(held, nullptr);
    // Twelve frames stay within the 300 ms hold, so the scratch is still sounding when the contact
    // returns.
    for (int i = 0; i < 12; ++i) frame(nullptr);  // 200 ms off
    frame(&scrape);  // touching again
    // The same voice shows that the sound went on and was not started anew.
    EXPECT_EQ(voice->GetVoice(), held);
    const size_t releasedAt = rig.Played();
    // 40 frames last about 667 ms, well beyond the hold, so the end of the scrape is part of the
    // recording.
    for (int i = 0; i < 40; ++i) frame(nullptr);
    const SoundTest::Heard heard = rig.Output();

    const std::vector<TonalTest::Stretch> stretches = TonalTest::Stretches(heard.left, 1500, 3200);
    // One stretch is the thud and the other the whole scrape. A break during the 200 ms without
    // contact could appear as a third.
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_GE(stretches[0].from, impactFrom);
    EXPECT_LT(stretches[0].from, impactTo);
    // One stretch from the first contact to 300 ms (a frame either way) after the last.
    EXPECT_NEAR(static_cast<double>(stretches[1].from), static_cast<double>(scrapeFrom), 540.0);
    // At 32000 samples a second the hold is 9600 samples. The tolerance of 540 is just over one
    // frame, 32000 / 60 = 533 samples.
    EXPECT_NEAR(static_cast<double>(stretches[1].to), static_cast<double>(releasedAt) + 0.3 * 32000.0, 540.0);
    EXPECT_NEAR(stretches[1].hz, 400.0, 5.0);
    // Locals are destroyed in reverse order, so without this the car would go before the set that
    // still names it as its owner.
    set.reset();
}

// ---- fuzz seeds -------------------------------------------------------------------------

TEST(CollisionScriptSeeds, MatchTheWriter) {
    // Both forms of the standard script are compared with stored seeds. A change to
    // ScriptHeader(), MakeSurface() or StandardScript() that alters the bytes therefore needs new
    // seeds as well.
    TestSupport::MatchSeed("collision_script", "three_surfaces_text.col", StandardScript(2));
    TestSupport::MatchSeed("collision_script", "three_surfaces_binary.col", StandardScript(3));
}

}  // namespace
