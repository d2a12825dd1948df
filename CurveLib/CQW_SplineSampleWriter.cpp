/*
 * Builds a sample file in a single buffer sized up front: the header fields go in first, then each
 * record serialises itself at its fixed offset.
 */
#include "CurveLib/CQW_SplineSampleWriter.h"

#include <cstring>

#include "Platform/Host/ByteOrder.h"

std::vector<uint8_t> CQW_SplineSampleWriter::Build(int version, const std::vector<CQW_SaveSplineInfo>& records,
                                                   int32_t extra) {
    if (version < 2 || version > 4) return {};
    const size_t header = version == 4 ? 64 : 8;
    const size_t size = version == 2 ? CQW_SaveSplineInfo::kSizeV2 : CQW_SaveSplineInfo::kSize;
    // Zero filling covers the header bytes that are not set below. Two version 3 records give 8 +
    // 2 x 375 = 758 bytes, the second starting at 383.
    std::vector<uint8_t> out(header + size * records.size(), 0);
    std::memcpy(out.data(), "BUF", 3);
    out[3] = static_cast<uint8_t>(version);
    Host::StoreLE32(out.data() + 4, static_cast<uint32_t>(records.size()));
    if (version == 4) Host::StoreLE32(out.data() + 8, static_cast<uint32_t>(extra));
    for (size_t i = 0; i < records.size(); ++i) records[i].ToBytes(out.data() + header + i * size, static_cast<int>(size));
    return out;
}
