/*
 * Collects entries in memory and lays them out as one archive: a 16-byte header, the stored bytes
 * of the entries, then the directory. AddFile checks the name and packs the data at once, so Build
 * only copies and leaves the entries unchanged. Build adds up the sizes first because the header
 * holds the offset of the directory.
 */
#include "IOLib/CMixWriter.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "IOLib/CAbsMixerLib.h"
#include "IOLib/CLzwPacker.h"
#include "IOLib/CMixNameKey.h"
#include "Platform/Host/ByteOrder.h"

namespace {

constexpr size_t kHeaderSize = 16;

void PutBE32(std::vector<uint8_t>& out, int32_t v) {
    uint8_t b[4];
    Host::StoreBE32(b, uint32_t(v));
    out.insert(out.end(), b, b + 4);
}

}  // namespace

bool CMixWriter::AddFile(const std::string& name, const std::vector<uint8_t>& data, EPacking packing) {
    std::string stored = name;
    for (char& c : stored)
        if (c == '/') c = '\\';
    // The extra 1 keeps room for the terminating zero that Build stores with the name.
    if (stored.empty() || stored[0] == '\\' || stored.find(':') != std::string::npos ||
        stored.size() + 1 > size_t(CAbsMixerLib::kNameSize) || stored.find('\0') != std::string::npos)
        return false;
    if (data.size() > size_t(std::numeric_limits<int32_t>::max())) return false;

    SEntry e;
    e.name = stored;
    e.size = int32_t(data.size());
    e.packed = false;
    if (packing != kPlain) {
        std::vector<uint8_t> packed = CLzwPacker::Pack(data.data(), data.size());
        // A tie stays plain. Empty data packs to 3 bytes (two 9-bit codes), so kIfSmaller stores
        // it plain and kPacked does not.
        if (packing == kPacked || packed.size() < data.size()) {
            e.stored = std::move(packed);
            e.packed = true;
        }
    }
    if (!e.packed) e.stored = data;
    m_entries.push_back(std::move(e));
    return true;
}

std::vector<uint8_t> CMixWriter::Build() const {
    uint64_t dataEnd = kHeaderSize;
    uint64_t directorySize = 0;
    for (const SEntry& e : m_entries) {
        dataEnd += e.stored.size();
        // A 5-character name makes a record of 4 + 6 + 12 + 1 + 8 = 31 bytes. This sum must match
        // what the directory loop below writes.
        directorySize += 4 + e.name.size() + 1 + 4 * 3 + 1 + 4 * 2;
    }
    if (dataEnd + directorySize > uint64_t(std::numeric_limits<int32_t>::max())) return {};

    std::vector<uint8_t> out;
    out.reserve(size_t(dataEnd + directorySize));
    PutBE32(out, 0);
    PutBE32(out, int32_t(m_entries.size()));
    PutBE32(out, int32_t(dataEnd));
    PutBE32(out, 0);

    std::vector<int32_t> offsets;
    for (const SEntry& e : m_entries) {
        offsets.push_back(int32_t(out.size()));
        out.insert(out.end(), e.stored.begin(), e.stored.end());
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const SEntry& e = m_entries[i];
        char field[CAbsMixerLib::kNameSize] = {};
        std::memcpy(field, e.name.data(), e.name.size());
        CMixNameKey::Apply(field);
        int32_t length = int32_t(e.name.size() + 1);  // with its terminating zero
        PutBE32(out, length);
        out.insert(out.end(), field, field + length);
        PutBE32(out, offsets[i]);
        PutBE32(out, int32_t(e.stored.size()));
        PutBE32(out, e.size);
        out.push_back(e.packed ? 1 : 0);
        PutBE32(out, 0);
        PutBE32(out, 0);
    }
    return out;
}

bool CMixWriter::WriteTo(const std::string& path) const {
    std::vector<uint8_t> bytes = Build();
    // Even an archive without entries has its header, so no bytes means that Build refused.
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts as a failed write.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}
