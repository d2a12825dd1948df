// Replay files of any bytes, read into a recorder checked against the oval race's set-up
// (four cars, four input channels) and into an empty one built from the file; whatever
// is accepted is played to its end and written out again, without reading or writing
// outside the recorder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Replay/CQW_Replay.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

constexpr int kCars = 4;
constexpr int kCarState = 2528;
unsigned char live[CQW_Replay::kMaxChannels][64];

CQW_Replay& RaceRecorder() {
    static CQW_Replay* replay = [] {
        CEnFile::AllocStaticResources();
        CQW_Replay* r = NOX_NEW CQW_Replay;
        for (int car = 0; car < kCars; ++car) {
            r->BackupAddItem(kCarState, nullptr);
            r->ReplayAddItem(4, live[car]);
        }
        r->BackupSetCommonData(CQW_StatusData::kSize, nullptr);
        return r;
    }();
    return *replay;
}

int Load(CQW_Replay& replay, const uint8_t* data, size_t size, bool create) {
    CEnFile file;
    Require(file.OpenFromBuffer(data, static_cast<int>(size)) == 1);
    return replay.Load(&file, create);
}

void PlayToTheEnd(CQW_Replay& replay) {
    for (int c = 0; c < replay.GetNbChannels(); ++c) {
        if (replay.GetRecordSize() <= static_cast<int>(sizeof live[c])) replay.ReplaySetBuffer(c, live[c]);
    }
    replay.ReplaySetStatus(RS_STOP);
    replay.ReplaySetStatus(RS_PLAY);
    const int frames = replay.GetNbFrames() < CQW_Replay::kSlots * 2 ? replay.GetNbFrames() : CQW_Replay::kSlots * 2;
    for (int frame = 0; frame < frames; ++frame) replay.ReplayUpdate();
    std::FILE* sink = std::fopen("/dev/null", "wb");
    if (sink) {
        replay.Save(sink);
        std::fclose(sink);
    }
}

// The record size field of a file, or -1: an empty recorder built from a file takes
// storage for each channel's records, so only small records are built here.
int32_t RecordSize(const uint8_t* data, size_t size) {
    if (size < 12) return -1;
    // The header's counts are signed on the file: negative ones name no record at all.
    const int64_t a = int32_t(Host::LoadBE32(data)), b = int32_t(Host::LoadBE32(data + 4)),
                  c = int32_t(Host::LoadBE32(data + 8));
    if (a < 0 || b < 0 || c < 0) return -1;
    const uint64_t h = 12 + uint64_t(a) + uint64_t(b) * uint64_t(c);
    if (h + 8 > size) return -1;
    return int32_t(Host::LoadBE32(data + h + 4));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CQW_Replay& race = RaceRecorder();
    if (Load(race, data, size, false)) {
        Require(race.GetNbChannels() == kCars && race.GetNbItems() == kCars);
        PlayToTheEnd(race);
    }
    const int32_t recordSize = RecordSize(data, size);
    if (recordSize >= 0 && recordSize <= 64) {
        CQW_Replay* built = NOX_NEW CQW_Replay;
        if (Load(*built, data, size, true)) {
            Require(built->GetNbItems() <= CQW_Backup::kMaxItems && built->GetNbChannels() <= CQW_Replay::kMaxChannels);
            PlayToTheEnd(*built);
        }
        NOX::NOX_SAFE_DELETE(built);
    }
    return 0;
}
