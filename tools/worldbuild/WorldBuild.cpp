#include "tools/worldbuild/WorldBuild.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/worldbuild/SceneImport.h"

namespace WorldBuild {

namespace {

namespace fs = std::filesystem;

bool WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

OutputNames NamesFor(const std::string& output) {
    const fs::path base = fs::path(output).replace_extension();
    OutputNames names;
    names.image = base.string() + ".bin";
    names.pointers = base.string() + ".ptr";
    names.resources = base.string() + ".res";
    return names;
}

bool BuildWorld(const std::string& scenePath, const std::string& output, WorldCounts& counts, std::string& error) {
    SceneDesc scene;
    if (!ImportScene(scenePath, scene, error)) return false;
    ArchiveFiles files;
    if (!AssembleWorld(scene, files, counts, error)) {
        error = scenePath + ": " + error;
        return false;
    }
    // Each file goes to a temporary name first; only when all three are written do they
    // take their names, so that a failed run leaves no half archive beside an old one.
    const OutputNames names = NamesFor(output);
    const std::pair<const std::string*, const std::string*> parts[3] = {
        {&names.image, &files.image}, {&names.pointers, &files.pointers}, {&names.resources, &files.resources}};
    std::error_code ec;
    const fs::path folder = fs::path(names.image).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    bool written = true;
    for (const auto& part : parts) written = written && WriteWhole(*part.first + ".tmp", *part.second);
    for (const auto& part : parts) {
        if (written) {
            fs::rename(*part.first + ".tmp", *part.first, ec);
            if (ec) written = false;
        }
        fs::remove(*part.first + ".tmp", ec);
    }
    if (!written) {
        error = output + ": the archive's files could not be written";
        return false;
    }
    return true;
}

}  // namespace WorldBuild
