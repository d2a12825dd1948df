// worldbuild: turns a scene in an interchange format (glTF 2.0 or OBJ, with PNG
// textures) into a world archive the engine loads in place: the image, its pointer file
// and its resource file (docs/formats/worlds.md, "Worlds built from interchange scenes").
//
//   worldbuild [--no-default-light] [--hierarchy] <scene.gltf|scene.glb|scene.obj> <out.bin>
//
// writes out.bin, out.ptr and out.res, or nothing at all (exit code 1, one line on the
// standard error saying why). What was changed to fit (meshes left out or split,
// textures resampled) is one warning line each on the standard error; the success line
// counts it. --no-default-light keeps a scene without lights unlit (models lit by the
// world they are placed in); --hierarchy keeps the scene's node hierarchy, its nodes
// without meshes and its level-of-detail groups (the cars).
#include <cstdio>
#include <cstring>

#include "tools/worldbuild/WorldBuild.h"

int main(int argc, char** argv) {
    WorldBuild::ImportOptions options;
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; ++first) {
        if (std::strcmp(argv[first], "--no-default-light") == 0) {
            options.defaultLight = false;
        } else if (std::strcmp(argv[first], "--hierarchy") == 0) {
            options.hierarchy = true;
        } else {
            break;
        }
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: worldbuild [--no-default-light] [--hierarchy] <scene.gltf|scene.glb|scene.obj> <out.bin>\n");
        return 2;
    }
    WorldBuild::WorldCounts counts;
    std::string error;
    const bool built = WorldBuild::BuildWorld(argv[first], argv[first + 1], counts, error, options);
    for (const std::string& warning : counts.notes.warnings) std::fprintf(stderr, "worldbuild: warning: %s\n", warning.c_str());
    if (!built) {
        std::fprintf(stderr, "worldbuild: %s\n", error.c_str());
        return 1;
    }
    std::printf("worldbuild: %s\n", WorldBuild::SuccessLine(argv[first + 1], counts).c_str());
    return 0;
}
