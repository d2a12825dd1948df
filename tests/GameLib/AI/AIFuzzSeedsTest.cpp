// The seeds of the computer drivers' fuzz targets, written by the project's writers (the
// sample files, the speed files) or taken from the sample disc (the tuning and profile
// files, read back here as the game reads them).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CurveLib/CQW_SpeedInfoWriter.h"
#include "CurveLib/CQW_SplineSampleWriter.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/GameLib/Rigs/AIBehaviourRig.h"
#include "tests/GameLib/Rigs/AIRig.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

using NOX::GVector3;

// The iterator pair keeps the length and any zero bytes, which a conversion through a C string
// would cut short.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened gives an empty string and no error, so the caller has to check for that.
std::string DiscFile(const std::string& name) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class AISeeds : public AITest::AIRig {};

TEST_F(AISeeds, SplineSamples) {
    CurveTest::OvalTrack oval;
    // Two straights of 20 and two half circles of radius 10 make a loop of about 102.8 (40 +
    // 62.8).
    oval.straight = 20.0f;
    oval.radius = 10.0f;
    oval.spacing = 4.0f;
    const std::vector<CQW_SaveSplineInfo> loop = oval.Samples();
    // A short net with a fork and a merge: 0 -> 1 -> {2, 3} -> 0.
    std::vector<CQW_SaveSplineInfo> fork(4);
    // Positions run along x from 0 to 3 while fDistance falls from 3 to 0, so sample 1 lies at x =
    // 1 with distance 2.
    for (int i = 0; i < 4; ++i) {
        fork[i].vPosition = GVector3(float(i), 0.0f, 0.0f);
        fork[i].fDistance = float(3 - i);
        fork[i].fHalfWidthSide = fork[i].fHalfWidthOpposite = 3.0f;
    }
    // Each link is stored at both ends: an entry in aiNext needs its partner in the other sample's
    // aiPrev, and the counts must agree. Sample 1 forks with two next entries, and sample 0 merges
    // with two previous ones.
    fork[0].iNumNext = 1, fork[0].aiNext[0] = 1, fork[0].iNumPrev = 2, fork[0].aiPrev[0] = 2, fork[0].aiPrev[1] = 3;
    fork[1].iNumNext = 2, fork[1].aiNext[0] = 2, fork[1].aiNext[1] = 3, fork[1].iNumPrev = 1, fork[1].aiPrev[0] = 0;
    fork[2].iNumNext = 1, fork[2].aiNext[0] = 0, fork[2].iNumPrev = 1, fork[2].aiPrev[0] = 1;
    fork[3].iNumNext = 1, fork[3].aiNext[0] = 0, fork[3].iNumPrev = 1, fork[3].aiPrev[0] = 1;
    const std::string seeds[3] = {Bytes(CQW_SplineSampleWriter::Build(3, loop)),
                                  Bytes(CQW_SplineSampleWriter::Build(2, fork)),
                                  Bytes(CQW_SplineSampleWriter::Build(4, fork, 7))};
    // Paired with seeds by index; the number in each name is the first argument given to Build.
    const char* names[3] = {"oval_v3.buf", "fork_v2.buf", "fork_v4.buf"};
    MakeCars(1);
    for (int i = 0; i < 3; ++i) {
        TestSupport::MatchSeed("spline_samples", names[i], seeds[i]);
        // Matching the stored seed does not show that it loads, so each one also goes through the
        // manager. The bytes lie under the .buf name, while the load asks for .spl.
        Put("Data\\Track\\Track.buf", seeds[i]);
        EXPECT_EQ(manager->LoadSplineSamples("Data\\Track\\Track.spl"), 1) << names[i];
    }
}

TEST_F(AISeeds, SpeedProfiles) {
    std::vector<CQW_SpeedInfoWriter::SRecord> records(2);
    records[0].name = "Car";
    records[1].name = "Other";
    // Sixteen speeds per record, the count handed to Build below, so the two change together. The
    // first car cycles through 20 to 24, the second through 30, 29 and 28.
    for (int i = 0; i < 16; ++i) {
        records[0].speeds.push_back(20.0f + float(i % 5));
        records[1].speeds.push_back(30.0f - float(i % 3));
    }
    CQW_SpeedInfoWriter::SField value;
    value.type = 5;
    value.size = 4;
    value.data = {0, 0, 0x80, 0x3F};
    CQW_SpeedInfoWriter::SField skipped;
    skipped.type = 9;
    skipped.size = 1;
    skipped.scalar = false;
    // Sixteen one-byte elements, as many as there are speeds; the field above is a single
    // four-byte value instead.
    skipped.data.assign(16, 3);
    for (auto& r : records) r.extra = {value, skipped};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CQW_SpeedInfoWriter::Build(16, records, bytes));
    TestSupport::MatchSeed("speed_profiles", "two_cars.vel", Bytes(bytes));
}

TEST_F(AISeeds, TrackMap) {
    // The text is matched as it stands, without being parsed here. Transform holds sixteen
    // numbers: identity rows, with 10 0 -20 in the last four.
    TestSupport::MatchSeed("track_map", "map.ini",
                           "[TrackMap]\nTrackBestFit = 1\nTrackWidth = 9.5\nRotationDeg = -90\n"
                           "TextureSize = 256 128\nTransform = 1 0 0 0 0 1 0 0 0 0 1 0 10 0 -20 1\n");
}

TEST_F(AISeeds, TuningAndProfilesOfTheSampleDisc) {
    const std::string params = DiscFile("AIParams.xml");
    const std::string config = DiscFile("AIConfig.dat");
    // DiscFile returns an empty string for a missing file, so these stop the test before an empty
    // seed is matched.
    ASSERT_FALSE(params.empty());
    ASSERT_FALSE(config.empty());
    TestSupport::MatchSeed("ai_params", "AIParams.xml", params);
    TestSupport::MatchSeed("ai_config", "AIConfig.dat", config);

    // The disc's files drive: every value the driving uses is given.
    Put(CQW_NewAI_Parameters::kFile, params);
    CQW_NewAI_Parameters p;
    ASSERT_TRUE(p.LoadAIParsFromXML(CQW_NewAI_Parameters::kFile));
    EXPECT_FLOAT_EQ(p.fCollSizeFront, 4.0f);
    EXPECT_GT(p.fMaxSteer, p.fMinSteer);
    EXPECT_GT(p.fDefenseDistance, 0.0f);
    EXPECT_GT(p.fOvertakeDistance, 0.0f);
    EXPECT_GT(p.fBlockedCheckCount, 0.0f);
    EXPECT_FLOAT_EQ(p.fNitroThrottleMult, 1.3f);
    // All three must be in place before the loop below, which loads the parameters again for each
    // difficulty.
    for (const char* file : {"AIConfigHard.dat", "AIConfig.dat", "AIConfigEasy.dat"}) {
        Put(std::string("Data\\") + file, DiscFile(file));
    }
    MakeCars(3);
    // Cars 1 and 2 get different paintworks, and the loop expects the Ace and Nasty profiles for
    // them at every difficulty. Car 0 serves to compare the difficulties.
    cfgs[1].m_iPaintwork = 1;
    cfgs[2].m_iPaintwork = 2;
    // Starting from 0, the first pass only asks for a positive multiplier; each later one must
    // exceed the one before.
    float previous = 0.0f;
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        manager->SetDifficulty(difficulty);
        manager->LoadAIParameters();
        // Addresses are compared, not contents: a car points at the manager's own profile and
        // holds no copy.
        EXPECT_EQ(AI(1).m_pProfile, &manager->GetProfile(CQW_AIManager::eAI_Ace));
        EXPECT_EQ(AI(2).m_pProfile, &manager->GetProfile(CQW_AIManager::eAI_Nasty));
        // Easier drivers corner slower.
        EXPECT_GT(AI(0).m_pProfile->fSideRadiusMultiplier, previous);
        previous = AI(0).m_pProfile->fSideRadiusMultiplier;
    }
}

}  // namespace

namespace {

class AIRecordSeeds : public AITest::BehaviourRig {};

}  // namespace

// A driver overtaking with nitro on the straight, as the ai_record target's race has it.
TEST_F(AIRecordSeeds, ReplayRecord) {
    MakeCars(2);
    // Car 0 starts 10 behind car 1 and 10 faster (20 against 10), so there is a slower car ahead
    // to overtake.
    Place(0, 0.0f, 40.0f, 20.0f);
    Place(1, 0.0f, 50.0f, 10.0f);
    Track(0);
    Track(1);
    CQW_AIComponent& ai = AI(0);
    ai.GoToNitroOvertake(Vehicle(1));
    // Set after the state change, so the record carries exactly these values whatever entering the
    // state does to them.
    ai.m_fNitro = 42.0f;
    ai.m_aiCounters[0] = 3;
    // GetReplayDataBuffer gets only a pointer, so the buffer must already have the full size. Zero
    // filling keeps any byte it leaves unwritten the same from run to run.
    std::vector<unsigned char> record(CQW_AIComponent::kReplaySize, 0);
    ai.GetReplayDataBuffer(record.data());
    TestSupport::MatchSeed("ai_record", "nitro_overtake.rec", std::string(record.begin(), record.end()));
}
