// What the save-file tests share: the sample career's game model with a ghost manager and
// a slot manager over it, a best ghost of the test car, and the file image's regions.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/CDUX_SaveGame.h"
#include "Main/Saves/CDUX_SaveSetting.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Saves/SaveChecksum.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Saves/GhostRig.h"
#include "tests/Main/Saves/SavesRig.h"

namespace SavesTest {

// 14/03/2009, a Saturday, 07:05:09.
inline NOX::SCalendarTime SaveTime() {
    NOX::SCalendarTime t;
    t.uiDay = 14;
    t.iMonth = 3;
    t.uiYear = 2009;
    t.iWeekDay = 6;
    t.uiSecond = 9;
    t.uiMinute = 5;
    t.uiHour = 7;
    t.uiSubSecond = 321;
    return t;
}

// A file image and where its regions start, for an image whose ghost blocks are all
// 54712 bytes (as the manager writes them).
struct Image {
    Bytes bytes;
    uint32_t settings = 0;  // the settings block's size
    uint32_t career = 0;    // each career block's size
    uint32_t slots = 0;
    uint32_t ghosts = 0;

    size_t SlotCount() const { return 4 + settings; }
    size_t SlotHeader(uint32_t i) const { return SlotCount() + 4 + SlotHeader::kSlotSize * i; }
    size_t CareerBlock(uint32_t i) const { return SlotHeader(slots) + career * i; }
    size_t GhostCount() const { return CareerBlock(slots); }
    size_t GhostHeader(uint32_t k) const { return GhostCount() + 4 + SlotHeader::kGhostSize * k; }
    size_t GhostBlock(uint32_t k) const {
        return GhostHeader(ghosts) + size_t{CDUX_WIISaveSlotManager::kGhostDataSize} * k;
    }
    size_t Checksum() const { return bytes.size() - 4; }
    // Writes the checksum of everything before it again, after an edit.
    void Seal() { Host::StoreBE32(&bytes[Checksum()], SaveChecksum(bytes.data(), Checksum())); }
    void Set32(size_t at, uint32_t v) { Host::StoreBE32(&bytes[at], v); }
};

// A slot or ghost of an image built by hand: its header and block.
struct Part {
    Bytes header;
    Bytes block;
};

// The image of a settings block of that version, slots and ghosts, with its checksum.
inline Bytes Assemble(uint32_t version, const Bytes& settings, const std::vector<Part>& slots,
                      const std::vector<Part>& ghosts) {
    Bytes out;
    auto put32 = [&out](uint32_t v) {
        out.resize(out.size() + 4);
        Host::StoreBE32(&out[out.size() - 4], v);
    };
    auto put = [&out](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    put32(version);
    put(settings);
    for (const std::vector<Part>* list : {&slots, &ghosts}) {
        put32(static_cast<uint32_t>(list->size()));
        for (const Part& p : *list) put(p.header);
        for (const Part& p : *list) put(p.block);
    }
    put32(SaveChecksum(out.data(), out.size()));
    return out;
}

// The sample career's model, its ghosts, and a slot manager over them.
class SlotRig : public SampleModel {
protected:
    SlotRig() : ghosts(&Career()), slots(model, &ghosts) {}

    // The image of a manager that holds one.
    static Image Written(CDUX_WIISaveSlotManager& m) {
        Image image;
        image.bytes.assign(m.GetFileVersion(), 0xAB);
        EXPECT_EQ(m.CopyToBuffer(image.bytes.data()), 1);
        image.settings = m.GetSettingsSize();
        image.slots = m.GetNOfSlots();
        image.ghosts = m.GetNOfGhosts();
        image.career = m.GetNOfSlots() ? SlotHeader::GetDataSize(m.GetSlotHeader(0)) : 0;
        return image;
    }
    // The best ghost of the test car (best lap 83.456) with a full replay.
    void MakeBestGhost() {
        ghosts.SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
        unsigned int size = 0;
        auto* replay = static_cast<unsigned char*>(ghosts.GetBestGhost()->GetReplayData(&size));
        for (unsigned int i = 0; i < size; ++i) replay[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    // The choice of the screens.
    void Choose(int32_t kind, int32_t index) {
        slots.SetListKind(kind);
        slots.SetCurrentIndex(index);
    }
    Bytes CareerBlock() {
        CDUX_SaveGame002 block(model);
        return Write(block, 0);
    }
    // A slot or ghost of the manager as it holds it.
    Part SlotOf(uint32_t i) const {
        const unsigned char* h = slots.GetSlotHeader(i);
        return {Bytes(h, h + SlotHeader::kSlotSize),
                Bytes(slots.GetSlotBlock(i), slots.GetSlotBlock(i) + SlotHeader::GetDataSize(h))};
    }
    Part GhostOf(uint32_t k) const {
        const unsigned char* h = slots.GetGhostHeader(k);
        return {Bytes(h, h + SlotHeader::kGhostSize),
                Bytes(slots.GetGhostBlock(k), slots.GetGhostBlock(k) + SlotHeader::GetDataSize(h))};
    }
    Bytes SettingsBlock() {
        CDUX_SaveSetting002 block(model);
        return Write(block, 0);
    }

    GhostCar car;
    CDUX_GhostManager ghosts;
    CDUX_WIISaveSlotManager slots;
};

}  // namespace SavesTest
