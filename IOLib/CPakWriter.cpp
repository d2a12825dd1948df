/*
 * Collects named files in memory and builds them into one archive image: a header, one record per
 * file, then the contents. The records hold sizes but no offsets, so the contents must follow in
 * the same order as the records.
 */
#include "IOLib/CPakWriter.h"

#include <cstdio>
#include <limits>

#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"

namespace {

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    Host::StoreBE32(b, v);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

uint32_t CPakWriter::EntryLength(size_t nameLength) {
    // Counts the name's closing zero and rounds up to a multiple of 4: 26 becomes 28, while 28
    // stays.
    const uint64_t raw = uint64_t(kEntryFixedSize) + nameLength + 1;
    return uint32_t((raw + 3) & ~uint64_t(3));
}

bool CPakWriter::AddFile(const std::string& name, const std::vector<uint8_t>& data) {
    if (name.empty() || name.find('\0') != std::string::npos || name.size() >= kChunkSize) return false;
    if (data.size() > size_t(std::numeric_limits<int32_t>::max())) return false;
    // Compares names with the game layer's own function, so two names it treats as the same can't
    // both be added.
    for (const SEntry& e : m_entries) {
        if (CEnFile::IsSameFileName(e.name.c_str(), name.c_str())) return false;
    }
    m_entries.push_back({name, data});
    return true;
}

uint64_t CPakWriter::GetDirectorySize() const {
    uint64_t size = kHeaderSize;
    for (const SEntry& e : m_entries) size += EntryLength(e.name.size());
    return size;
}

// An empty result means refusal: the directory exceeds one chunk or the total exceeds a signed
// 32-bit size. An archive without files still has its header, so it is not empty.
std::vector<uint8_t> CPakWriter::Build() const {
    const uint64_t directorySize = GetDirectorySize();
    if (directorySize > kChunkSize) return {};
    uint64_t total = directorySize;
    for (const SEntry& e : m_entries) total += e.data.size();
    if (total > uint64_t(std::numeric_limits<int32_t>::max())) return {};

    std::vector<uint8_t> out;
    out.reserve(size_t(total));
    PutBE32(out, 0);  // not read by the game
    PutBE32(out, uint32_t(m_entries.size()));
    for (const SEntry& e : m_entries) {
        const uint32_t length = EntryLength(e.name.size());
        const size_t start = out.size();
        PutBE32(out, length);
        PutBE32(out, 0);  // not read
        PutBE32(out, uint32_t(e.data.size()));
        PutBE32(out, 0);  // not read
        PutBE32(out, 0);  // not read
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.resize(start + length, 0);  // the name's zero and the padding
    }
    for (const SEntry& e : m_entries) out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

bool CPakWriter::WriteTo(const std::string& path) const {
    const std::vector<uint8_t> bytes = Build();
    // Checked before opening, so a refused build leaves an existing file at the path untouched.
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it runs even after a short write, and its own
    // failure counts as well.
    return std::fclose(f) == 0 && ok;
}
