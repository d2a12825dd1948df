#include "tools/worldbuild/SceneImport.h"

#include <assimp/GltfMaterial.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <png.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace WorldBuild {

namespace {

namespace fs = std::filesystem;

// What Assimp is asked to do: triangles only, shared vertices merged (OBJ repeats them),
// points and lines split from the triangles so that they can be refused, normals made
// where a mesh has none, texture coordinates with v = 0 at the top row as the graphics
// stand-in stores textures. Large meshes are not split: they are refused.
constexpr unsigned int kImportSteps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                      aiProcess_SortByPType | aiProcess_GenNormals | aiProcess_FlipUVs |
                                      aiProcess_ValidateDataStructure;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A texture's file name from the scene: relative, inside the scene's folder, no "..".
// Tools on other systems write the separator as '\' (".\\paint.png"): it is one here.
bool TexturePath(const fs::path& folder, const std::string& name, fs::path& out, std::string& error) {
    if (name.empty() || name[0] == '*') {
        error = "texture " + Quoted(name) + " is embedded in the scene: keep textures as PNG files beside it";
        return false;
    }
    std::string portable = name;
    for (char& c : portable) {
        if (c == '\\') c = '/';
    }
    const fs::path relative(portable);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        error = "texture " + Quoted(name) + " is an absolute path: name it relative to the scene's folder";
        return false;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            error = "texture " + Quoted(name) + " leaves the scene's folder";
            return false;
        }
    }
    out = folder / relative;
    return true;
}

bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Row vectors: the engine's matrix is the transpose of Assimp's column-vector one.
void ToEngineMatrix(const aiMatrix4x4& m, float out[16]) {
    const float rows[4][4] = {{m.a1, m.a2, m.a3, m.a4}, {m.b1, m.b2, m.b3, m.b4},
                              {m.c1, m.c2, m.c3, m.c4}, {m.d1, m.d2, m.d3, m.d4}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = rows[c][r];
}

class Importer {
public:
    Importer(const std::string& path, SceneDesc& scene, std::string& error)
        : m_Path(path), m_Folder(fs::path(path).parent_path()), m_Scene(scene), m_Error(error) {}

    bool Run() {
        std::error_code ec;
        if (!fs::is_regular_file(m_Path, ec)) return Fail("no scene file");
        const aiScene* in = m_Importer.ReadFile(m_Path, kImportSteps);
        if (!in || (in->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !in->mRootNode) {
            const char* why = m_Importer.GetErrorString();
            return Fail(std::string("not a readable scene (") + (why && *why ? why : "incomplete") + ")");
        }
        m_Scene.name = fs::path(m_Path).stem().string();
        for (unsigned int i = 0; i < in->mNumMaterials; ++i)
            if (!Material(*in->mMaterials[i])) return false;
        if (m_Scene.materials.empty()) return Fail("the scene has no material");
        for (unsigned int i = 0; i < in->mNumMeshes; ++i)
            if (!Mesh(*in->mMeshes[i], i)) return false;
        DropUnusedMaterials();
        // A material's translucence also follows from its texture's texels.
        for (MaterialDesc& m : m_Scene.materials) {
            if (m.texture >= 0 && m_Scene.textures[static_cast<size_t>(m.texture)].translucent) m.translucent = true;
        }
        aiMatrix4x4 identity;
        Node(*in->mRootNode, identity);
        for (unsigned int i = 0; i < in->mNumLights; ++i)
            if (!Light(*in, *in->mLights[i])) return false;
        if (m_Scene.nodes.empty()) return Fail("the scene places no mesh");
        return true;
    }

private:
    bool Fail(const std::string& why) {
        m_Error = m_Path + ": " + why;
        return false;
    }

    // The importer adds a default material of its own, and a scene may carry materials no
    // mesh uses: only the used ones go into the world, in their order.
    void DropUnusedMaterials() {
        std::vector<int> remap(m_Scene.materials.size(), -1);
        for (const MeshDesc& m : m_Scene.meshes) remap[static_cast<size_t>(m.material)] = 0;
        std::vector<MaterialDesc> kept;
        for (size_t i = 0; i < remap.size(); ++i) {
            if (remap[i] < 0) continue;
            remap[i] = static_cast<int>(kept.size());
            kept.push_back(m_Scene.materials[i]);
        }
        m_Scene.materials.swap(kept);
        for (MeshDesc& m : m_Scene.meshes) m.material = remap[static_cast<size_t>(m.material)];
    }

    int Texture(const std::string& name) {
        std::map<std::string, int>::const_iterator found = m_TextureIndex.find(name);
        if (found != m_TextureIndex.end()) return found->second;
        fs::path file;
        std::string why;
        if (!TexturePath(m_Folder, name, file, why)) return Fail(why), -1;
        TextureDesc texture;
        if (!ReadPngRgba(file.string(), texture, why)) return Fail(why), -1;
        if (!PowerOfTwo(texture.width) || !PowerOfTwo(texture.height) || texture.width > kMaxTextureSide ||
            texture.height > kMaxTextureSide) {
            return Fail("texture " + Quoted(name) + " is " + std::to_string(texture.width) + " x " +
                        std::to_string(texture.height) + ": sides must be powers of two up to " +
                        std::to_string(kMaxTextureSide)),
                   -1;
        }
        texture.name = name;
        m_Scene.textures.push_back(std::move(texture));
        const int index = static_cast<int>(m_Scene.textures.size()) - 1;
        m_TextureIndex[name] = index;
        return index;
    }

    bool Material(const aiMaterial& in) {
        MaterialDesc m;
        aiString name;
        if (in.Get(AI_MATKEY_NAME, name) == AI_SUCCESS) m.name = name.C_Str();
        int shading = 0;
        if (in.Get(AI_MATKEY_SHADING_MODEL, shading) == AI_SUCCESS && shading == aiShadingMode_NoShading) m.lit = false;
        aiColor4D colour(1.0f, 1.0f, 1.0f, 1.0f);
        if (in.Get(AI_MATKEY_BASE_COLOR, colour) != AI_SUCCESS) {
            aiColor3D diffuse(1.0f, 1.0f, 1.0f);
            if (in.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS) colour = aiColor4D(diffuse.r, diffuse.g, diffuse.b, 1.0f);
        }
        float opacity = 1.0f;
        if (in.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) colour.a *= opacity;
        m.diffuse[0] = colour.r, m.diffuse[1] = colour.g, m.diffuse[2] = colour.b, m.diffuse[3] = colour.a;
        // Lit materials keep a floor of light where no light reaches: the scene's own
        // ambient colour when it gives one, else a dim grey.
        aiColor3D ambient(0.0f, 0.0f, 0.0f);
        const bool hasAmbient = in.Get(AI_MATKEY_COLOR_AMBIENT, ambient) == AI_SUCCESS && !ambient.IsBlack();
        if (m.lit) {
            const float floor = 0.3f;
            m.ambient[0] = hasAmbient ? ambient.r : floor;
            m.ambient[1] = hasAmbient ? ambient.g : floor;
            m.ambient[2] = hasAmbient ? ambient.b : floor;
        } else {
            aiColor3D emissive(0.0f, 0.0f, 0.0f);
            if (in.Get(AI_MATKEY_COLOR_EMISSIVE, emissive) == AI_SUCCESS) {
                m.ambient[0] = emissive.r, m.ambient[1] = emissive.g, m.ambient[2] = emissive.b;
            }
        }
        int twoSided = 0;
        m.twoSided = in.Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS && twoSided != 0;
        aiString alphaMode;
        m.translucent = colour.a < 1.0f ||
                        (in.Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == AI_SUCCESS && std::strcmp(alphaMode.C_Str(), "BLEND") == 0);
        aiString texture;
        if (in.GetTexture(aiTextureType_BASE_COLOR, 0, &texture) == AI_SUCCESS ||
            in.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
            m.texture = Texture(texture.C_Str());
            if (m.texture < 0) {
                m_Error += " (material " + Quoted(m.name) + ")";
                return false;
            }
        }
        m_Scene.materials.push_back(m);
        return true;
    }

    bool Mesh(const aiMesh& in, unsigned int index) {
        MeshDesc m;
        m.name = in.mName.length ? in.mName.C_Str() : "mesh" + std::to_string(index);
        if (in.mPrimitiveTypes & (aiPrimitiveType_POINT | aiPrimitiveType_LINE)) {
            return Fail("mesh " + Quoted(m.name) + " holds points or lines: only triangles are taken");
        }
        if (in.mNumVertices == 0 || in.mNumFaces == 0) return Fail("mesh " + Quoted(m.name) + " is empty");
        if (in.mNumVertices > kMaxMeshVertices) {
            return Fail("mesh " + Quoted(m.name) + " has " + std::to_string(in.mNumVertices) + " vertices; a mesh holds at most " +
                        std::to_string(kMaxMeshVertices) + " (16-bit indices): split it");
        }
        if (in.mMaterialIndex >= m_Scene.materials.size()) return Fail("mesh " + Quoted(m.name) + " names no material");
        m.material = static_cast<int>(in.mMaterialIndex);
        for (unsigned int v = 0; v < in.mNumVertices; ++v) {
            const aiVector3D& p = in.mVertices[v];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                return Fail("mesh " + Quoted(m.name) + " has a position that is not a finite number");
            }
            m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
            if (in.mNormals) m.normals.insert(m.normals.end(), {in.mNormals[v].x, in.mNormals[v].y, in.mNormals[v].z});
            if (in.mTextureCoords[0]) m.uvs.insert(m.uvs.end(), {in.mTextureCoords[0][v].x, in.mTextureCoords[0][v].y});
        }
        for (unsigned int f = 0; f < in.mNumFaces; ++f) {
            const aiFace& face = in.mFaces[f];
            if (face.mNumIndices != 3) return Fail("mesh " + Quoted(m.name) + " has a face that is not a triangle");
            m.indices.insert(m.indices.end(), face.mIndices, face.mIndices + 3);
        }
        m_Scene.meshes.push_back(std::move(m));
        return true;
    }

    void Node(const aiNode& in, const aiMatrix4x4& parent) {
        const aiMatrix4x4 world = parent * in.mTransformation;
        m_NodeWorld[in.mName.C_Str()] = world;
        if (in.mNumMeshes > 0) {
            NodeDesc n;
            n.name = in.mName.C_Str();
            ToEngineMatrix(world, n.matrix);
            for (unsigned int i = 0; i < in.mNumMeshes; ++i) n.meshes.push_back(static_cast<int>(in.mMeshes[i]));
            m_Scene.nodes.push_back(std::move(n));
        }
        for (unsigned int i = 0; i < in.mNumChildren; ++i) Node(*in.mChildren[i], world);
    }

    bool Light(const aiScene&, const aiLight& in) {
        LightDesc l;
        l.name = in.mName.C_Str();
        switch (in.mType) {
            case aiLightSource_AMBIENT: l.kind = LightDesc::AMBIENT; break;
            case aiLightSource_DIRECTIONAL: l.kind = LightDesc::DIRECTIONAL; break;
            case aiLightSource_POINT: l.kind = LightDesc::POINT; break;
            case aiLightSource_SPOT: l.kind = LightDesc::SPOT; break;
            default: return Fail("light " + Quoted(l.name) + " is of a kind the engine has no light for (area or undefined)");
        }
        // The light's place and direction are in its node's space.
        aiMatrix4x4 world;
        std::map<std::string, aiMatrix4x4>::const_iterator node = m_NodeWorld.find(l.name);
        if (node != m_NodeWorld.end()) world = node->second;
        const aiVector3D position = world * in.mPosition;
        aiMatrix3x3 turn(world);
        aiVector3D direction = turn * in.mDirection;
        if (direction.SquareLength() == 0.0f) direction = aiVector3D(0.0f, 0.0f, -1.0f);
        direction.Normalize();
        l.position[0] = position.x, l.position[1] = position.y, l.position[2] = position.z;
        l.direction[0] = direction.x, l.direction[1] = direction.y, l.direction[2] = direction.z;
        // Light colours are 8-bit: an intensity above 1 moves into the attenuation, which
        // keeps a point or spot light's strength at distance.
        const aiColor3D& c = in.mType == aiLightSource_AMBIENT ? in.mColorAmbient : in.mColorDiffuse;
        const float peak = std::max(std::max(c.r, c.g), c.b);
        const float scale = peak > 1.0f ? peak : 1.0f;
        l.colour[0] = c.r / scale, l.colour[1] = c.g / scale, l.colour[2] = c.b / scale;
        l.attenuation[0] = in.mAttenuationConstant / scale;
        l.attenuation[1] = in.mAttenuationLinear / scale;
        l.attenuation[2] = in.mAttenuationQuadratic / scale;
        if (l.attenuation[0] == 0.0f && l.attenuation[1] == 0.0f && l.attenuation[2] == 0.0f) l.attenuation[0] = 1.0f;
        if (l.kind == LightDesc::SPOT) l.cosCutoff = std::cos(in.mAngleOuterCone);
        m_Scene.lights.push_back(l);
        return true;
    }

    std::string m_Path;
    fs::path m_Folder;
    SceneDesc& m_Scene;
    std::string& m_Error;
    Assimp::Importer m_Importer;
    std::map<std::string, int> m_TextureIndex;
    std::map<std::string, aiMatrix4x4> m_NodeWorld;
};

}  // namespace

bool ReadPngRgba(const std::string& path, TextureDesc& texture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::error_code ec;
        error = (fs::exists(path, ec) ? "texture file is not a readable PNG: " : "missing texture file: ") + path;
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Sizes are checked before any texel is read: a picture the graphics processor cannot
    // take is refused without its memory being taken.
    if (image.width == 0 || image.height == 0 || image.width > kMaxTextureSide || image.height > kMaxTextureSide) {
        error = "texture file " + path + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                ": sides must be powers of two up to " + std::to_string(kMaxTextureSide);
        png_image_free(&image);
        return false;
    }
    texture.width = image.width;
    texture.height = image.height;
    texture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, texture.rgba.data(), 0, nullptr)) {
        error = "texture file is damaged: " + path;
        png_image_free(&image);
        return false;
    }
    texture.translucent = false;
    for (size_t i = 3; i < texture.rgba.size(); i += 4)
        if (texture.rgba[i] != 255) texture.translucent = true;
    return true;
}

bool ImportScene(const std::string& path, SceneDesc& scene, std::string& error) {
    scene = SceneDesc();
    error.clear();
    Importer importer(path, scene, error);
    return importer.Run();
}

}  // namespace WorldBuild
