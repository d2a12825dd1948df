#include "Engine/Base/IXmlReader.h"

#include <atomic>

namespace NOX {

namespace {

// Set while the program starts (the layer's static manager installs it), read later.
std::atomic<IXmlReader*> g_pXmlReader{nullptr};

}  // namespace

IXmlReader* GetXmlReader() { return g_pXmlReader.load(std::memory_order_acquire); }

IXmlReader* SetXmlReader(IXmlReader* reader) { return g_pXmlReader.exchange(reader, std::memory_order_acq_rel); }

}  // namespace NOX
