// The overlay message queue under a burst of every message kind each frame (its frame
// showing, merging and choosing), beside the frame of the head-up layout movie that
// holds its texts. Both are printed as shares of a 60 Hz frame (16.7 ms) and their
// ratio as a counter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageQueue.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "bench/BenchTiming.h"
#include "tools/vxfwrite/VxfWriter.h"
#include "tools/ztiwrite/ZtiWriter.h"

namespace {

// Times the message queue and the movie holding its texts separately, over one shared rig. An
// in-memory drive serves the movie and its text dictionary by name, the player loads the movie,
// and the view made by WithView passes placed objects on to its queue. Rig must exist before
// QueueFrame runs, because g_view is set only while the movie loads. QueueView never runs the
// queue's frame itself, so the player's frame doesn't include that work.
constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kMovie = "Menu\\X2_Career.vxf";
constexpr const char* kDictionary = "Menu\\Text\\X2_Career.zti";

const std::string& MovieBytes() {
    static const std::string bytes = [] {
        std::string source = "header rate=60 characters=4 stage=0,0,640,448\n"
                             "DefineEditText id=1 bounds=0,0,260,24 color=255,255,255,255 text=EMPTY_STRING2\n";
        const char* names[] = {"TXT_queue1", "TXT_queue2", "TXT_queue3", "TXT_nome_team", "TXT_bonus"};
        // Three texts fit on a line before the next begins: i = 2 goes to (300, 300) and i = 3 to
        // (100, 330).
        for (int i = 0; i < 5; ++i)
            source += "PlaceObject2 depth=" + std::to_string(i + 1) + " id=1 name=" + names[i] + " matrix=1,1,0,0," +
                      std::to_string(100 + 100 * (i % 3)) + "," + std::to_string(300 + 30 * (i / 3)) + "\n";
        source += "DoAction Stop\nShowFrame\n";
        std::string out, error;
        if (!Vxf::Writer::Write(source, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

const std::string& DictionaryBytes() {
    static const std::string bytes = [] {
        std::string source = "OVERPRINT_MESSAGES\n";
        // Writes rows numbered 0 to 14 under one section, giving the queue's messages a text to
        // look up.
        for (int row = 0; row < 15; ++row) source += "  MESSAGE " + std::to_string(row) + "\n";
        std::string out, error;
        if (!Zti::Write(source, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

class TwoFileRamDrive : public IRamDrive {
public:
    // Hands out pointers into the static strings, so nothing is copied and the data stays valid
    // after the call. For any other name it returns false and leaves both outputs untouched.
    bool FindFileData(const char* name, const void** data, int* size) override {
        const std::string* bytes = CEnFile::IsSameFileName(name, kMovie)        ? &MovieBytes()
                                   : CEnFile::IsSameFileName(name, kDictionary) ? &DictionaryBytes()
                                                                                : nullptr;
        if (!bytes) return false;
        *data = bytes->data();
        *size = static_cast<int>(bytes->size());
        return true;
    }
};
IRamDrive* MakeRamDrive() { return NOX_NEW TwoFileRamDrive(); }

// The layout's view holding the queue, as the career's head-up view does.
class QueueView : public CQW_ZView {
public:
    explicit QueueView(CQW_ZFlashFile* file) : CQW_ZView(file) {}
    // The queue finds its text fields by the name each object was placed with, so the names in
    // MovieBytes matter here.
    void RegisterObj(CQW_ZPlacedObj* obj) override { queue.RegisterObj(obj, obj->GetName()); }
    CQW_OverprintMessageQueue queue;
};
QueueView* g_view = nullptr;
// Keeps the new view in g_view as well as returning it, since the benchmarks need to reach the
// queue directly. A second load would replace the pointer.
CQW_ZView* WithView(CQW_ZFlashFile* file, const char*) { return g_view = NOX_NEW QueueView(file); }

struct Rig {
    NOX::CEngine engine;
    CQW_ZPlayer* player;
    // The drive factory is set before the static resources are allocated, and the view factory is
    // attached before Load, so that loading the movie creates the QueueView.
    Rig() {
        CEnFile::SetRamDriveFactory(&MakeRamDrive);
        CEnFile::AllocStaticResources();
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        player = new CQW_ZPlayer(&engine);
        player->AttachCBView(&WithView);
        if (!player->Load(kMovie)) std::abort();
        // One frame runs before the check, giving the movie's objects a chance to be placed and
        // registered. A queue still not enabled would make the timings meaningless, so the run
        // aborts.
        player->Frame(kDt);
        if (!g_view || !g_view->queue.IsEnabled()) std::abort();
        g_view->queue.SetDisplay(true);
    }
};
// Allocated once and never deleted, so the benchmarks share the engine, the player and the queue's
// state.
Rig& TheRig() {
    static Rig* rig = new Rig;
    return *rig;
}

// A burst: one event of every kind, then the queue's frame.
void QueueFrame() {
    CQW_OverprintMessageQueue& q = g_view->queue;
    q.SignalCleanLap();
    q.Signal1stPosition();
    q.SignalLapRecord();
    q.SignalIntimidation();
    q.SignalOvertake();
    q.SignalOvertakeAfterDrafting();
    q.SignalKnockout();
    q.SignalDrafting();
    q.Frame(kDt);
}

void BM_QueueUnderBurst(benchmark::State& state) {
    // Called for its side effect: it builds the rig that fills g_view.
    TheRig();
    for (auto _ : state) QueueFrame();
}
BENCHMARK(BM_QueueUnderBurst);

void BM_LayoutMovieFrame(benchmark::State& state) {
    Rig& rig = TheRig();
    for (auto _ : state) rig.player->Frame(kDt);
}
BENCHMARK(BM_LayoutMovieFrame);

void BM_QueueOverLayoutFrame(benchmark::State& state) {
    Rig& rig = TheRig();
    double queue = 0, movie = 0;
    for (auto _ : state) {
        // Both measurements use 2000 calls, and each iteration overwrites the last, so the
        // counters report the final one.
        queue = BenchTiming::Seconds([] { QueueFrame(); }, 2000);
        movie = BenchTiming::Seconds([&rig] { rig.player->Frame(kDt); }, 2000);
    }
    // Dividing by the frame's length turns seconds into a share: 0.0001 s against 1/60 s gives
    // 0.006, or 0.6 percent.
    state.counters["queue_share_of_frame"] = queue / kFrameSeconds;
    state.counters["movie_share_of_frame"] = movie / kFrameSeconds;
    state.counters["ratio"] = queue / movie;
}
BENCHMARK(BM_QueueOverLayoutFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
