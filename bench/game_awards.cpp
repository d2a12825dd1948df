// The game model's AwardsUpdate after a race where 40 of the 200 conditional awards are
// met (every fifth one, spread over the table), beside one pass of IsConditionAchieved over
// the 200. The update scans again from the first award after each grant, since a reward
// can bring an earlier award within reach: "Ratio" prints AwardsUpdate / one pass.
#include <benchmark/benchmark.h>

#include <string>

#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Model/CDUX_GameModel.h"
#include "XMLLib/CQW_XmlMng.h"
#include "bench/BenchTiming.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

constexpr int kAwards = 200;
constexpr int kMet = 40;

std::string Doc(const std::string& root, const std::string& body) {
    return "<?xml version=\"1.0\"?><" + root + ">" + body + "</" + root + ">";
}

struct SRig {
    SRig() {
        const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        TestSupport::RamDriveFiles::Scope drive;
        std::string awards, thresholds;
        for (int i = 0; i < 41; ++i) thresholds += "<L>" + std::to_string(100 * i) + "</L>";
        // Met: level 1 reached; not met: 30 races won. Every reward a skill point, which
        // changes no condition.
        for (int a = 0; a < kAwards; ++a) {
            const std::string condition =
                a % 5 == 4 ? "<C Type=\"Level\">1</C>" : "<C Type=\"Victories\">30</C>";
            awards += "<A" + std::to_string(a) + ">" + condition + "<R Type=\"SkillPoint\">1</R></A" +
                      std::to_string(a) + ">";
        }
        drive.Put("DATA\\LevelTresholds.xml", Doc("L", thresholds));
        drive.Put("DATA\\Awards.xml", Doc("Awards", awards));
        CQW_RPG_System& career = *model.GetRPGSystem();
        career.InitRPG_Step1();
        career.InitRPG_Step2(nullptr);
        career.Reset();
        CQW_XmlMng::s_oMe.SetOptions(options);
    }
    // A new race: every award pending again, then the update.
    int Update() {
        CQW_RPG_SpecialEvents& awards = *model.GetRPGSystem()->GetSpecialEvents();
        for (int i = 0; i < awards.GetNOfItems(); ++i) awards.GetItem(i)->bPending = true;
        model.SetAwardsUpdated(false);
        model.AwardsUpdate();
        return model.GetNOfPendingAwards(CQW_RPG_Award::eSkillPoint, 0);
    }
    // One pass of the conditions.
    int Pass() {
        CQW_RPG_System& career = *model.GetRPGSystem();
        const CQW_RPG_SpecialEvents& awards = *career.GetSpecialEvents();
        int met = 0;
        for (int i = 0; i < awards.GetNOfItems(); ++i) {
            met += awards.GetItem(i)->IsConditionAchieved(career.GetPlayerDriver(), career.GetDynastyMode());
        }
        return met;
    }

    CDUX_GameModel model;
};

SRig& Rig() {
    static SRig rig;
    return rig;
}

void BM_AwardsUpdate(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.Update());
}
BENCHMARK(BM_AwardsUpdate)->Unit(benchmark::kMicrosecond);

void BM_OnePassOfConditions(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.Pass());
}
BENCHMARK(BM_OnePassOfConditions)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    SRig& rig = Rig();
    if (rig.Update() != kMet || rig.Pass() != kMet) state.SkipWithError("not 40 awards met");
    BenchTiming::SideBySide(
        state, "awards_update", [&] { return rig.Update(); }, "one_pass", [&] { return rig.Pass(); },
        "awards_update_vs_one_pass");
}
BENCHMARK(BM_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
