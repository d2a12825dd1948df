// Graphics library files (".lib") of any bytes: a library that loads has a name, and
// each of its textures is found again by its id (the first of that id), maps its unit
// square to finite page coordinates and gives its reference back; one that does not load
// is empty and nameless. Nothing is left behind either way (the archive memories of
// resources, which no file here provides, are destroyed at once without an engine).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzRamDrive.h"
#include "QuibPlayer/Textures/CQW_ZTexture.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("GfxPak\\f.lib", data, size);
    CQW_ZTextureLib library;
    const bool loaded = library.LoadLibrary("f.lib");
    Require(loaded == (library.GetName()[0] != '\0'));
    if (!loaded) Require(library.GetTextureCount() == 0 && library.GetResourceCount() == 0);
    for (u8 i = 0; i < library.GetTextureCount(); ++i) {
        CQW_ZTexture* texture = library.GetTexture(i);
        Require(texture != nullptr);
        CQW_ZTexture* first = library.LoadTexture(texture->GetId());
        Require(first != nullptr && first->GetId() == texture->GetId() && first <= texture);
        Require(library.UnloadTexture(first));
        Require(first->GetReferences() == 0);
        for (float s : {0.0f, 1.0f}) {
            const NOX::GVector2 uv = texture->GetMappingCoords(NOX::GVector2(s, 1.0f - s));
            Require(std::isfinite(uv.x) && std::isfinite(uv.y));
        }
    }
    Require(library.GetTexture(library.GetTextureCount()) == nullptr);
    library.Destroy();
    Require(library.GetName()[0] == '\0' && library.GetTextureCount() == 0);
    return 0;
}
