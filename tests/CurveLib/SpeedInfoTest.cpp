// The AI speed files (".vel") and the speed extrema along the samples.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CurveLib/CQW_SpeedInfo.h"
#include "CurveLib/CQW_SpeedInfoWriter.h"
#include "tests/CurveLib/CurveTestSupport.h"
#include "tests/CurveLib/SampleNet.h"

namespace {

using CurveTest::SampleNet;
using CurveTest::TestRamDrive;
using NOX::GVector3;
typedef CQW_SpeedInfoWriter Writer;

// Counts the look-ups of each file name.
class CountingRamDrive : public TestRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        const bool found = TestRamDrive::FindFileData(name, data, size);
        if (found) ++s_found[name];
        return found;
    }
    static IRamDrive* Make() { return NOX_NEW CountingRamDrive(); }
    static inline std::map<std::string, int> s_found;
};

class SpeedInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        CountingRamDrive::s_found.clear();
        CEnFile::SetRamDriveFactory(&CountingRamDrive::Make);
        CEnFile::AllocStaticResources();
    }
    void TearDown() override {
        CEnFile::FreeStaticResources();
        CEnFile::SetRamDriveFactory(nullptr);
        TestRamDrive::s_files.clear();
        CountingRamDrive::s_found.clear();
    }

    // A closed loop of n samples with speed arrays for `cars` cars.
    static std::unique_ptr<SampleNet> Loop(int n, int cars) {
        auto net = std::make_unique<SampleNet>(n);
        net->Line(0, n - 1, GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 2.0f));
        net->Link(n - 1, 0);
        net->Apply();
        for (int i = 0; i < n; ++i) net->samples[i].AllocateSpeeds(cars);
        return net;
    }

    static void Put(const std::string& name, int32_t samples, const std::vector<Writer::SRecord>& records) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Writer::Build(samples, records, bytes));
        TestRamDrive::s_files.emplace_back(name, std::string(bytes.begin(), bytes.end()));
    }

    static Writer::SRecord Record(const std::string& name, std::vector<float> speeds) {
        Writer::SRecord r;
        r.name = name;
        r.speeds = std::move(speeds);
        Writer::SField unused;
        unused.type = 4;
        unused.size = 4;
        unused.data = {1, 2, 3, 4};
        r.extra.push_back(unused);
        return r;
    }

    static std::vector<float> SpeedsOf(const SampleNet& net, int car) {
        std::vector<float> out;
        for (int i = 0; i < net.Count(); ++i) out.push_back(net.samples[i].m_pfSpeeds[car]);
        return out;
    }
};

TEST_F(SpeedInfoTest, ANameDifferingOnlyInLetterCaseGivesTheCarItsSpeeds) {
    auto net = Loop(4, 3);
    Put("Tracks\\Oval\\AIData\\Oval.vel", 4,
        {Record("SPEEDSTER", {10, 11, 12, 13}), Record("other", {1, 2, 3, 4})});
    const char* cars[3] = {"Racer", "Speedster", "speedster"};
    CQW_SpeedInfo::LoadAIInfo(net->samples, 4, false, "Tracks\\Oval\\Oval.spl", cars, 3);
    EXPECT_EQ(SpeedsOf(*net, 0), std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(SpeedsOf(*net, 1), std::vector<float>({10, 11, 12, 13}));
    EXPECT_EQ(SpeedsOf(*net, 2), std::vector<float>({10, 11, 12, 13}));
}

TEST_F(SpeedInfoTest, VariantFilesReplaceTheBaseProfileAndAreReadOncePerName) {
    auto net = Loop(3, 3);
    Put("Tracks\\Oval\\AIData\\Oval.vel", 3, {Record("Twin", {5, 5, 5}), Record("Solo", {6, 6, 6})});
    Put("Tracks\\Oval\\AIData\\Oval_Twin.vel", 3, {Record("twin", {7, 8, 9})});
    const char* cars[3] = {"Twin", "Twin", "Solo"};
    CQW_SpeedInfo::LoadAIInfo(net->samples, 3, true, "Tracks\\Oval\\Oval.spl", cars, 3);
    EXPECT_EQ(SpeedsOf(*net, 0), std::vector<float>({7, 8, 9}));
    EXPECT_EQ(SpeedsOf(*net, 1), std::vector<float>({7, 8, 9}));
    EXPECT_EQ(SpeedsOf(*net, 2), std::vector<float>({6, 6, 6}));
    const int twice = CountingRamDrive::s_found["Tracks\\Oval\\AIData\\Oval_Twin.vel"];

    // One car of that name looks the file up as often as the two consecutive ones did.
    CountingRamDrive::s_found.clear();
    const char* one[1] = {"Twin"};
    CQW_SpeedInfo::LoadAIInfo(net->samples, 3, true, "Tracks\\Oval\\Oval.spl", one, 1);
    EXPECT_GT(twice, 0);
    EXPECT_EQ(CountingRamDrive::s_found["Tracks\\Oval\\AIData\\Oval_Twin.vel"], twice);
}

TEST_F(SpeedInfoTest, FilesThatDoNotFitChangeNothingOrStopAtTheFault) {
    auto net = Loop(3, 2);
    const char* cars[2] = {"A", "B"};
    // Another sample count: ignored whole.
    Put("Count.vel", 4, {Record("A", {1, 2, 3, 4})});
    CQW_SpeedInfo::LoadAIInfoFromFile(net->samples, 3, "Count.vel", cars, 2);
    EXPECT_EQ(SpeedsOf(*net, 0), std::vector<float>({0, 0, 0}));
    // A field whose flags break its type's rule ends the reading; earlier records stay.
    Writer::SRecord bad = Record("B", {4, 5, 6});
    bad.extra[0].scalar = false;  // type 4 must be a single value
    bad.extra[0].data.resize(12);
    Put("Fault.vel", 3, {Record("A", {1, 2, 3}), bad});
    CQW_SpeedInfo::LoadAIInfoFromFile(net->samples, 3, "Fault.vel", cars, 2);
    EXPECT_EQ(SpeedsOf(*net, 0), std::vector<float>({1, 2, 3}));
    EXPECT_EQ(SpeedsOf(*net, 1), std::vector<float>({0, 0, 0}));
    // A missing file changes nothing.
    CQW_SpeedInfo::LoadAIInfoFromFile(net->samples, 3, "None.vel", cars, 2);
    EXPECT_EQ(SpeedsOf(*net, 0), std::vector<float>({1, 2, 3}));
}

TEST_F(SpeedInfoTest, ANameOfTheLargestSizeWithoutTerminatorIsCutAndEnded) {
    auto net = Loop(2, 1);
    const std::string name(255, 'Q');
    std::vector<uint8_t> bytes = {1, 2, 2, 0, 0, 0, 0, 255, 1};
    bytes.insert(bytes.end(), name.begin(), name.end());  // no terminating zero
    for (uint8_t b : {1, 4, 0, 0, 0, 0x20, 0x41, 0, 0, 0x40, 0x41}) bytes.push_back(b);  // 10.0, 12.0
    TestRamDrive::s_files.emplace_back("Long.vel", std::string(bytes.begin(), bytes.end()));
    const std::string cut(255, 'q');
    const char* cars[1] = {cut.c_str()};
    CQW_SpeedInfo::LoadAIInfoFromFile(net->samples, 2, "Long.vel", cars, 1);
    EXPECT_EQ(SpeedsOf(*net, 0), std::vector<float>({10, 12}));
}

TEST_F(SpeedInfoTest, PathsStayInTheTrackFolderAndFit) {
    char path[CQW_SpeedInfo::kPathSize];
    ASSERT_TRUE(CQW_SpeedInfo::MakeSpeedPath("Tracks\\Oval\\Oval.spl", "_Car", path, sizeof path));
    EXPECT_STREQ(path, "Tracks\\Oval\\AIData\\Oval_Car.vel");
    EXPECT_FALSE(CQW_SpeedInfo::MakeSpeedPath(std::string(300, 'x').c_str(), "", path, sizeof path));
    // A car name that would climb out of the folder reads no variant.
    auto net = Loop(2, 1);
    Put("Tracks\\Evil.vel", 2, {Record("..\\..\\Evil", {3, 3})});
    const char* cars[1] = {"..\\..\\Evil"};
    CQW_SpeedInfo::LoadAIInfo(net->samples, 2, true, "Tracks\\Oval\\Oval.spl", cars, 1);
    EXPECT_EQ(SpeedsOf(*net, 0), std::vector<float>({0, 0}));
}

TEST_F(SpeedInfoTest, PeaksAndTroughsAroundTheLoop) {
    auto net = Loop(6, 1);
    const float speeds[6] = {20, 30, 20, 10, 20, 15};
    for (int i = 0; i < 6; ++i) net->samples[i].m_pfSpeeds[0] = speeds[i];
    int extrema = 0;
    CQW_SplineInfo* first = CQW_SpeedInfo::AnalyseSpline(net->samples, 6, 0, &extrema, 1.0f);
    CQW_SplineInfo* s = net->samples;
    EXPECT_EQ(first, &s[1]);
    EXPECT_EQ(extrema, 4);
    const int peaks[6] = {0, 1, 0, 0, 1, 0};
    const int troughs[6] = {0, 0, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ((s[i].m_iSpeedFlags & 2) != 0, peaks[i] == 1) << i;
        EXPECT_EQ((s[i].m_iSpeedFlags & 4) != 0, troughs[i] == 1) << i;
        if (peaks[i] || troughs[i]) {
            EXPECT_EQ(s[i].m_iStepsToNextExtremum, 0) << i;
            EXPECT_EQ(s[i].m_poPrevExtremum, nullptr) << i;
        }
    }
    EXPECT_EQ(s[0].m_poNextExtremum, &s[1]);
    EXPECT_EQ(s[0].m_iStepsToNextExtremum, 1);
    EXPECT_EQ(s[2].m_poNextExtremum, &s[3]);
    EXPECT_EQ(s[2].m_iStepsToNextExtremum, 1);
}

// The backward walk that tells each sample its next extremum ends back at the first extremum
// it met; when that one lies well before the first sample the walk takes almost two laps, and
// every sample between the last extremum and the first sample still learns its next one.
TEST_F(SpeedInfoTest, EverySampleLearnsTheExtremumAheadOfIt) {
    struct Case {
        const char* name;
        std::vector<float> speeds;
        std::vector<std::pair<int, int>> expected;  // (sample, steps to sample 1) checked by name
    };
    // 21 samples: a peak at sample 1, down to a trough at sample 11, then rising into sample 1.
    std::vector<float> descentAndClimb;
    for (int i = 0; i < 21; ++i) descentAndClimb.push_back(i == 0 ? 20.0f : i <= 11 ? 32.0f - 2.0f * i : i - 1.0f);
    const Case cases[] = {
        {"five samples", {20, 30, 10, 12, 15}, {{0, 1}, {4, 2}, {3, 3}}},
        {"last extremum at sample 1 seen backwards", descentAndClimb, {{0, 1}, {20, 2}, {19, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.speeds.size());
        auto net = Loop(n, 1);
        CQW_SplineInfo* s = net->samples;
        for (int i = 0; i < n; ++i) s[i].m_pfSpeeds[0] = c.speeds[static_cast<size_t>(i)];
        ASSERT_NE(CQW_SpeedInfo::AnalyseSpline(s, n, 0, nullptr, 1.0f), nullptr);
        for (const auto& e : c.expected) {
            EXPECT_EQ(s[e.first].m_poNextExtremum, &s[1]) << "sample " << e.first;
            EXPECT_EQ(s[e.first].m_iStepsToNextExtremum, e.second) << "sample " << e.first;
        }
        // Every sample: its next extremum is the first one ahead of it, so many steps away.
        auto extremum = [&](int i) { return (s[i].m_iSpeedFlags & 6) != 0; };
        for (int i = 0; i < n; ++i) {
            if (extremum(i)) {
                EXPECT_NE(s[i].m_poNextExtremum, nullptr) << "extremum " << i;
                continue;
            }
            int steps = 1;
            while (!extremum((i + steps) % n)) ++steps;
            EXPECT_EQ(s[i].m_poNextExtremum, &s[(i + steps) % n]) << "sample " << i;
            EXPECT_EQ(s[i].m_iStepsToNextExtremum, steps) << "sample " << i;
        }
    }
}

TEST_F(SpeedInfoTest, SpeedsWithoutExtremaEndAfterOneLap) {
    // All equal, as for a car no speed file names: nothing to link, every field cleared.
    auto net = Loop(5, 1);
    for (int i = 0; i < 5; ++i) {
        net->samples[i].m_pfSpeeds[0] = 42.0f;
        net->samples[i].m_iStepsToNextExtremum = 9;
        net->samples[i].m_poNextExtremum = &net->samples[0];
    }
    int extrema = -1;
    EXPECT_EQ(CQW_SpeedInfo::AnalyseSpline(net->samples, 5, 0, &extrema, 1.0f), nullptr);
    EXPECT_EQ(extrema, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(net->samples[i].m_iSpeedFlags, 0);
        EXPECT_EQ(net->samples[i].m_iStepsToNextExtremum, 0);
        EXPECT_EQ(net->samples[i].m_poNextExtremum, nullptr);
    }
    // A net that ends (no successor after the last sample) ends the walks too.
    SampleNet chain(4);
    chain.Line(0, 3, GVector3(0.0f, 0.0f, 0.0f), GVector3(1.0f, 0.0f, 0.0f));
    chain.Apply();
    for (int i = 0; i < 4; ++i) chain.samples[i].AllocateSpeeds(1)[0] = float(i % 2);
    EXPECT_NE(CQW_SpeedInfo::AnalyseSpline(chain.samples, 4, 0, nullptr, 1.0f), nullptr);
}

}  // namespace
