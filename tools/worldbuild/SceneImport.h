// Reading an interchange scene (glTF 2.0 or OBJ, through Assimp) and its PNG textures
// into a scene description, checking everything the engine's world cannot hold. See
// docs/formats/worlds.md, "Worlds built from interchange scenes", for what is mapped and
// what is refused.
#pragma once
#include <string>

#include "tools/worldbuild/SceneDescription.h"

namespace WorldBuild {

struct ImportOptions {
    // A scene without lights gets one directional light (kDefaultLightName); off for
    // models lit by the world they are placed in (the cars).
    bool defaultLight = true;
    // Keep the scene's node hierarchy, its nodes without meshes as null objects and its
    // level-of-detail groups (the cars); off, the nodes carrying meshes are flattened
    // into the world's lists (tracks and sample scenes).
    bool hierarchy = false;
};

// The name of the light added to a scene that has none.
extern const char* const kDefaultLightName;

// Reads the scene at path; false with a one-line reason (naming the file, mesh, material
// or texture concerned) when it cannot be read or holds something refused. What was left
// out, split or converted is in scene.notes.
bool ImportScene(const std::string& path, SceneDesc& scene, std::string& error,
                 const ImportOptions& options = ImportOptions());

}  // namespace WorldBuild
