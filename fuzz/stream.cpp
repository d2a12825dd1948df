// Disc streams: any bytes as a stream file, opened, played looping for 300 audio frames
// (the end of the file is reached and sought back for the next pass), stopped and
// destroyed. A stream either refuses the file or plays inside its rings.
#include <cstddef>
#include <cstdint>

#include "Engine/Sound/CWIISoundStream.h"
#include "fuzz/AudioDeviceHarness.h"
#include "tests/Support/AsyncMemoryFileSystem.h"

namespace {

TestSupport::AsyncMemoryFileSystem& StreamFiles() {
    static TestSupport::AsyncMemoryFileSystem* files = [] {
        FuzzAudio::Files();  // the device, first
        return new TestSupport::AsyncMemoryFileSystem;
    }();
    return *files;
}

// Both voices inside their rings.
bool Inside(const NOX::CWIISoundStream* s) {
    const u64 ring = 2ull * NOX::CWIISoundStream::kRingBytes;
    for (int side = 0; side < 2; ++side) {
        const AXVPB* v = side ? s->GetRightVoice() : s->GetLeftVoice();
        const u64 start = side ? s->GetRightStart() : s->GetLeftStart();
        if (v && (v->pb.addr.currentAddress - start >= ring || v->pb.addr.endAddress - start >= ring ||
                  v->pb.addr.loopAddress - start >= ring)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    TestSupport::AsyncMemoryFileSystem& files = StreamFiles();
    files.Put("Music\\fuzz.str", data, size);
    NOX::CWIISoundStream* stream = static_cast<NOX::CWIISoundStream*>(NOX::CWIISoundStream::Create());
    if (stream->InitializeFromFile("Music\\fuzz.str")) {
        stream->SetLoop(true);
        if (stream->Play()) {
            // 60 game frames of five audio frames each.
            for (int frame = 0; frame < 60; ++frame) {
                files.Update();
                NOX::g_pWIIAudioDevice->Update();
                if (!Inside(stream)) __builtin_trap();
                AIHost::StepFrames(5);
            }
        } else if (stream->GetLeftVoice() || stream->GetRightVoice()) {
            __builtin_trap();
        }
        stream->Stop();
        if (stream->HasBuffers() || stream->GetLeftVoice()) __builtin_trap();
    }
    NOX::Release(stream);
    return 0;
}
