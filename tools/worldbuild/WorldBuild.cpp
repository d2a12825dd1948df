/*
 * Runs the whole conversion: import the scene, assemble the archive in memory, then put its three
 * parts on disk. BuildWorld stops at the first step that fails and passes its reason on, so the
 * output folder is not touched before the archive exists in full. WriteArchiveFiles works in two
 * passes, temporary files first and renames second.
 */
#include "tools/worldbuild/WorldBuild.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/worldbuild/SceneImport.h"

namespace WorldBuild {

namespace {

namespace fs = std::filesystem;

// The stream is closed before it is tested, because buffered bytes may fail to reach the disk only
// then. A failed open also ends up as false.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

OutputNames NamesFor(const std::string& output) {
    // Only the last extension is removed: "a.b.bin" gives "a.b", and so "a.b.ptr".
    const fs::path base = fs::path(output).replace_extension();
    OutputNames names;
    names.image = base.string() + ".bin";
    names.pointers = base.string() + ".ptr";
    names.resources = base.string() + ".res";
    return names;
}

bool WriteArchiveFiles(const std::string& output, const ArchiveFiles& files, std::string& error) {
    const OutputNames names = NamesFor(output);
    const std::pair<const std::string*, const std::string*> parts[3] = {
        {&names.image, &files.image}, {&names.pointers, &files.pointers}, {&names.resources, &files.resources}};
    std::error_code ec;
    const fs::path folder = fs::path(names.image).parent_path();
    // The error code is not looked at here: if the folder cannot be made, opening the first
    // temporary file fails and that is reported.
    if (!folder.empty()) fs::create_directories(folder, ec);
    bool written = true;
    // After one failure the remaining parts are not attempted.
    for (const auto& part : parts) written = written && WriteWhole(*part.first + ".tmp", *part.second);
    for (const auto& part : parts) {
        if (written) {
            fs::rename(*part.first + ".tmp", *part.first, ec);
            if (ec) written = false;
        }
        // Runs for each part whatever happened, so no temporary file is left behind. After a
        // successful rename there is nothing to remove, which is not an error.
        fs::remove(*part.first + ".tmp", ec);
    }
    if (!written) {
        error = output + ": the archive's files could not be written";
        return false;
    }
    return true;
}

std::string SuccessLine(const std::string& output, const WorldCounts& counts) {
    const ImportNotes& n = counts.notes;
    std::string line = output + ": " + std::to_string(counts.nodes) + " nodes (" + std::to_string(counts.alphaNodes) +
                       " alpha, " + std::to_string(counts.lights) + " lights), " + std::to_string(counts.meshes) + " meshes, " +
                       std::to_string(counts.materials) + " materials, " + std::to_string(counts.textures) + " textures";
    std::string changes;
    // Skips zero counts and puts a comma before all entries but the first, giving for example "2
    // unused materials dropped, 1 textures resampled".
    const auto add = [&changes](unsigned int count, const std::string& what) {
        if (count == 0) return;
        changes += (changes.empty() ? "" : ", ") + std::to_string(count) + " " + what;
    };
    add(n.droppedMeshes, "point or line meshes dropped");
    add(n.unusedMaterials, "unused materials dropped");
    if (n.splitMeshes) add(n.splitMeshes, "meshes split into " + std::to_string(n.splitPieces));
    add(n.resampledTextures, "textures resampled");
    add(n.decodedTextures, "JPEG or embedded textures decoded");
    if (n.defaultLight) add(1, "default light added");
    if (!changes.empty()) line += "; " + changes;
    return line;
}

bool BuildWorld(const std::string& scenePath, const std::string& output, WorldCounts& counts, std::string& error,
                const ImportOptions& options) {
    SceneDesc scene;
    if (!ImportScene(scenePath, scene, error, options)) return false;
    ArchiveFiles files;
    if (!AssembleWorld(scene, files, counts, error)) {
        error = scenePath + ": " + error;
        return false;
    }
    // Must follow AssembleWorld, which resets counts. Done before the writing, so the notes reach
    // the caller even if that fails.
    counts.notes = scene.notes;
    return WriteArchiveFiles(output, files, error);
}

}  // namespace WorldBuild
