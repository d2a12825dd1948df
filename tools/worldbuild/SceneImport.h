// Reading an interchange scene (glTF 2.0 or OBJ, through Assimp) and its PNG textures
// into a scene description, checking everything the engine's world cannot hold. See
// docs/formats/worlds.md, "Worlds built from interchange scenes", for what is mapped and
// what is refused.
#pragma once
#include <string>

#include "tools/worldbuild/SceneDescription.h"

namespace WorldBuild {

// Reads the scene at path; false with a one-line reason (naming the file, mesh, material
// or texture concerned) when it cannot be read or holds something refused.
bool ImportScene(const std::string& path, SceneDesc& scene, std::string& error);

// Reads a PNG file as RGBA; false with a reason.
bool ReadPngRgba(const std::string& path, TextureDesc& texture, std::string& error);

}  // namespace WorldBuild
