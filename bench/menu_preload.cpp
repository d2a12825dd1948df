// The menu preloader over the sample disc: its lists read from "Data.mix" (the files
// they name from the disc folder), every file pulled into the RAM drive and given back,
// beside reading the same files' bytes with the engine's file API. "Ratio" prints
// preload / file API: what the list reading and the drive's bookkeeping add to the reads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/FileApi.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_RamDrive.h"
#include "IOLib/CQW_RamDriveFile.h"
#include "Main/FrontEnd/CQW_QuibPreloader.h"
#include "Platform/Host/Settings.h"
#include "bench/BenchTiming.h"

namespace {

struct SRig {
    SRig() {
        Host::MutableSettings().discDir = RR_DISC_DIR;
        NOX::CExtMemAllocatorBase::Init();
        ok = engine.InitFileSystem() == 1;
        CEnFile::SetRamDriveFactory(nullptr);
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixThenFile);
        drive = CQW_RamDrive::GetInstance();
        // The files one preload puts in the drive, read alike by the file API.
        CQW_QuibPreloader preloader;
        Preload(preloader);
        for (CQW_RamDriveFile* f = drive ? drive->GetFirstFile() : nullptr; f; f = f->GetNext())
            names.push_back(f->GetName());
        Unload(preloader);
    }
    ~SRig() {
        CEnFile::FreeStaticResources();
        engine.Terminate();
    }
    static void Preload(CQW_QuibPreloader& p) {
        p.PreloadMenuFiles(CQW_QuibPreloader::kMenuFilesList);
        p.PreloadMenuPages(CQW_QuibPreloader::kMenuPagesList);
        p.PreloadTextureLibs(CQW_QuibPreloader::kMenuTexturesList);
    }
    static void Unload(CQW_QuibPreloader& p) {
        p.UnloadMenuFiles();
        p.UnloadMenuPages();
        p.UnloadTextureLibs();
    }
    int PreloadAndUnload() {
        CQW_QuibPreloader preloader;
        Preload(preloader);
        const int files = preloader.GetFiles().GetCount() + preloader.GetPages().GetCount();
        Unload(preloader);
        return files;
    }
    int ReadWithFileApi() {
        int bytes = 0;
        for (const std::string& name : names) {
            NOX::GFile* file = NOX::fopen(name.c_str(), NOX::GFILEOPENMODE_READ);
            if (!file) continue;
            buffer.resize(static_cast<size_t>(NOX::fsize(file)));
            bytes += static_cast<int>(NOX::fread(buffer.data(), 1, static_cast<unsigned long>(buffer.size()), file));
            NOX::fclose(file);
        }
        return bytes;
    }

    NOX::CEngine engine;
    bool ok = false;
    CQW_RamDrive* drive = nullptr;
    std::vector<std::string> names;
    std::vector<char> buffer;
};

SRig& Rig() {
    static SRig rig;
    return rig;
}

void BM_PreloadBesideFileApi(benchmark::State& state) {
    SRig& rig = Rig();
    if (!rig.ok || !rig.drive || rig.names.empty()) {
        state.SkipWithError("the sample disc's lists preloaded nothing");
        return;
    }
    state.counters["files"] = static_cast<double>(rig.names.size());
    BenchTiming::SideBySide(
        state, "preload", [&] { return rig.PreloadAndUnload(); }, "file_api", [&] { return rig.ReadWithFileApi(); },
        "Ratio", 50);
}
BENCHMARK(BM_PreloadBesideFileApi)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
