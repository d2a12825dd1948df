// The world builder's scene import of glTF: the input is written as a scene file (a .glb
// when it starts with the binary signature, a .gltf otherwise) and imported as the tool
// does. A scene is imported or refused with a reason; what is imported holds meshes that
// name materials of the scene and textures of the scene.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/worldbuild/SceneImport.h"

namespace {

// A folder of this process's own for the scene file, removed when the process ends.
class ScratchFolder {
public:
    ScratchFolder() {
        m_Path = std::filesystem::temp_directory_path() / ("rr_gltf_scene_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    std::string Join(const char* name) const { return (m_Path / name).string(); }

private:
    std::filesystem::path m_Path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFolder folder;
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const std::string path = folder.Join(binary ? "scene.glb" : "scene.gltf");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    WorldBuild::SceneDesc scene;
    std::string error;
    WorldBuild::ImportOptions options;
    // Both ways of reading the nodes, told apart by the input's length: the flattened
    // world (tracks) and the kept hierarchy (cars).
    options.hierarchy = size % 2 == 1;
    if (!WorldBuild::ImportScene(path, scene, error, options)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (scene.meshes.empty()) std::abort();
    for (const WorldBuild::MeshDesc& mesh : scene.meshes) {
        if (mesh.material < 0 || static_cast<size_t>(mesh.material) >= scene.materials.size()) std::abort();
    }
    for (const WorldBuild::MaterialDesc& material : scene.materials) {
        if (material.texture >= 0 && static_cast<size_t>(material.texture) >= scene.textures.size()) std::abort();
    }
    return 0;
}
