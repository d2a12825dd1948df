// Track sources of any bytes, read as the track generator reads them: a source that is
// accepted lays out a whole track (a sample count the drivers can number, guidance nodes
// in lap order from the start line, grid slots and objects on the road).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/trackgen/TrackLayout.h"
#include "tools/trackgen/TrackSource.h"

namespace {
void Require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TrackGen::STrackSource source;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!TrackGen::ParseTrackSource(text, "fuzz", source, error)) {
        Require(!error.empty());
        return 0;
    }
    const TrackGen::TrackLayout layout(source);
    Require(layout.SampleCount() >= 3 && layout.SampleCount() <= 32767);
    const auto& nodes = layout.NodeDistances();
    Require(!nodes.empty() && nodes[0] == 0.0);
    for (size_t k = 1; k < nodes.size(); ++k) Require(nodes[k] > nodes[k - 1] && nodes[k] < source.Lap());
    for (int i = 0; i < layout.SampleCount(); i += 97) {
        const int node = layout.NodeBefore(layout.SampleStep() * i);
        Require(node >= 0 && node < static_cast<int>(nodes.size()));
    }
    for (int k = 0; k < source.gridSlots; ++k) {
        NOX::GVector3 position, direction;
        layout.GridSlot(k, position, direction);
        Require(std::isfinite(position.x) && std::isfinite(position.z));
    }
    for (int c : layout.CheckPointNodes()) Require(c >= 0 && c < static_cast<int>(nodes.size()));
    return 0;
}
