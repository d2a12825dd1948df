// The AI manager: guidance graph and samples, track length, profiles, check points, the
// per-step distances and gaps, and the race's seed.
#include <gtest/gtest.h>

#include <cmath>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "GameLib/Base/QW_Rand.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GenericLib/RuTiming.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/Host/Clock.h"
#include "tests/Support/SettingsScope.h"
#include "tests/GameLib/Rigs/AIRig.h"

namespace {

using AITest::kSamples;
using AITest::kSpline;
using CurveTest::OvalTrack;
using NOX::GVector3;

// Fixture for tests that write a graph file and a sample file, then let the manager read them
// back. A test takes good records from Line and TwoNodes, spoils or changes single fields, stores
// them with PutGraph and PutSamples and calls Load. Everything has to be stored before the load,
// since the manager sees only the files.
class AIManagerTest : public AITest::AIRig {
protected:
    // n samples in a line along z, 2 m apart, distances falling from 2(n-1) to 0, each
    // on the branch 0 -> 1 of a two-node graph, closed into a loop.
    static std::vector<CQW_SaveSplineInfo> Line(int n) {
        std::vector<CQW_SaveSplineInfo> r(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            r[i].vPosition = GVector3(0.0f, 0.0f, 2.0f * float(i));
            r[i].vTangent = GVector3(0.0f, 0.0f, 1.0f);
            r[i].vUp = GVector3(0.0f, 1.0f, 0.0f);
            r[i].vSide = GVector3(1.0f, 0.0f, 0.0f);
            // -1 stands for no link. The loader then links the sample to its successor, which
            // SamplesAreLinkedAndMeasured checks on sample 1.
            r[i].iLink = -1;
            r[i].iNodeA = 0;
            r[i].iNodeB = 1;
            // With n = 6 the distances run 10, 8, 6, 4, 2, 0, so sample 3 gets 2 * (6 - 1 - 3) =
            // 4.
            r[i].fDistance = 2.0f * float(n - 1 - i);
            r[i].iNumNext = r[i].iNumPrev = 1;
            // The modulo closes the loop. For n = 4, sample 3 leads to 0, and the predecessor of
            // sample 0 is (0 + 4 - 1) % 4 = 3. Adding n first matters, because -1 % 4 is -1 in C++
            // and would be an index outside the array.
            r[i].aiNext[0] = (i + 1) % n;
            r[i].aiPrev[0] = (i + n - 1) % n;
        }
        return r;
    }
    // The default name is one that LoadSpline picks as the guidance graph. Tests that pass another
    // name do so to see the graph passed over or matched in another letter case.
    static CQW_HermiteCurveGraphWriter::SGraph TwoNodes(const std::string& name = "AIGuidanceSpline") {
        CQW_HermiteCurveGraphWriter::SGraph g;
        g.name = name;
        for (int k = 0; k < 2; ++k) {
            CQW_HermiteCurveGraphWriter::SNode node;
            node.position = GVector3(0.0f, 0.0f, 10.0f * float(k));
            node.tangent = GVector3(0.0f, 0.0f, 10.0f);
            // Each node has the other as its only neighbour, so the branch 0 -> 1 that Line names
            // exists in this graph.
            node.adjacencies.push_back(1 - k);
            g.nodes.push_back(node);
        }
        return g;
    }
    // The graph has to come first, because the node indices in the samples are checked against it.
    // The && also skips the samples when the graph file could not be read.
    bool Load() { return manager->LoadSpline(kSpline) == 1 && manager->LoadSplineSamples(kSpline) == 1; }
};

TEST_F(AIManagerTest, SamplesAreLinkedAndMeasured) {
    MakeCars(2);
    std::vector<CQW_SaveSplineInfo> r = Line(6);
    // Sample 2 forks to 3 and 5 (5 is also reached from 4); a link names sample 4.
    r[2].iNumNext = 2;
    // Both ends of the fork are written: sample 2 names 5 as a second successor and sample 5 names
    // 2 as a second predecessor, each with its count raised to 2.
    r[2].aiNext[1] = 5;
    r[5].iNumPrev = 2;
    r[5].aiPrev[1] = 2;
    r[0].iLink = 4;
    r[0].fDistance = 0.0005f + 20.0f;  // the largest distance
    // This also removes the distance 2 of sample 4. The smallest distance above 0.001 is then 4,
    // so the limit of 3.0 decides the track length; with the 2 left in place, 2 would be added
    // instead.
    r[4].fDistance = r[3].fDistance;   // two equal distances in a row
    PutGraph(TwoNodes());
    PutSamples(r);
    ASSERT_TRUE(Load());
    EXPECT_STREQ(manager->GetSplineName(), kSamples);
    ASSERT_EQ(manager->GetNumSplineInfo(), 6);
    CQW_SplineInfo* s = manager->GetSplineInfo();
    EXPECT_EQ(s[2].GetNumNext(), 2);
    // At a fork the successors are looked up with the sample array passed in. Sample 1, with a
    // single successor, is asked with a null array below and must still answer.
    EXPECT_EQ(s[2].GetNext(0, s), &s[3]);
    EXPECT_EQ(s[2].GetNext(1, s), &s[5]);
    EXPECT_EQ(s[5].GetPrev(1, s), &s[2]);
    EXPECT_EQ(s[1].GetNext(0, nullptr), &s[2]);  // one successor is a pointer
    EXPECT_EQ(s[0].m_poLink, &s[4]);
    EXPECT_EQ(s[1].m_poLink, &s[2]);  // no link named: the successor
    EXPECT_EQ(s[5].m_pfSpeeds[1], 0.0f);
    // 255 means that no check point has been assigned. Loading alone leaves it so, as no race has
    // been started here.
    EXPECT_EQ(s[5].m_ucCheckPoint, 255);
    EXPECT_NE(s[0].m_poNodeA, nullptr);
    EXPECT_NE(manager->GetGraph(), nullptr);
    // Largest distance + the smallest of 3.0 and the distances above 0.001 (4.0 here).
    EXPECT_FLOAT_EQ(manager->GetTrackLength(), 20.0005f + 3.0f);
    // Of two equal distances in a row the earlier one is raised by 0.01, so that the distance
    // still falls from sample 3 to sample 4.
    EXPECT_FLOAT_EQ(s[3].m_fDistance, 4.0f + 0.01f);
    EXPECT_FLOAT_EQ(s[4].m_fDistance, 4.0f);
}

TEST_F(AIManagerTest, SamplesThatDoNotFitTheGraphDropIt) {
    MakeCars(1);
    std::vector<CQW_SaveSplineInfo> r = Line(4);
    // Valid node indices are 0 and 1, so 2 is one past the end. A single bad sample costs the
    // whole graph: sample 0 loses its node pointer too, although its own indices are fine. The
    // samples themselves stay and the load still succeeds, unlike with a bad index into the sample
    // array.
    r[3].iNodeB = 2;  // the graph has two nodes
    PutGraph(TwoNodes());
    PutSamples(r);
    ASSERT_TRUE(Load());
    EXPECT_EQ(manager->GetGraph(), nullptr);
    EXPECT_EQ(manager->GetSplineInfo()[0].m_poNodeA, nullptr);
    EXPECT_EQ(manager->GetNumSplineInfo(), 4);
}

TEST_F(AIManagerTest, IndicesOutsideTheArrayOrRecordsMissingRefuseTheFile) {
    MakeCars(1);
    PutGraph(TwoNodes());
    struct Case {
        const char* what;
        // sample picks the record to spoil, and field picks the entry in it: 0 the link, 1 the
        // first successor, 2 the first predecessor, 3 the successor count.
        int sample, field, value;
    };
    // With four samples the indices 0 to 3 are valid, so link 4 is just outside. -1 is allowed as
    // a link, where it means none, but not as a predecessor that the count says is there.
    for (const Case& c : {Case{"link", 1, 0, 4}, Case{"successor", 2, 1, 9}, Case{"predecessor", 0, 2, -1},
                          Case{"successor count", 3, 3, 16}}) {
        SCOPED_TRACE(c.what);
        std::vector<CQW_SaveSplineInfo> r = Line(4);
        if (c.field == 0) r[c.sample].iLink = c.value;
        if (c.field == 1) r[c.sample].aiNext[0] = c.value;
        if (c.field == 2) r[c.sample].aiPrev[0] = c.value;
        if (c.field == 3) r[c.sample].iNumNext = c.value;
        PutSamples(r);
        // The graph is loaded again in every round, because a refused sample file drops the graph
        // as well. Without this, the null graph expected below could be left over from the round
        // before.
        EXPECT_EQ(manager->LoadSpline(kSpline), 1);
        EXPECT_EQ(manager->LoadSplineSamples(kSpline), 0);
        EXPECT_EQ(manager->GetSplineInfo(), nullptr);
        EXPECT_EQ(manager->GetNumSplineInfo(), 0);
        EXPECT_EQ(manager->GetGraph(), nullptr);
    }
    // More samples than a driver can number in 16 signed bits (all records there).
    for (int count : {CQW_AIManager::kMaxSamples + 1, CQW_AIManager::kMaxSamples}) {
        // An empty version 2 file supplies the header. The sample count is then patched in at byte
        // 4, and zeroed records are appended to match it, so the file is complete and only the
        // count can be the reason for a refusal. A zeroed record has no successors or predecessors
        // that could point outside the array.
        std::vector<uint8_t> many = CQW_SplineSampleWriter::Build(2, {});
        Host::StoreLE32(many.data() + 4, static_cast<uint32_t>(count));
        many.resize(many.size() + static_cast<size_t>(count) * CQW_SaveSplineInfo::kSizeV2, 0);
        Put(kSamples, many);
        EXPECT_EQ(manager->LoadSplineSamples(kSpline), count == CQW_AIManager::kMaxSamples ? 1 : 0) << count;
    }
    // A header that promises more records than the file holds.
    std::vector<uint8_t> bytes = CQW_SplineSampleWriter::Build(3, Line(4));
    // Byte 4 is the low byte of the little-endian sample count, so the header now promises 200
    // records while four follow.
    bytes[4] = 200;
    Put(kSamples, bytes);
    EXPECT_EQ(manager->LoadSplineSamples(kSpline), 0);
    EXPECT_EQ(manager->GetSplineInfo(), nullptr);
}

TEST_F(AIManagerTest, ANetThatDoesNotComeBackToItsStartEndsEveryWalk) {
    // 0 -> 1 -> 2 -> 3 -> 1: following successors from sample 0 never meets it again.
    MakeCars(1);
    std::vector<CQW_SaveSplineInfo> r = Line(4);
    // Sample 3 leads back to 1, so the loop 1, 2, 3 leaves out sample 0. The predecessors are
    // changed to agree: sample 1 gets 3 as a second one and sample 0 has none.
    r[3].aiNext[0] = 1;
    r[1].iNumPrev = 2;
    r[1].aiPrev[1] = 3;
    r[0].iNumPrev = 0;
    // Both distances become 0, so the handling of equal neighbours also runs on this net.
    r[2].fDistance = r[3].fDistance;
    PutGraph(TwoNodes());
    PutSamples(r);
    SQW_ChallengeSettings challenge;
    std::memset(static_cast<void*>(&challenge), 0, sizeof challenge);
    challenge.m_bChallenge = challenge.m_bCheckPointChallenge = true;
    challenge.m_iNumCheckPoints = 1;
    // The entry runs from 1 to 3, which is long enough for the sector mode and gives two
    // boundaries. An entry of length 1 would give the point mode instead, as
    // OneShortEntryMakesThePointMode shows.
    challenge.m_aCheckPoints[0] = SQW_CheckPointSpeed{1.0f, 3.0f, 10.0f};
    manager->SetChallengeSettings(&challenge);
    Stand(0, GVector3(0.0f, 0.0f, 0.0f), GVector3::UNIT_Z);
    // Coming back from these calls is part of the test. A walk that ended only on meeting sample 0
    // again would go round 1, 2, 3 forever.
    StartRace();
    EXPECT_EQ(manager->GetCheckPointMode(), CQW_AIManager::eCP_Sector);
    EXPECT_EQ(manager->GetNumCheckPoints(), 2);
    manager->PreCalculateForAI(0.0f);
    EXPECT_NE(AI(0).GetCurrentSplineInfo(), nullptr);
}

TEST_F(AIManagerTest, GuidanceGraphNamesInAnyLetterCase) {
    MakeCars(1);
    for (const char* name : {"AIGuidanceSpline", "spline 0", "SPLINE 0", "aiguidancespline"}) {
        SCOPED_TRACE(name);
        std::string text;
        // A graph with another name comes first in the file, so the loader has to choose by name
        // and cannot pass by taking the first one.
        CQW_HermiteCurveGraphWriter::WriteText(TwoNodes("Glow"), text);
        CQW_HermiteCurveGraphWriter::WriteText(TwoNodes(name), text);
        Put(kSpline, text);
        ASSERT_EQ(manager->LoadSpline(kSpline), 1);
        ASSERT_NE(manager->GetGraph(), nullptr);
        // The match ignores letter case, but the graph keeps its name as written in the file.
        EXPECT_STREQ(manager->GetGraph()->GetName(), name);
    }
    Put(kSpline, [] {
        std::string text;
        CQW_HermiteCurveGraphWriter::WriteText(TwoNodes("Other"), text);
        return text;
    }());
    // A readable file without a guidance graph still counts as loaded and returns 1 with a null
    // graph. Only the missing file below returns 0, and even then its name is stored.
    ASSERT_EQ(manager->LoadSpline(kSpline), 1);
    EXPECT_EQ(manager->GetGraph(), nullptr);
    EXPECT_EQ(manager->LoadSpline("Data\\Missing.spl"), 0);
    EXPECT_STREQ(manager->GetSplineName(), "Data\\Missing.spl");
    // Names are kept within their 128 characters; a sample name that would not fit with
    // its ".buf" is refused rather than cut.
    const std::string longName = "Data\\" + std::string(200, 'x') + ".spl";
    // The name has 5 + 200 + 4 = 209 characters. It is cut to 127, which leaves room for the
    // terminating zero in the 128.
    EXPECT_EQ(manager->LoadSpline(longName.c_str()), 0);
    EXPECT_EQ(std::strlen(manager->GetSplineName()), 127u);
    // This name has 5 + 122 = 127 characters and would just fit alone, but with ".buf" it comes to
    // 131.
    EXPECT_EQ(manager->LoadSplineSamples(("Data\\" + std::string(122, 'y')).c_str()), 0);
}

TEST_F(AIManagerTest, ProfilesFollowDifficultyAndPaintwork) {
    MakeCars(3);
    cfgs[0].m_iPaintwork = 1;
    cfgs[1].m_iPaintwork = 2;
    cfgs[2].m_iPaintwork = 7;  // no key
    // The three files differ only in the SideRadiusMultiplier of AI_Ace, so the value found in car
    // 0 tells which file was read. The other values are the same in each and show that the
    // remaining keys and the second paintwork are read too.
    auto config = [](float side) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "[AIConfig]\nVersionNumber = 1\n[AI_Ace]\nSideRadiusMultiplier = %g\n"
                      "DecelerationMultiplier = 2\n[AI_Nasty]\nSideRadiusMultiplier = 3\n"
                      "[paintworks]\n1 = AI_Ace\n2 = AI_Nasty\n",
                      side);
        return std::string(text);
    };
    Put("Data\\AIConfigHard.dat", config(0.5f));
    Put("Data\\AIConfig.dat", config(0.6f));
    // This has to stay the last file stored, as the erase below removes the last entry of the RAM
    // drive.
    Put("Data\\AIConfigEasy.dat", config(0.7f));
    const float expected[3] = {0.5f, 0.6f, 0.7f};
    // Difficulty 0 reads the hard file, 1 the plain one and 2 the easy one. The profile is read
    // through the car again after each load.
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        manager->SetDifficulty(difficulty);
        manager->LoadAIParameters();
        EXPECT_FLOAT_EQ(AI(0).m_pProfile->fSideRadiusMultiplier, expected[difficulty]) << difficulty;
        EXPECT_FLOAT_EQ(AI(0).m_pProfile->fDecelerationMultiplier, 2.0f);
        EXPECT_FLOAT_EQ(AI(1).m_pProfile->fSideRadiusMultiplier, 3.0f);
        // Paintwork 7 has no entry under [paintworks], so the car gets the clean profile, whose
        // built-in values hold because the files have no [AI_Clean] section.
        EXPECT_EQ(AI(2).m_pProfile, &manager->GetProfile(CQW_AIManager::eAI_Clean));
        EXPECT_FLOAT_EQ(AI(2).m_pProfile->fLeaveTrajectory, 1.3f);
    }
    // A missing file falls back to the plain one.
    IOLibTest::g_ramDrive->files.erase(IOLibTest::g_ramDrive->files.end() - 1);  // the easy one
    manager->SetDifficulty(2);
    manager->LoadAIParameters();
    EXPECT_FLOAT_EQ(AI(0).m_pProfile->fSideRadiusMultiplier, 0.6f);
}

TEST_F(AIManagerTest, WithoutUsableProfilesEveryCarDrivesClean) {
    MakeCars(2);
    cfgs[0].m_iPaintwork = 1;
    // The version number 2 makes the whole file unusable. Neither the 9 for AI_Clean nor the
    // paintwork key may take effect, so both cars end up with the built-in values of the clean
    // profile.
    Put("Data\\AIConfig.dat", "[AIConfig]\nVersionNumber = 2\n[AI_Clean]\nSideRadiusMultiplier = 9\n[paintworks]\n1 = AI_Ace\n");
    manager->LoadAIParameters();
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(AI(i).m_pProfile, nullptr);
        EXPECT_FLOAT_EQ(AI(i).m_pProfile->fLeaveTrajectory, 1.3f);
        EXPECT_FLOAT_EQ(AI(i).m_pProfile->fReachTrajectory, 1.5f);
        EXPECT_FLOAT_EQ(AI(i).m_pProfile->fSideRadiusMultiplier, 1.0f);
        EXPECT_FLOAT_EQ(AI(i).m_pProfile->fDecelerationMultiplier, 1.0f);
    }
}

// Fixture for the check points of a race. A test fills the challenge with Entries, or leaves it
// zeroed for the default mode, then calls Race once and reads the results from the samples, the
// manager and car 0. Entries must come before Race, because the check points are worked out while
// the race is set up.
class CheckPointTest : public AIManagerTest {
protected:
    void SetUp() override {
        AIManagerTest::SetUp();
        std::memset(static_cast<void*>(&challenge), 0, sizeof challenge);
    }
    // Each pair gives the start and end of an entry in metres driven from the race start. The
    // third value of an entry is the same for all of them, as these tests don't look at it.
    void Entries(std::vector<std::pair<float, float>> entries) {
        challenge.m_bChallenge = true;
        challenge.m_bCheckPointChallenge = true;
        challenge.m_iNumCheckPoints = static_cast<int32_t>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            challenge.m_aCheckPoints[i] = SQW_CheckPointSpeed{entries[i].first, entries[i].second, 20.0f};
        }
    }
    // The oval (2 m samples, distances falling from its start) with the race started at
    // its first sample.
    void Race(const std::vector<int>& flagged = {}) {
        MakeCars(1);
        Stand(0, GVector3(oval.radius, 0.0f, 1.0f), GVector3::UNIT_Z);
        PutOval(oval, flagged);
        // The settings go in before StartRace, which needs them to choose the mode. The manager
        // passes the pointer on to the cars, so challenge is a member and lives as long as the
        // race.
        manager->SetChallengeSettings(&challenge);
        StartRace(GVector3(oval.radius, 0.0f, 0.0f));
    }
    int IndexAt(float driven) const {
        // The race starts at sample 0 and the samples follow the driving direction, so metres
        // driven divided by the step, rounded, is the sample's index. With a step of about 2 m, 60
        // m is near sample 30.
        const int i = static_cast<int>(std::lround(driven / oval.Step()));
        return manager->GetSplineInfo()[i].m_ucCheckPoint;
    }

    OvalTrack oval;
    SQW_ChallengeSettings challenge;
};

TEST_F(CheckPointTest, DefaultModeTakesTheFlaggedGraphNodes) {
    Race({1, 3});
    EXPECT_EQ(manager->GetCheckPointMode(), CQW_AIManager::eCP_Default);
    ASSERT_EQ(manager->GetNumCheckPoints(), 2);
    EXPECT_EQ(AI(0).m_iCheckPointMode, 0);
    EXPECT_EQ(IndexAt(10.0f), 255);
    EXPECT_EQ(IndexAt(oval.straight + 10.0f), 0);
    EXPECT_EQ(IndexAt(oval.Length() - 10.0f), 1);
    // Check point distances are lap distances, which fall while driving. The first sample has
    // Length - Step, and the first flagged node lies one straight further on, so the straight is
    // subtracted.
    EXPECT_NEAR(manager->GetCheckPointDistances()[0], oval.Length() - oval.Step() - oval.straight, oval.Step());
    // The start sample lies before the first check point: the next one is check point 0.
    EXPECT_EQ(AI(0).m_ucNextCheckPoint, 0);
    EXPECT_EQ(AI(0).m_ucNumCheckPoints, 2);
    EXPECT_EQ(AI(0).m_pfCheckPointDistances, manager->GetCheckPointDistances());
}

// Three check points are needed to show this: with two, (255 + 1) % 2 is 0 and would give the
// right answer by chance.
TEST_F(CheckPointTest, BeforeTheFirstOfThreeCheckPointsTheNextIsTheFirst) {
    // (255 + 1) % 3 would name check point 1.
    Race({1, 2, 3});
    ASSERT_EQ(manager->GetNumCheckPoints(), 3);
    EXPECT_EQ(manager->GetStartSample()->m_ucCheckPoint, 255);
    EXPECT_EQ(AI(0).m_ucNextCheckPoint, 0);
}

TEST_F(CheckPointTest, OneShortEntryMakesThePointMode) {
    Entries({{100.0f, 101.0f}});
    Race();
    EXPECT_EQ(manager->GetCheckPointMode(), CQW_AIManager::eCP_Point);
    EXPECT_EQ(AI(0).m_iCheckPointMode, 1);
    ASSERT_EQ(manager->GetNumCheckPoints(), 1);
    // The point is the first sample at 100 or more; the two metres after it share its index.
    EXPECT_EQ(IndexAt(98.0f), 255);
    EXPECT_EQ(IndexAt(100.0f + oval.Step()), 0);
    // Beyond the point the samples carry index 2 up to the end of the lap, although only one check
    // point is counted. An index in this mode is therefore not always below GetNumCheckPoints.
    EXPECT_EQ(IndexAt(106.0f), 2);
    EXPECT_EQ(IndexAt(oval.Length() - 4.0f), 2);
}

TEST_F(CheckPointTest, SectorModeSetsTwoBoundariesPerEntry) {
    Entries({{50.0f, 80.0f}, {200.0f, 260.0f}});
    Race();
    EXPECT_EQ(manager->GetCheckPointMode(), CQW_AIManager::eCP_Sector);
    // Entry k gives the boundaries 2k and 2k + 1, and a sample holds the last boundary passed. At
    // 230 m the second entry's start at 200 is behind and its end at 260 still ahead, so the index
    // is 2; at 300 m it is 3.
    ASSERT_EQ(manager->GetNumCheckPoints(), 4);
    EXPECT_EQ(IndexAt(40.0f), 255);
    EXPECT_EQ(IndexAt(60.0f), 0);
    EXPECT_EQ(IndexAt(100.0f), 1);
    EXPECT_EQ(IndexAt(230.0f), 2);
    EXPECT_EQ(IndexAt(300.0f), 3);
    EXPECT_NEAR(manager->GetCheckPointDistances()[2], manager->GetStartSample()->m_fDistance - 200.0f, oval.Step());
}

TEST_F(CheckPointTest, AnInactiveChallengeIsClearedAndHasNoCheckPoints) {
    Entries({{50.0f, 80.0f}});
    challenge.m_bChallenge = false;
    // Set so that the clearing can be seen to spare this flag, while m_bNoKO and the entries are
    // reset.
    challenge.m_bSpeedInKmh = true;
    challenge.m_bNoKO = true;
    Race();
    EXPECT_EQ(challenge.m_iNumCheckPoints, 0);
    EXPECT_FALSE(challenge.m_bNoKO);
    EXPECT_FALSE(challenge.m_bCheckPointChallenge);
    EXPECT_TRUE(challenge.m_bSpeedInKmh);
    EXPECT_EQ(manager->GetCheckPointMode(), CQW_AIManager::eCP_Default);
    EXPECT_EQ(manager->GetNumCheckPoints(), 0);
    // With no check points there is no next one either, and 255 says so.
    EXPECT_EQ(AI(0).m_ucNextCheckPoint, 255);
    EXPECT_EQ(AI(0).m_pChallenge, &challenge);
}

TEST_F(AIManagerTest, DistancesAndGapsEachStep) {
    OvalTrack oval;
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost);
        // The second argument is the total number of cars, so the second pass adds a third car
        // that does not count as a race car. With it present the gaps stay 0, while the distances
        // from the spline are still worked out.
        MakeCars(2, ghost ? 3 : 2);
        PutOval(oval);
        Stand(0, GVector3(oval.radius + 1.0f, 0.0f, 20.0f), GVector3::UNIT_Z);
        Stand(1, GVector3(oval.radius - 2.0f, 0.0f, 50.0f), GVector3::UNIT_Z);
        if (ghost) Stand(2, GVector3(oval.radius, 0.0f, 80.0f), GVector3::UNIT_Z);
        StartRace(GVector3(oval.radius, 0.0f, 0.0f));
        manager->PreCalculateForAI(0.0f);
        // Side is up x tangent: +x on the first straight.
        EXPECT_NEAR(AI(0).m_fDistFromSpline, 1.0f, 1e-3f);
        EXPECT_NEAR(AI(1).m_fDistFromSpline, -2.0f, 1e-3f);
        ASSERT_EQ(AI(0).m_iNumRaceCars, 2);
        if (ghost) {
            EXPECT_EQ(AI(0).m_pfGaps[1], 0.0f);
            EXPECT_EQ(AI(1).m_pfGaps[0], 0.0f);
        } else {
            // Car 0 is 30 m behind car 1: its lap distance is larger.
            EXPECT_NEAR(AI(0).m_pfGaps[1], 30.0f, oval.Step());
            EXPECT_NEAR(AI(1).m_pfGaps[0], -30.0f, oval.Step());
            EXPECT_EQ(AI(0).m_pfGaps[0], 0.0f);
        }
    }
}

TEST_F(AIManagerTest, InLockstepEveryRunStartsWithTheSameSeed) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    const uint64_t retraces = Host::RetraceCount();
    Host::SetRetraceCount(300);
    const int32_t first = CQW_AIManager().GetSeed();
    // The count is set back so that both managers are built at the same time. In lockstep the seed
    // is the low 32 bits of RuGetTime.
    Host::SetRetraceCount(300);
    EXPECT_EQ(CQW_AIManager().GetSeed(), first);
    EXPECT_EQ(first, static_cast<int32_t>(static_cast<uint32_t>(RuGetTime())));
    // The retrace count is global, so the value from before is put back for the tests that follow.
    Host::SetRetraceCount(retraces);
}

TEST_F(AIManagerTest, TheSeedIsTheStatusAndResetDrawsOnce) {
    MakeCars(1);
    int32_t seed = 12345;
    manager->SetStatusData(&seed, false);
    int32_t out = 0;
    manager->GetStatusData(&out);
    EXPECT_EQ(out, 12345);
    manager->Reset();
    int32_t expected = 12345;
    // QW_Rand advances the seed through its reference. One call here must match Reset, so a second
    // draw in Reset would change the seed and fail.
    QW_Rand(expected);
    EXPECT_EQ(manager->GetSeed(), expected);
}

}  // namespace
