// Lets go of every lasting holder of the allocator and the memory lock but the global
// one, in the order the end of the program does: the registries, the object-id holder,
// the live-object monitor's global handle. For tests that watch the last holder go.
#pragma once
#include "Core/CObjectId.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/Object.h"
#include "Core/TRegistry.h"

namespace CoreTest {

inline void ReleaseLastingHolders() {
    NOX::TRegistry<NOX::GArchive>::ReleaseInstance();
    NOX::TSingleton<NOX::CSerializationRegistry>::ReleaseInstance();
    NOX::CObjectId::m_safetyGMem.~GMem();
    NOX::g_defaultMemLeaksMonitor.~CMemLeaksMonitor();
}

}  // namespace CoreTest
