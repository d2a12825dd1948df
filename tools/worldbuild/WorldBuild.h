// The world builder's whole run: read an interchange scene, build its world, write the
// world archive's three files. Nothing is written unless all three were made.
#pragma once
#include <string>

#include "tools/worldbuild/SceneImport.h"
#include "tools/worldbuild/WorldAssembly.h"

namespace WorldBuild {

// The files of the archive named output ("dir/name.bin" or any extension): "dir/name.bin",
// "dir/name.ptr", "dir/name.res".
struct OutputNames {
    std::string image, pointers, resources;
};
OutputNames NamesFor(const std::string& output);

// Writes files as the archive named output: each goes to a temporary name first and takes
// its own only when all three were written, so a failed run leaves no half archive beside
// an old one. False with a one-line reason.
bool WriteArchiveFiles(const std::string& output, const ArchiveFiles& files, std::string& error);

// Reads the scene and writes the archive; false with a one-line reason, in which case
// none of the three files was created or changed.
bool BuildWorld(const std::string& scenePath, const std::string& output, WorldCounts& counts, std::string& error,
                const ImportOptions& options = ImportOptions());

// The line a successful run prints: what the world holds, then what was left out, split,
// resampled, decoded or added to get there (each only when it happened).
std::string SuccessLine(const std::string& output, const WorldCounts& counts);

}  // namespace WorldBuild
