// The time attack's scoreboard over a full table of 2500 track records (ten tracks,
// forty cars, both weathers): UpdateBoxDx for the first track, dry, all cars (the walk,
// the five kept and sorted, the box's ten texts) beside one pass over the same records
// that only compares each with the choice. "Ratio" prints box / pass.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOBoxDx.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVVsClockScoreboard.h"
#include "XMLLib/CQW_XmlMng.h"
#include "bench/BenchTiming.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

// What the view reaches of the application: the game model.
class BenchApp : public IQW_App {
public:
    // Publishes itself as the application, so it must be constructed before a view that looks for
    // the model through s_poApp.
    explicit BenchApp(CDUX_GameModel* model) : m_poModel(model) { s_poApp = this; }
    int Init() override { return 0; }
    int Run() override { return 0; }
    void Release() override {}
    void Redraw() override {}
    void Pause() override {}
    void Resume() override {}
    void ReleaseMouse() override {}
    bool QuitRequest(int) override { return true; }
    void SetEnableLoadingCB() override {}
    void SetDisableLoadingCB() override {}
    void LoadingCallback() override {}
    bool ErrorCallback(const char*) override { return false; }
    // The null returns here and below mean that code run by this benchmark can count on the game
    // model alone.
    CFSMMachine* GetStateMachine() override { return nullptr; }
    CDUX_GameModel* GetGameModel() override { return m_poModel; }
    CQW_ZPlayer* GetQuibPlayer() override { return nullptr; }
    CDUX_GhostManager* GetGhostManager() override { return nullptr; }

private:
    // Borrowed from the rig, which has to keep the model alive as long as this object.
    CDUX_GameModel* m_poModel;
};

constexpr int kTracks = 10;

// Writes one element per track, with the index in both tag and name row: t = 3 gives Track3 with
// row 3. Model path and record time are the same for all ten.
std::string TracksXml() {
    std::string xml = "<?xml version=\"1.0\"?><Tracks>";
    for (int t = 0; t < kTracks; ++t) {
        const std::string tag = "Track" + std::to_string(t);
        xml += "<" + tag + "><Model>Data\\Tracks\\Oval\\Oval.dat</Model><NameKey>TRACKS</NameKey><NameRow>" +
               std::to_string(t) + "</NameRow><TrackRecord>1:05:50</TrackRecord></" + tag + ">";
    }
    return xml + "</Tracks>";
}

// The order of the members matters: the model is declared before the application that takes its
// address, and so is also destroyed after it.
struct SRig {
    SRig() : app(&model) {
        // The XML options are shared by the whole program, so the old value is kept and put back
        // once the career has read its tracks.
        const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        {
            // The drive lasts for this block only; the track file has to be put there before the
            // career's first step.
            TestSupport::RamDriveFiles::Scope drive;
            drive.Put("DATA\\Tracks.xml", TracksXml());
            CQW_RPG_System& career = *model.GetRPGSystem();
            career.InitRPG_Step1();
            career.InitRPG_Step2(nullptr);
            career.Reset();
        }
        CQW_XmlMng::s_oMe.SetOptions(options);
        CQW_RPG_System& career = *model.GetRPGSystem();
        career.SetAllTracksAvailable(true);
        CQW_RPG_DUX_TrackRecords& records = *career.GetTrackRecords();
        // Starts from an empty table, so that the loop's records alone fill it to capacity.
        records.Clear();
        // The fixed seed gives the same lap times on each run, which keeps results comparable.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> lap(60.0f, 120.0f);
        for (int i = 0; i < CQW_RPG_DUX_TrackRecords::kCapacity; ++i) {
            CQW_RPG_TrackRecord r;
            // The index is split so that 400 records in a row cover each track and car once, and
            // the weather changes after each 400. Record 1234 gets track 4, car 123 % 40 = 3 and,
            // as 1234 / 400 = 3 is odd, wet. Over 2500 records each track has 130 dry laps, far
            // more than the five shown.
            r.iTrackId = i % kTracks;
            r.iCarId = (i / kTracks) % 40;
            r.bWet = (i / 400) % 2 != 0;
            r.fLapTime = lap(rng);
            records.Add(r);
        }
        // Ordered once here, after the last record is added and outside the timings.
        records.OrderPerTime();
        view = new CDUX_ZVVsClockScoreboard(nullptr, nullptr);
        track = view->GetTrackData(0) ? view->GetTrackData(0)->iTrackId : -1;
        // The box must really be filled, or the comparison measures nothing.
        view->UpdateBoxDx();
        // The fifth row is the last of the five, so text in it shows that the box was filled to
        // its end.
        const CDUX_ZOTextEntry* fifth = view->GetBestTimeBox(0)->GetRow(4)->GetText(1);
        if (track < 0 || records.GetNOfRecords() != CQW_RPG_DUX_TrackRecords::kCapacity || !fifth ||
            !fifth->GetText(static_cast<const CQW_ZTextMng*>(nullptr)) ||
            !fifth->GetText(static_cast<const CQW_ZTextMng*>(nullptr))[0])
            std::abort();
    }
    // The view goes first, while the application and the model it was built on still exist.
    ~SRig() { delete view; }
    // The result only gives the caller a value to hold on to; the work measured is the update.
    int Box() {
        view->UpdateBoxDx();
        return view->IsAllCars() ? 1 : 0;
    }
    int Pass() {
        const CQW_RPG_DUX_TrackRecords& records = *model.GetRPGSystem()->GetTrackRecords();
        int n = 0;
        for (int i = 0; i < records.GetNOfRecords(); ++i) {
            const CQW_RPG_TrackRecord* r = records.GetRecord(i);
            // Adds one for each dry record of the chosen track, with no sorting and no text: 130
            // for a track id from 0 to 9.
            n += r->iTrackId == track && !r->bWet;
        }
        return n;
    }

    CDUX_GameModel model;
    BenchApp app;
    CDUX_ZVVsClockScoreboard* view = nullptr;
    // Stays negative when the view has no first track, which the constructor treats as a failure.
    int track = -1;
};

SRig& Rig() {
    static SRig rig;
    return rig;
}

void BM_UpdateBoxDx(benchmark::State& state) {
    // The first call builds the rig, so it has to come before the timed loop.
    SRig& rig = Rig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.Box());
}
BENCHMARK(BM_UpdateBoxDx)->Unit(benchmark::kMicrosecond);

void BM_ComparingPass(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) benchmark::DoNotOptimize(rig.Pass());
}
BENCHMARK(BM_ComparingPass)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    SRig& rig = Rig();
    BenchTiming::SideBySide(
        state, "box", [&] { return rig.Box(); }, "pass", [&] { return rig.Pass(); }, "box_over_pass");
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
