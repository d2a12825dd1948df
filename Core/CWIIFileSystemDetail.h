// What the parts of the console file system share: the disc's request priority, the
// drive's 32-byte transfer unit, and the host stream of a slot.
#pragma once
#include <cstdio>

#include "Core/CWIIFileSystem.h"

namespace NOX {
namespace wiifs {

const s32 kDiscPriority = 2;
// The window start of a window that holds nothing (its load failed).
const u32 kNoWindow = 0xFFFFFFFFu;

inline u64 RoundUp32(u64 n) { return (n + 31) & ~u64(31); }

inline std::FILE* HostFile(const CWIIFileSystem::GFileEx* slot) { return static_cast<std::FILE*>(slot->m_pHostFile); }

}  // namespace wiifs
}  // namespace NOX
