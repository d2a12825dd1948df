// Menu texts: the player world's Render of a movie of 40 placed semistatic texts of 30
// characters each, laid out once and unchanged (each character one textured quad drawn
// from its block's records), beside drawing as many 4-vertex textured quads directly
// through the render device. Both are timed in one run and their ratio printed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Core/CWIIFileSystem.h"
#include "Core/GMatrix2D.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/RenderStates.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "IOLib/CEnFile.h"
#include "Platform/DVD/DVD.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "bench/BenchTiming.h"
#include "tests/Support/TempDir.h"
#include "tools/texwrite/TextureArchiveWriter.h"
#include "tools/vxfwrite/VxfWriter.h"
#include "tools/ztiwrite/ZtiWriter.h"

namespace {

constexpr int kTexts = 40;
// Must equal the length of the line WriteMovie puts in the dictionary: 10 + 1 + 10 + 1 + 8 = 30.
// DrawQuads and the "quads" counter rely on it, with 40 * 30 = 1200 quads a pass.
constexpr int kCharacters = 30;

// The bench font: codes 32 to 126 in cells of 8 x 10 on a 1024 x 16 page.
void WriteFont(const TestSupport::TempDir& dir) {
    std::vector<TexWrite::Page> pages(1);
    pages[0].name = "Bench";
    pages[0].width = 1024;
    pages[0].height = 16;
    // Four bytes a texel, all 255, so every cell is solid opaque white: 1024 * 16 * 4 = 65536
    // bytes.
    pages[0].rgba.assign(1024 * 16 * 4, 255);
    TexWrite::TextureArchiveFiles files;
    std::string error, met;
    if (!TexWrite::BuildTextureArchive(pages, files, error)) std::abort();
    // Each metrics line is the code, then left, top, right and bottom in texels. 'A' (65) gives
    // "65 264 0 272 10"; the last code, 126, ends at 760, inside the 1024-wide page.
    for (int c = 32; c <= 126; ++c)
        met += std::to_string(c) + " " + std::to_string((c - 32) * 8) + " 0 " + std::to_string((c - 32) * 8 + 8) +
               " 10\r\n";
    dir.WriteFile("Menu/Font/Bench.bin", files.image);
    dir.WriteFile("Menu/Font/Bench.ptr", files.pointers);
    dir.WriteFile("Menu/Font/Bench.res", files.resources);
    dir.WriteFile("Menu/Font/Bench.met", met);
}

// The edit text holds the key LINE, and the dictionary written below gives the characters for it,
// so a change to either key must be made in both.
void WriteMovie(const TestSupport::TempDir& dir) {
    std::string source = "header rate=30 characters=4\n"
                         "DefineEditText id=1 bounds=0,0,600,10 font=Bench height=10 color=255,255,255,255 text=LINE\n";
    // Every text is the same character id at its own depth, 11 units below the one before, so
    // texts 10 high never overlap.
    for (int i = 1; i <= kTexts; ++i)
        source += "PlaceObject2 depth=" + std::to_string(i) + " id=1 matrix=1,1,0,0,10," + std::to_string(i * 11) + "\n";
    source += "DoAction Stop\nShowFrame\nShowFrame\n";
    std::string bytes, error;
    if (!Vxf::Writer::Write(source, &bytes, &error)) std::abort();
    dir.WriteFile("Menu/bench.vxf", bytes);
    // 30 characters, the spaces drawn as quads too.
    std::string dictionary;
    if (!Zti::Write("LINE\n  ABCDEFGHIJ ABCDEFGHIJ ABCDEFGH\n", &dictionary, &error)) std::abort();
    dir.WriteFile("Menu/Text/bench.zti", dictionary);
}

struct Bench {
    TestSupport::TempDir dir;
    NOX::CWIIFileSystem files;
    NOX::CEngine engine;
    NOX::CRenderDevice* device = nullptr;
    CQW_ZPlayer* player = nullptr;
    CQW_ZFont* font = nullptr;
    // Strip order: left top, left bottom, right top, right bottom. The first three and the last
    // three corners make the two triangles of one 8 x 10 cell; uvs must follow the same order.
    NOX::GVector2 corners[4] = {{0, 0}, {0, 10}, {8, 0}, {8, 10}};
    NOX::GVector2 uvs[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    NOX::GColor colors[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    // The order matters: the files are written and the disc directory set before the file system
    // and DVD start, and the classes are registered before the player loads the movie. A failed
    // step aborts, so no timing is taken from a half-built setup.
    Bench() {
        WriteFont(dir);
        WriteMovie(dir);
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().window = false;
        Host::MutableSettings().dumpFrames.clear();
        Host::MutableSettings().discDir = dir.Path();
        NOX::SEngineParams params;
        params.uiSwapInterval = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        if (engine.Initialize(&params) != 1 || engine.InitRenderDevice(&params) != 1) std::abort();
        device = engine.GetRenderDevice();
        files.Initialize();
        DVDInit();
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
        NOX::RegisterPlatformClasses();
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        player = new CQW_ZPlayer(&engine);
        CQW_ZFlashFile* movie = player->GetFile(player->Load("Menu\\bench.vxf"));
        if (!movie) std::abort();
        // One step at the movie's own rate of 30, run before the font and its glyph are looked up.
        player->Frame(1.0f / 30.0f);
        font = player->GetFontMng().GetFont("Bench");
        if (!font || !font->GetGlyph('A')) std::abort();
        // Replaces the whole-page coordinates with those of one glyph, so the direct quads sample
        // a single cell as a drawn character does.
        for (int k = 0; k < 4; ++k) uvs[k] = font->GetGlyph('A')->uv[k];
        RenderTexts();  // the first draw lays the blocks out
    }
    // Draws without calling the player's Frame, so the movie does not advance and only drawing is
    // timed.
    void RenderTexts() {
        const float t = 0.0f, dt = 1.0f / 60.0f;
        player->GetDrawingWorld()->Render(device, t, dt);
    }
    // The same number of quads, one draw each, with the page and a transform per text.
    void DrawQuads() {
        const NOX::GMatrix world(NOX::GMatrix::IdentityFlag);
        device->SetTransform(NOX::eTRANSFORM_WORLD, world);
        for (int i = 0; i < kTexts; ++i) {
            // Set again for each text though the matrix is unchanged, to charge the direct path
            // one transform per text. All the quads therefore land on the same 8 x 10 spot.
            device->SetTransform(NOX::eTRANSFORM_WORLD, world);
            for (int c = 0; c < kCharacters; ++c) {
                // The page is set for every character, not once per text, so its cost is part of
                // each direct quad.
                device->SetRenderState(NOX::eRSM_TEXTURE,
                                       NOX::RenderStateValue(reinterpret_cast<uintptr_t>(font->GetPage(0))));
                device->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, corners, uvs, colors, 4, 2,
                                               NOX::GColor(255, 255, 255, 255), NOX::eTEXTUREFILTER_POINT,
                                               NOX::eTEXTUREFILTER_POINT, NOX::eTEXTUREFILTER_POINT,
                                               NOX::eTEXTUREADDRESS_CLAMP, NOX::eTEXTUREADDRESS_CLAMP);
            }
        }
    }
};

Bench& B() {
    // Built at the first call and never deleted, so the engine, device and temporary directory
    // object outlive all the benchmarks and no teardown runs at exit.
    static Bench* b = new Bench;
    return *b;
}

void BM_RenderFortySemistaticTexts(benchmark::State& state) {
    // Builds the setup before the loop, so that loading and first layout stay out of the measured
    // time.
    B();
    for (auto _ : state) B().RenderTexts();
    state.counters["quads"] = kTexts * kCharacters;
}
BENCHMARK(BM_RenderFortySemistaticTexts)->Unit(benchmark::kMicrosecond);

void BM_DrawTwelveHundredQuads(benchmark::State& state) {
    B();
    for (auto _ : state) B().DrawQuads();
}
BENCHMARK(BM_DrawTwelveHundredQuads)->Unit(benchmark::kMicrosecond);

// The texts' Render over the direct quads, each timed over the same cycles.
void BM_TextsOverDirectQuads(benchmark::State& state) {
    B();
    double texts = 0, quads = 0;
    for (auto _ : state) {
        // Cleared on each iteration, so the printed ratio comes from the last iteration's 20
        // rounds alone. Taking the two in turn within a round spreads a change in machine speed
        // over both sums.
        texts = quads = 0;
        for (int i = 0; i < 20; ++i) {
            texts += BenchTiming::Seconds([] { B().RenderTexts(); }, 1);
            quads += BenchTiming::Seconds([] { B().DrawQuads(); }, 1);
        }
    }
    // Above 1 the texts cost more than the direct quads; 30 ms against 20 ms would print 1.5.
    state.counters["ratio"] = texts / quads;
}
BENCHMARK(BM_TextsOverDirectQuads)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
