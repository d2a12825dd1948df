// The settings block (docs/formats/saved-data.md), big-endian.
#include "Main/Saves/CDUX_SaveSetting.h"

#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Platform/Host/ByteOrder.h"

namespace {

// Tail offsets, from the end of the records.
constexpr unsigned int kLanguage = 0;
// Bytes 1 to 3 of the tail, between the one-byte language and this offset, belong to no field.
constexpr unsigned int kXOffset = 4;
constexpr unsigned int kYOffset = 6;
constexpr unsigned int kSettingsTip = 8;
constexpr unsigned int kSettingsTips = 9;

}  // namespace

// The size follows the live record count, and the virtual TailSize adds the 13 bytes of version 2.
// With 10 records, version 1 takes 4 + 320 = 324 bytes and version 2 takes 337.
int CDUX_SaveSetting001::GetBufferSize() {
    return static_cast<int>(SizeFor(static_cast<unsigned int>(m_oModel.GetRPGSystem()->GetTrackRecords()->GetNOfRecords())));
}

// The caller must supply GetBufferSize() bytes, since no length is passed in and none is checked.
int CDUX_SaveSetting001::CopyToBuffer(void* buffer) {
    TakeSnapshot();
    const CQW_RPG_DUX_TrackRecords& table = *m_oModel.GetRPGSystem()->GetTrackRecords();
    const int n = table.GetNOfRecords();
    unsigned char* at = static_cast<unsigned char*>(buffer);
    Host::StoreBE32(at, static_cast<uint32_t>(n));
    at += kHeaderSize;
    for (int i = 0; i < n; ++i, at += kRecordSize) table.GetRecord(i)->SaveOnBuffer000(at);
    WriteTail(at);
    return 1;
}

// No length comes with the buffer, so the size is derived from the count the block itself
// declares. The size test in ReadFromBytes then passes by construction, and the buffer must really
// hold that many bytes.
int CDUX_SaveSetting001::ReadFromBuffer(void* buffer) {
    if (!buffer) return 0;
    const uint32_t n = Host::LoadBE32(buffer);
    // A count beyond the table is refused before any size is made of it.
    if (n > static_cast<uint32_t>(CQW_RPG_DUX_TrackRecords::kCapacity)) return 0;
    return ReadFromBytes(buffer, SizeFor(n));
}

// The first test makes sure the count can be read at all. In the second, the count is compared
// with the table before SizeFor multiplies it, so a huge count cannot wrap round to a matching
// size. For example, two records in version 2 need exactly 4 + 64 + 13 = 81 bytes.
int CDUX_SaveSetting001::ReadFromBytes(const void* buffer, unsigned int size) {
    if (!buffer || size < kHeaderSize + TailSize()) return 0;
    CQW_RPG_System& career = *m_oModel.GetRPGSystem();
    CQW_RPG_DUX_TrackRecords& table = *career.GetTrackRecords();
    const uint32_t n = Host::LoadBE32(buffer);
    // The records are read into the ones the table holds: a block of more is refused,
    // as is one whose size is not its count's.
    if (n > static_cast<uint32_t>(table.GetNOfRecords()) || size != SizeFor(n)) return 0;
    // Every refusal lies above this point, so a refused block leaves the live records and options
    // untouched.
    TakeSnapshot();
    const unsigned char* at = static_cast<const unsigned char*>(buffer) + kHeaderSize;
    for (uint32_t i = 0; i < n; ++i, at += kRecordSize) table.GetRecord(static_cast<int>(i))->LoadFromBuffer000(at);
    table.Truncate(static_cast<int>(n));
    // Each track's reference lap is the lap of its first record.
    CQW_RPG_DUX_Tracks& tracks = *career.GetTracks();
    for (int j = 0; j < tracks.GetNOfTracks(); ++j) {
        // The search stops at the first match, so the order of the records decides which lap
        // counts. A track without a record keeps the reference lap it had.
        for (int i = 0; i < table.GetNOfRecords(); ++i) {
            if (table.GetRecord(i)->iTrackId != j) continue;
            tracks.GetTrack(j)->fTrackRecord = table.GetRecord(i)->fLapTime;
            break;
        }
    }
    ReadTail(at);
    return 1;
}

// The order and widths of these writes must match the offsets ReadTail uses: language at 0, three
// bytes skipped, offsets at 4 and 6, flags from 8.
void CDUX_SaveSetting002::WriteTail(unsigned char* tail) {
    const CDUXSettings::SGameOptionsCfg& options = m_oModel.GetSettings()->GetGameOptions();
    CQW_BEWriter out(tail, kTailSize);
    out.Field(options.iLanguage);
    out.Skip(kXOffset - kLanguage - 1);  // reserved, not written
    out.Field(options.iXScreenOffset);
    out.Field(options.iYScreenOffset);
    out.Field(m_oModel.GetSettingsTipFlag());
    out.Bytes(m_oModel.GetSettingsTipFlags(), CDUX_GameModel::kNSettingsTips);
}

// The casts to signed types bring negative values back: offset bytes FF F6 load as 65526 and
// become -10.
void CDUX_SaveSetting002::ReadTail(const unsigned char* tail) {
    CDUXSettings::SGameOptionsCfg& options = *m_oModel.GetSettings()->GetGameOptionsCfg();
    options.iLanguage = static_cast<int8_t>(tail[kLanguage]);
    options.iXScreenOffset = static_cast<int16_t>(Host::LoadBE16(tail + kXOffset));
    options.iYScreenOffset = static_cast<int16_t>(Host::LoadBE16(tail + kYOffset));
    m_oModel.GetSettingsTipFlag() = tail[kSettingsTip];
    for (int i = 0; i < CDUX_GameModel::kNSettingsTips; ++i) m_oModel.GetSettingsTipFlags()[i] = tail[kSettingsTips + i];
}
