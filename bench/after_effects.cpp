// The race world's full-screen after-effects at 640 x 480, each frame beside the bare
// frame in one run: the bare frame is a present of the picture (display copy with clear)
// after the picture is written back; an effect's frame adds the effect's frame copy and
// its draw as the race world runs them (water mirror: the upper half and the ramp; heat:
// the whole picture through the jittered 20 x 3 grid; nitro: the previous frame through
// the mask, then the copy for the next frame; motion blur: the half-size frame at 128,
// then the box-filtered copy). "Ratio" prints each effect's frame time over the bare one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchDevice.h"
#include "bench/BenchTiming.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "GameLib/World/AfxFrame.h"
#include "GameLib/World/AfxHeat.h"
#include "GameLib/World/AfxMotionBlur.h"
#include "GameLib/World/AfxNitro.h"
#include "GameLib/World/AfxWaterMirror.h"
#include "Platform/GX/GX.h"
#include "Platform/TPL/TPLWriter.h"
#include "Platform/GX/GXTexEncode.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

using namespace NOX;

struct Effects {
    std::unique_ptr<CRenderDevice> device;
    CCamera* camera = nullptr;
    AfxWaterMirror* mirror = nullptr;
    AfxHeat* heat = nullptr;
    AfxNitro* nitro = nullptr;
    AfxMotionBlur* blur = nullptr;
    std::vector<u32> picture;  // ARGB, the scene each frame starts from
    u32 frame = 1000;

    Effects() {
        device = BenchDevice::Start(24);
        RegisterPlatformClasses();
        camera = CCamera::Create();
        camera->SetViewport(SViewport{0, 0, 640, 480});
        camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
        device->SetViewport(camera->GetViewport());
        // A radial mask on a memory disc for the nitro trail.
        TestSupport::MemoryFileSystem disc;
        std::vector<u8> rgba(64 * 64 * 4, 255);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) rgba[4 * (y * 64 + x) + 3] = static_cast<u8>(((x - 32) * (x - 32) + (y - 32) * (y - 32)) / 8);
        TPLWriter::Image image;
        image.width = image.height = 64;
        image.format = GX_TF_RGBA8;
        image.texels.resize(GXGetTexBufferSize(64, 64, GX_TF_RGBA8, GX_FALSE, 0));
        GXTexEncode::EncodeLevel(rgba.data(), 64, 64, GX_TF_RGBA8, image.texels.data());
        std::vector<u8> file;
        TPLWriter::Write({image}, &file);
        disc.Put(AfxNitro::kMaskFileName, file.data(), file.size());

        mirror = static_cast<AfxWaterMirror*>(AfxWaterMirror::Create());
        ITexture2d* texture = AfxFrame::MakeTexture(640, 480);
        mirror->SetTexture(texture);
        Release(texture);
        heat = static_cast<AfxHeat*>(AfxHeat::Create());
        heat->Init(20, 3, 640, 480);
        nitro = static_cast<AfxNitro*>(AfxNitro::Create());
        nitro->Init(camera->GetViewport());
        blur = static_cast<AfxMotionBlur*>(AfxMotionBlur::Create());
        texture = AfxFrame::MakeTexture(320, 240);
        blur->SetTexture(texture);
        Release(texture);
        blur->SetIntensity(AfxMotionBlur::kIntensity);
        // Sky above, ground below; alpha where the ground is wet; depth far.
        picture.resize(640 * 480);
        for (u32 y = 0; y < 480; ++y)
            for (u32 x = 0; x < 640; ++x)
                picture[y * 640 + x] = (y < 240 ? 0xFF3C6EC8u : 0xFF5AA03Cu) ^ ((x * 3 + y) & 0x1F);
    }

    // The scene written back into the frame buffer, as the passes would leave it.
    void Scene() {
        for (u16 y = 0; y < 480; ++y)
            for (u16 x = 0; x < 640; ++x) {
                GXPokeARGB(x, y, picture[y * 640u + x]);
                GXPokeZ(x, y, 0xFFFFFF);
            }
    }
    int Present() {
        const ePresentParam noWait = ePRESENT_NOWAIT;
        device->Present(noWait);
        device->SetViewport(camera->GetViewport());
        return 1;
    }
    void Next() { device->SetFrameTime(++frame, 0.0f, 1.0f / 60.0f); }

    int Bare() {
        Next();
        Scene();
        return Present();
    }
    int Mirror() {
        Next();
        Scene();
        mirror->GetFrameBuffer(camera);
        mirror->Render(device.get(), camera, 0);
        return Present();
    }
    int Heat() {
        Next();
        Scene();
        AfxFrame::Copy(heat->GetTexture(), 0, 0, 640, 480, false);
        float t = 0.0f, dt = 1.0f / 60.0f;
        heat->Update(t, dt);
        heat->Render(device.get(), camera, 0);
        return Present();
    }
    int Nitro() {
        Next();
        Scene();
        nitro->SetOn(true);
        nitro->Render(device.get(), camera, 0);
        AfxFrame::Copy(AfxNitro::GetTexture(0), 0, 0, 640, 480, false);
        return Present();
    }
    int Blur() {
        Next();
        Scene();
        blur->Render(device.get(), camera, 0);
        AfxFrame::CopyHalf(blur->GetTexture(), 0, 0, 640, 480, 320, 240);
        blur->SetLastCopyFrame(frame);
        return Present();
    }
};

Effects& E() {
    static Effects effects;
    return effects;
}

void BM_BareFrame(benchmark::State& state) {
    BenchTiming::Frames(state, [] { E().Bare(); });
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    Effects& e = E();
    const struct {
        const char* name;
        int (Effects::*frame)();
    } effects[] = {{"mirror", &Effects::Mirror}, {"heat", &Effects::Heat}, {"nitro", &Effects::Nitro},
                   {"blur", &Effects::Blur}};
    for (auto _ : state) {
        for (const auto& effect : effects) {
            const double with = BenchTiming::Seconds([&] { (e.*effect.frame)(); }, 20);
            const double bare = BenchTiming::Seconds([&] { e.Bare(); }, 20);
            state.counters[std::string(effect.name) + "_ms"] = with * 1000.0;
            state.counters[std::string(effect.name) + "_vs_bare"] = with / bare;
            std::printf("%-6s frame %.2f ms, bare frame %.2f ms: %.2f x\n", effect.name, with * 1000.0, bare * 1000.0,
                        with / bare);
        }
    }
}
BENCHMARK(BM_Ratio)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
