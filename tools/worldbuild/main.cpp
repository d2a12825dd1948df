// worldbuild: turns a scene in an interchange format (glTF 2.0 or OBJ, with PNG
// textures) into a world archive the engine loads in place: the image, its pointer file
// and its resource file (docs/formats/worlds.md, "Worlds built from interchange scenes").
//
//   worldbuild <scene.gltf|scene.obj> <out.bin>
//
// writes out.bin, out.ptr and out.res, or nothing at all (exit code 1, one line on the
// standard error saying why).
#include <cstdio>

#include "tools/worldbuild/WorldBuild.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: worldbuild <scene.gltf|scene.obj> <out.bin>\n");
        return 2;
    }
    WorldBuild::WorldCounts counts;
    std::string error;
    if (!WorldBuild::BuildWorld(argv[1], argv[2], counts, error)) {
        std::fprintf(stderr, "worldbuild: %s\n", error.c_str());
        return 1;
    }
    std::printf("worldbuild: %s: %u nodes (%u alpha, %u lights), %u meshes, %u materials, %u textures\n", argv[2],
                counts.nodes, counts.alphaNodes, counts.lights, counts.meshes, counts.materials, counts.textures);
    return 0;
}
