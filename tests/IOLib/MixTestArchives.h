// Archives for the ".mix" tests, written by the project's writer and opened over memory.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "IOLib/CMixWriter.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/CQW_BufferWrapper.h"
#include "Platform/Host/ByteOrder.h"

namespace MixTest {

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    CMixWriter::EPacking packing;
};

inline std::vector<uint8_t> Build(const std::vector<Entry>& entries) {
    CMixWriter writer;
    for (const Entry& e : entries) writer.AddFile(e.name, e.data, e.packing);
    return writer.Build();
}

// An archive over bytes the caller keeps alive; not cached.
inline CMixerRTLib* OpenRaw(const std::vector<uint8_t>& bytes, const char* name = "Memory.mix") {
    return CMixerRTLib::Open(name, NOX_NEW CQW_BufferWrapper(bytes.data(), int(bytes.size())));
}

struct CloseLib {
    void operator()(CMixerRTLib* lib) const { CMixerRTLib::Close(lib); }
};
using LibPtr = std::unique_ptr<CMixerRTLib, CloseLib>;

inline LibPtr OpenInMemory(const std::vector<uint8_t>& bytes, const char* name = "Memory.mix") {
    return LibPtr(OpenRaw(bytes, name));
}

// Offset of the first directory record.
inline size_t DirectoryOffset(const std::vector<uint8_t>& archive) { return Host::LoadBE32(archive.data() + 8); }

}  // namespace MixTest
