// Turning a scene description into the engine's live objects (a generic world with its
// textures, materials, meshes, models and lights) and those into the bytes of a world
// archive: its image, pointer file and resource file, written by the engine's own
// archive writer.
#pragma once
#include <string>

#include "tools/worldbuild/SceneDescription.h"

namespace WorldBuild {

struct ArchiveFiles {
    std::string image;     // ".bin"
    std::string pointers;  // ".ptr"
    std::string resources; // ".res"
};

// What went into the world.
struct WorldCounts {
    unsigned int nodes = 0;  // models and lights, both lists
    unsigned int alphaNodes = 0;
    unsigned int lights = 0;
    unsigned int meshes = 0;
    unsigned int materials = 0;
    unsigned int textures = 0;
    ImportNotes notes;  // what the import left out, split or converted (set by BuildWorld)
};

// Registers the classes a world archive holds (every call; registering twice is harmless).
void RegisterWorldBuildClasses();

// Builds the world and writes its archive into files; false with a reason.
bool AssembleWorld(const SceneDesc& scene, ArchiveFiles& files, WorldCounts& counts, std::string& error);

}  // namespace WorldBuild
