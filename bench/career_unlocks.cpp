// The car choice screen's question: IsCarUnlocked of each of 40 cars in a career of 200
// Season races (50 a season, ten a championship, every car in five of them), all 200 won
// and every championship open, beside a bare scan of the same lists that looks only at
// the race list's cars and, for the Veteran car, the won list (what the rules read,
// without the lookups that find the latest unlocked season and championship). "Ratio"
// prints IsCarUnlocked / bare scan.
#include <benchmark/benchmark.h>

#include <string>

#include "Main/Career/CQW_RPG_System.h"
#include "XMLLib/CQW_XmlMng.h"
#include "bench/BenchTiming.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

constexpr int kCars = 40;
constexpr int kRaces = 200;

std::string Doc(const std::string& root, const std::string& body) {
    return "<?xml version=\"1.0\"?><" + root + ">" + body + "</" + root + ">";
}

struct SRig {
    SRig() {
        const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        TestSupport::RamDriveFiles::Scope drive;
        std::string cars, races;
        for (int c = 0; c < kCars; ++c) cars += "<C" + std::to_string(c) + "/>";
        const char* const seasons[4] = {"Rookie", "Amateur", "Professional", "Veteran"};
        const char* const championships[5] = {"Suv", "Pick Up", "Racing Suv", "Racing Pick Up", "Racing"};
        for (int r = 0; r < kRaces; ++r) {
            races += "<R" + std::to_string(r) + " DynastyMode=\"Season\"><Season>" + seasons[r / 50] +
                     "</Season><Championship>" + championships[r % 50 / 10] + "</Championship><CarModel>C" +
                     std::to_string(r % kCars) + "</CarModel></R" + std::to_string(r) + ">";
        }
        drive.Put("DATA\\Cars.xml", Doc("Cars", cars));
        drive.Put("DATA\\Races.xml", Doc("Races", races));
        drive.Put("DATA\\GeneralRPGPars.xml", Doc("P", "<RPG_ALL_UNLOCKED>yes</RPG_ALL_UNLOCKED>"));
        career.InitRPG_Step1();
        career.InitRPG_Step2(nullptr);
        career.Reset();
        for (int r = 0; r < kRaces; ++r) career.GetPlayerDriver()->AddWonRace(r);
        CQW_XmlMng::s_oMe.SetOptions(options);
    }
    // Unlocked cars by the career's rule.
    int Unlocked() const {
        int n = 0;
        for (int c = 0; c < kCars; ++c) n += career.IsCarUnlocked(c);
        return n;
    }
    // The bare scan: a car is in some Season race, the Veteran car has every Veteran race
    // won.
    int Bare() {
        CQW_RPG_DynastyMode& d = *career.GetDynastyMode();
        const CQW_RPG_Driver& player = *career.GetPlayerDriver();
        int n = 0;
        for (int c = 0; c < kCars; ++c) {
            bool found = false;
            if (c == CQW_RPG_System::kVeteranCar) {
                found = true;
                for (int i = 0; i < d.GetNOfCareerRaces() && found; ++i) {
                    const CQW_RPG_Race& r = *d.GetCareerRace(i);
                    if (r.GetSeason() == 3) found = player.HasWonRace(r.GetId());
                }
            } else {
                for (int i = 0; i < d.GetNOfCareerRaces() && !found; ++i) found = d.GetCareerRace(i)->GetRaceCarId() == c;
            }
            n += found;
        }
        return n;
    }

    CQW_RPG_System career;
};

SRig& Rig() {
    static SRig rig;
    return rig;
}

void BM_IsCarUnlocked(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.Unlocked());
}
BENCHMARK(BM_IsCarUnlocked)->Unit(benchmark::kMicrosecond);

void BM_BareScan(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.Bare());
}
BENCHMARK(BM_BareScan)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    SRig& rig = Rig();
    if (rig.Unlocked() != kCars || rig.Bare() != kCars) state.SkipWithError("not every car is unlocked");
    BenchTiming::SideBySide(
        state, "is_car_unlocked", [&] { return rig.Unlocked(); }, "bare_scan", [&] { return rig.Bare(); },
        "is_car_unlocked_vs_bare");
}
BENCHMARK(BM_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
