/*
 * Serialises speed records into one byte buffer: a six-byte header (record count, fields per
 * record, little-endian sample count), then the fields of each record in turn. A field is its
 * type, size and scalar flag, followed by its data. The header has room for one field count, so
 * the first record sets it and a record that differs makes the build fail with an empty buffer.
 */
#include "CurveLib/CQW_SpeedInfoWriter.h"

#include "Platform/Host/ByteOrder.h"

bool CQW_SpeedInfoWriter::Build(int32_t samples, const std::vector<SRecord>& records, std::vector<uint8_t>& out) {
    out.clear();
    if (records.size() > 255) return false;
    auto fieldsOf = [](const SRecord& r) { return 1 + (r.speeds.empty() ? 0 : 1) + r.extra.size(); };
    const size_t fields = records.empty() ? 0 : fieldsOf(records[0]);
    if (fields > 255) return false;
    out.push_back(static_cast<uint8_t>(records.size()));
    out.push_back(static_cast<uint8_t>(fields));
    uint8_t count[4];
    Host::StoreLE32(count, static_cast<uint32_t>(samples));
    out.insert(out.end(), count, count + 4);
    for (const SRecord& r : records) {
        if (fieldsOf(r) != fields || r.name.size() >= 255) {
            out.clear();
            return false;
        }
        out.push_back(0);
        // The size includes the terminator, so a 254-byte name gives 255, the largest value one
        // byte holds.
        out.push_back(static_cast<uint8_t>(r.name.size() + 1));
        out.push_back(1);
        out.insert(out.end(), r.name.begin(), r.name.end());
        out.push_back(0);
        if (!r.speeds.empty()) {
            out.push_back(1);
            out.push_back(4);
            out.push_back(0);
            for (float v : r.speeds) {
                uint8_t b[4];
                Host::StoreLEFloat(b, v);
                out.insert(out.end(), b, b + 4);
            }
        }
        for (const SField& f : r.extra) {
            out.push_back(f.type);
            out.push_back(f.size);
            out.push_back(f.scalar ? 1 : 0);
            out.insert(out.end(), f.data.begin(), f.data.end());
        }
    }
    return true;
}
