// Input scripts of any bytes: the reader never crashes; a script it takes has frames in
// order and only controllers that exist, and a script it refuses says where and keeps
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Host/InputScript.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host::InputScript script;
    std::string error;
    const char* text = data ? reinterpret_cast<const char*>(data) : "";
    if (!script.Parse(text, size, error)) {
        Require(script.Changes().empty());
        Require(error.compare(0, 5, "line ") == 0 || size > Host::InputScript::kMaxBytes);
        return 0;
    }
    Host::ControllerSet set = Host::DefaultControllers();
    uint64_t previous = 0;
    for (const Host::InputChange& c : script.Changes()) {
        Require(c.frame >= previous && c.frame <= Host::InputScript::kMaxFrame);
        Require(c.index < Host::kRemoteCount);
        previous = c.frame;
        Host::InputScript::Apply(c, set);
    }
    for (const Host::RemoteInput& r : set.remote) {
        Require(r.probe <= 0 && r.probe >= -3);
        for (float a : r.accel) Require(a >= -8.0f && a <= 8.0f);
        for (float s : r.stick) Require(s >= -1.0f && s <= 1.0f);
    }
    return 0;
}
