// The ghost header in a ghost block: big-endian, each variable part preceded by its
// count, so that a reader of another capacity still finds every later field.
#include <cstring>

#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "Main/Saves/CDUX_ReplayInfo.h"
#include "Main/Saves/RaceParamsRecord.h"

namespace {

constexpr unsigned int kPairSize = 8;

// A reader that also refuses a count whose items would pass the end of the block.
class BlockReader : public CQW_BEReader {
public:
    BlockReader(const unsigned char* block, unsigned int size) : CQW_BEReader(block, size), m_uiSize(size) {}

    // A count of items of itemSize bytes each, times copies of them, that fits in the
    // rest of the block; false otherwise.
    bool Count(uint32_t& count, unsigned int itemSize, unsigned int copies = 1) {
        Field(count);
        const unsigned long long bytes = static_cast<unsigned long long>(count) * itemSize * copies;
        return Ok() && bytes <= m_uiSize - Offset();
    }

private:
    unsigned int m_uiSize;
};

unsigned int Min(uint32_t a, unsigned int b) { return a < b ? a : b; }

}  // namespace

int CDUX_ReplayInfo::SaveToBuffer(unsigned char* block, unsigned int size) const {
    if (!block || size < kBaseSize) return 0;
    CQW_BEWriter out(block, kBaseSize);
    out.Field(m_iVersion);
    out.Field(m_iTrackId);
    out.Field(m_iCarModel);
    out.Field(m_bWet);
    out.Zeros(3);  // reserved
    out.Field(static_cast<uint32_t>(kNameUnits));
    // One UTF-16 unit in the upper half of each 32-bit unit.
    for (QWchar unit : m_wszDriverName) out.Field(static_cast<uint32_t>(static_cast<uint16_t>(unit)) << 16);
    out.Field(m_iDriverLevel);
    out.Field(m_iDriverXP);
    out.Field(m_fBestLap);
    out.Field(static_cast<uint32_t>(kNSplits));
    for (float split : m_afSplits) out.Field(split);
    unsigned char params[RaceParamsRecord::kSize];
    RaceParamsRecord::Write(params, m_oGameParams);
    out.Bytes(params, sizeof params);
    out.Field(static_cast<int32_t>(static_cast<int8_t>(m_uiVehicleFlags)));
    out.Field(m_iPaintwork);
    out.Field(m_iColor);
    for (int32_t word : m_aiWords) out.Field(word);
    out.Field(m_auiBytes[0]);
    out.Field(m_auiBytes[1]);
    out.Zeros(2);  // reserved
    out.Field(static_cast<uint32_t>(kTextSize));
    for (const char* text : m_aszTexts) out.Bytes(text, kTextSize);
    out.Field(static_cast<uint32_t>(kNPairs));
    for (const SQW_DamageInfo& pair : m_aoPairs) {
        out.Field(pair.m_fDamage);
        out.Field(pair.m_iState);
    }
    out.Field(m_uiReplayLength);
    if (size != kBaseSize + static_cast<unsigned long long>(m_uiReplayLength)) return 0;
    if (m_uiReplayLength) std::memcpy(block + kBaseSize, m_pReplayData, m_uiReplayLength);
    return 1;
}

int CDUX_ReplayInfo::SetData(const unsigned char* block, unsigned int size) {
    Reset();
    if (!block) return 0;
    BlockReader in(block, size);
    int32_t version = 0;
    in.Field(version);
    if (!in.Ok() || version != kVersion) {
        Reset();
        return 0;
    }
    in.Field(m_iTrackId);
    in.Field(m_iCarModel);
    in.Field(m_bWet);
    in.Skip(3);

    uint32_t count = 0;
    if (!in.Count(count, 4)) return Reset(), 0;
    const unsigned int units = Min(count, kNameUnits);
    for (unsigned int i = 0; i < units; ++i) {
        uint32_t unit = 0;
        in.Field(unit);
        m_wszDriverName[i] = static_cast<QWchar>(unit >> 16);
    }
    // The last unit copied ends the name; a count of 0 leaves it empty.
    if (units) m_wszDriverName[units - 1] = 0;
    in.Skip(4 * (count - units));

    in.Field(m_iDriverLevel);
    in.Field(m_iDriverXP);
    in.Field(m_fBestLap);
    if (!in.Count(count, 4)) return Reset(), 0;
    const unsigned int splits = Min(count, kNSplits);
    for (unsigned int i = 0; i < splits; ++i) in.Field(m_afSplits[i]);
    in.Skip(4 * (count - splits));

    unsigned char params[RaceParamsRecord::kSize] = {};
    in.Bytes(params, sizeof params);
    RaceParamsRecord::Read(params, m_oGameParams);
    int32_t flags = 0;
    in.Field(flags);
    m_uiVehicleFlags = static_cast<uint8_t>(flags);
    in.Field(m_iPaintwork);
    in.Field(m_iColor);
    for (int32_t& word : m_aiWords) in.Field(word);
    in.Field(m_auiBytes[0]);
    in.Field(m_auiBytes[1]);
    in.Skip(2);

    if (!in.Count(count, 1, kNTexts)) return Reset(), 0;
    const unsigned int textBytes = Min(count, kTextSize);
    for (char* text : m_aszTexts) {
        in.Bytes(text, textBytes);
        if (textBytes) text[textBytes - 1] = 0;
        in.Skip(count - textBytes);
    }

    if (!in.Count(count, kPairSize)) return Reset(), 0;
    const unsigned int pairs = Min(count, kNPairs);
    for (unsigned int i = 0; i < pairs; ++i) {
        in.Field(m_aoPairs[i].m_fDamage);
        in.Field(m_aoPairs[i].m_iState);
    }
    in.Skip(kPairSize * (count - pairs));

    uint32_t length = 0;
    in.Field(length);
    // The replay part must be exactly one ghost's data, and say so.
    if (!in.Ok() || size - in.Offset() != kReplaySize || length != kReplaySize || !AllocReplay(length)) {
        Reset();
        return 0;
    }
    std::memcpy(m_pReplayData, block + in.Offset(), length);
    return 1;
}
