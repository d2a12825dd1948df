#include "tools/worldbuild/SceneImport.h"

#include <assimp/BaseImporter.h>
#include <assimp/GltfMaterial.h>
#include <assimp/importerdesc.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "tools/worldbuild/GltfChecks.h"
#include "tools/worldbuild/TexturePicture.h"

namespace WorldBuild {

const char* const kDefaultLightName = "default light";
const char* const kMaterialExtra = "material";

namespace {

namespace fs = std::filesystem;

// What Assimp is asked to do: triangles only, shared vertices merged (OBJ repeats them),
// points and lines split from the triangles so that they can be left out, normals made
// where a mesh has none, texture coordinates with v = 0 at the top row as the graphics
// stand-in stores textures. Large meshes are split here, by triangles (kMaxMeshTriangles).
constexpr unsigned int kImportSteps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                      aiProcess_SortByPType | aiProcess_GenNormals | aiProcess_FlipUVs |
                                      aiProcess_ValidateDataStructure;

// The node extra listing pictures the world keeps without a mesh drawing them.
const char* const kTexturesExtra = "textures";
// The node extra making a node a level-of-detail group: its switch distances.
const char* const kLodExtra = "lod";
// The node extra keeping its meshes' vertices as stored: not joined, in their order.
const char* const kUnjoinedExtra = "unjoined";
const char* const kInPlaceExtra = "drawnInPlace";

// A node's extra by its key, or null.
const aiMetadataEntry* Extra(const aiNode& node, const char* key) {
    const aiMetadata* extras = node.mMetaData;
    for (unsigned int i = 0; extras && i < extras->mNumProperties; ++i) {
        if (extras->mKeys[i] == aiString(key)) return &extras->mValues[i];
    }
    return nullptr;
}

// An extra's number, whichever way the reader stored it.
bool ExtraNumber(const aiMetadataEntry& entry, double& value) {
    if (!entry.mData) return false;
    switch (entry.mType) {
        case AI_INT32: value = *static_cast<const int32_t*>(entry.mData); return true;
        case AI_UINT64: value = static_cast<double>(*static_cast<const uint64_t*>(entry.mData)); return true;
        case AI_FLOAT: value = *static_cast<const float*>(entry.mData); return true;
        case AI_DOUBLE: value = *static_cast<const double*>(entry.mData); return true;
        default: return false;
    }
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A texture's file name from the scene: relative, inside the scene's folder, no "..".
// Tools on other systems write the separator as '\' (".\\paint.png"): it is one here.
bool TexturePath(const fs::path& folder, const std::string& name, fs::path& out, std::string& error) {
    if (name.empty() || name[0] == '*') {
        error = "texture " + Quoted(name) + " names a picture the scene does not embed";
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

// Whether a text scene that Assimp could not read is written in an encoding other than
// UTF-8 (UTF-16 or UTF-32, with or without their mark, or bytes no UTF-8 text holds):
// its own reason then, rather than the parser's.
bool NotUtf8(const std::string& path, std::string& why) {
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".glb" || ext == ".GLB") return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(4096);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (head.size() >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) {
        why = "the scene's text is UTF-16 or UTF-32: save it as UTF-8";
        return true;
    }
    if (std::find(head.begin(), head.end(), 0) != head.end()) {
        why = "the scene's text holds zero bytes (UTF-16 or UTF-32 text, or not text at all): save it as UTF-8";
        return true;
    }
    // UTF-8's shape only: lead bytes followed by the right number of continuation bytes.
    for (size_t i = 0; i < head.size();) {
        const unsigned char c = head[i];
        const size_t more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
        if (more == 9) {
            why = "the scene's text is not UTF-8 (byte " + std::to_string(c) + " at offset " + std::to_string(i) +
                  "): save it as UTF-8";
            return true;
        }
        for (size_t k = 1; k <= more && i + k < head.size(); ++k) {
            if ((head[i + k] >> 6) != 0x2) {
                why = "the scene's text is not UTF-8 (byte " + std::to_string(c) + " at offset " + std::to_string(i) +
                      "): save it as UTF-8";
                return true;
            }
        }
        i += more + 1;
    }
    return false;
}

// An Assimp importer that holds only the readers of the scene's own format: the glTF
// readers for a glTF scene (IsGltfFile), otherwise the readers of the file name's
// extension (the OBJ reader for ".obj"). Left with all its readers, Assimp hands a file
// its format's readers refuse to whichever other reader recognises words in it, and some
// of those read damaged text out of bounds (a broken .gltf reached the OpenGEX reader).
// A file no kept reader takes is refused ("No suitable reader found"). Assimp's importer
// deletes only the readers it still holds: the removed ones are deleted here.
class FormatImporter {
public:
    explicit FormatImporter(const std::string& path) {
        std::set<std::string> wanted;
        if (IsGltfFile(path)) {
            wanted = {"gltf", "glb"};
        } else {
            std::string ext = fs::path(path).extension().string();
            if (!ext.empty()) ext.erase(0, 1);
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (!ext.empty()) wanted.insert(ext);
        }
        for (size_t i = m_Importer.GetImporterCount(); i-- > 0;) {
            if (Reads(m_Importer.GetImporterInfo(i), wanted)) continue;
            Assimp::BaseImporter* reader = m_Importer.GetImporter(i);
            if (reader && m_Importer.UnregisterLoader(reader) == aiReturn_SUCCESS) m_Removed.emplace_back(reader);
        }
    }

    Assimp::Importer& Get() { return m_Importer; }

private:
    // Whether a reader lists one of the wanted extensions (its list: "gltf glb").
    static bool Reads(const aiImporterDesc* desc, const std::set<std::string>& wanted) {
        if (!desc || !desc->mFileExtensions) return false;
        std::istringstream list(desc->mFileExtensions);
        std::string ext;
        while (list >> ext) {
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (wanted.count(ext)) return true;
        }
        return false;
    }

    std::vector<std::unique_ptr<Assimp::BaseImporter>> m_Removed;
    Assimp::Importer m_Importer;
};

// Row vectors: the engine's matrix is the transpose of Assimp's column-vector one.
void ToEngineMatrix(const aiMatrix4x4& m, float out[16]) {
    const float rows[4][4] = {{m.a1, m.a2, m.a3, m.a4}, {m.b1, m.b2, m.b3, m.b4},
                              {m.c1, m.c2, m.c3, m.c4}, {m.d1, m.d2, m.d3, m.d4}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = rows[c][r];
}

class Importer {
public:
    Importer(const std::string& path, const ImportOptions& options, SceneDesc& scene, std::string& error)
        : m_Path(path),
          m_Folder(fs::path(path).parent_path()),
          m_Options(options),
          m_Scene(scene),
          m_Error(error),
          m_Importer(path),
          m_AsStored(path) {}

    bool Run() {
        std::error_code ec;
        if (!fs::is_regular_file(m_Path, ec)) return Fail("no scene file");
        // Claims Assimp would allocate or decode without checking them first.
        std::string damaged;
        if (!CheckGltfFile(m_Path, damaged)) {
            // Text in another encoding than UTF-8 is no JSON object to the check: the
            // encoding is what the user can mend.
            std::string own;
            if (damaged == kNotJsonObject && NotUtf8(m_Path, own)) return Fail(own);
            return Fail(damaged);
        }
        const aiScene* in = m_Importer.Get().ReadFile(m_Path, kImportSteps);
        if (!in || (in->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !in->mRootNode) return Unreadable();
        m_Scene.name = fs::path(m_Path).stem().string();
        for (unsigned int i = 0; i < in->mNumMaterials; ++i) Material(*in->mMaterials[i]);
        if (m_Scene.materials.empty()) return Fail("the scene has no material");
        m_MeshPieces.assign(in->mNumMeshes, std::vector<int>());
        // Meshes whose vertices must stay as stored are read again without joining.
        std::set<unsigned int> unjoined;
        if (!UnjoinedMeshes(*in->mRootNode, unjoined)) return false;
        const aiScene* asStored = nullptr;
        if (!unjoined.empty()) {
            asStored = m_AsStored.Get().ReadFile(m_Path, kImportSteps & ~aiProcess_JoinIdenticalVertices);
            if (!asStored || (asStored->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || asStored->mNumMeshes != in->mNumMeshes) {
                return Fail("the scene cannot be read again with its unjoined meshes as stored");
            }
        }
        for (unsigned int i = 0; i < in->mNumMeshes; ++i) {
            const aiMesh& mesh = unjoined.count(i) ? *asStored->mMeshes[i] : *in->mMeshes[i];
            if (!Mesh(mesh, i)) return false;
        }
        if (m_Scene.meshes.empty()) return NoTriangles(*in);
        DropUnusedMaterials();
        // Only now are textures read: those of materials no mesh uses never are.
        for (size_t i = 0; i < m_Scene.materials.size(); ++i) {
            MaterialDesc& m = m_Scene.materials[i];
            if (m_TextureNames[i].empty()) continue;
            m.texture = Texture(*in, m_TextureNames[i]);
            if (m.texture < 0) {
                m_Error += " (material " + Quoted(m.name) + ")";
                return false;
            }
            // A material's translucence also follows from its texture's texels.
            if (m_Scene.textures[static_cast<size_t>(m.texture)].translucent) m.translucent = true;
        }
        aiMatrix4x4 identity;
        m_MaterialKindSet.assign(m_Scene.materials.size(), false);
        for (unsigned int i = 0; i < in->mNumLights; ++i) m_LightNames.insert(in->mLights[i]->mName.C_Str());
        if (m_Options.hierarchy) {
            if (!Hierarchy(*in->mRootNode, identity, identity, -1, true)) return false;
        } else if (!Node(*in->mRootNode, identity)) {
            return false;
        }
        for (unsigned int i = 0; i < in->mNumLights; ++i)
            if (!Light(*in, *in->mLights[i])) return false;
        if (std::none_of(m_Scene.nodes.begin(), m_Scene.nodes.end(), [](const NodeDesc& n) { return !n.meshes.empty(); })) {
            return Fail("the scene places no mesh");
        }
        if (m_Scene.lights.empty() && m_Options.defaultLight) DefaultLight();
        if (!ExtraTextures(*in, *in->mRootNode)) return false;
        return true;
    }

private:
    bool Fail(const std::string& why) {
        m_Error = m_Path + ": " + why;
        return false;
    }

    void Warn(const std::string& what) { m_Scene.notes.warnings.push_back(m_Path + ": " + what); }

    // Assimp refused the scene. Cases a user can act on get the tool's own words: text in
    // another encoding than UTF-8, a scene without nodes or meshes, a point cloud (which
    // the importer's checks reject with their own wording). The rest keeps Assimp's reason.
    bool Unreadable() {
        const char* reason = m_Importer.Get().GetErrorString();
        const std::string why = reason && *reason ? reason : "incomplete";
        std::string own;
        if (NotUtf8(m_Path, own)) return Fail(own);
        FormatImporter probe(m_Path);
        const aiScene* raw = probe.Get().ReadFile(m_Path, 0);
        if (raw && raw->mRootNode) {
            if (raw->mRootNode->mNumChildren == 0 && raw->mRootNode->mNumMeshes == 0 && raw->mNumMeshes == 0) {
                return Fail("the scene has no nodes: there is nothing to build a world of");
            }
            if (raw->mNumMeshes == 0) return Fail("the scene has no mesh: there is nothing to build a world of");
            bool points = true;
            for (unsigned int i = 0; i < raw->mNumMeshes; ++i)
                if (raw->mMeshes[i]->mPrimitiveTypes != aiPrimitiveType_POINT) points = false;
            if (points) return Fail("the scene is a point cloud: a world is built of triangles");
        }
        return Fail("not a readable scene (" + why + ")");
    }

    // Every mesh was points or lines: the world would be empty.
    bool NoTriangles(const aiScene& in) {
        bool points = in.mNumMeshes > 0;
        for (unsigned int i = 0; i < in.mNumMeshes; ++i)
            if (in.mMeshes[i]->mPrimitiveTypes != aiPrimitiveType_POINT) points = false;
        if (points) return Fail("the scene is a point cloud: a world is built of triangles");
        return Fail("the scene holds no triangles (only points or lines): a world is built of triangles");
    }

    // The importer adds a default material of its own, and a scene may carry materials no
    // mesh uses: only the used ones go into the world, in their order.
    void DropUnusedMaterials() {
        std::vector<int> remap(m_Scene.materials.size(), -1);
        for (const MeshDesc& m : m_Scene.meshes) remap[static_cast<size_t>(m.material)] = 0;
        std::vector<MaterialDesc> kept;
        std::vector<std::string> keptTextures;
        for (size_t i = 0; i < remap.size(); ++i) {
            if (remap[i] < 0) {
                // The importer's own default is named so for OBJ and left unnamed for glTF:
                // neither was the scene's.
                const std::string& name = m_Scene.materials[i].name;
                if (!name.empty() && name != AI_DEFAULT_MATERIAL_NAME) ++m_Scene.notes.unusedMaterials;
                continue;
            }
            remap[i] = static_cast<int>(kept.size());
            kept.push_back(m_Scene.materials[i]);
            keptTextures.push_back(m_TextureNames[i]);
        }
        m_Scene.materials.swap(kept);
        m_TextureNames.swap(keptTextures);
        for (MeshDesc& m : m_Scene.meshes) m.material = remap[static_cast<size_t>(m.material)];
    }

    // A texture by the name its material gives: a picture embedded in the scene (a .glb's
    // buffer, a data URI, named "*n" by Assimp) or a file beside the scene, PNG or JPEG;
    // resampled where its sides are not what the graphics processor takes.
    int Texture(const aiScene& in, const std::string& name) {
        std::map<std::string, int>::const_iterator found = m_TextureIndex.find(name);
        if (found != m_TextureIndex.end()) return found->second;
        TextureDesc texture;
        std::string why;
        if (const aiTexture* embedded = in.GetEmbeddedTexture(name.c_str())) {
            if (!Embedded(*embedded, texture, why)) return Fail("texture " + Quoted(name) + " " + why), -1;
            ++m_Scene.notes.decodedTextures;
        } else {
            fs::path file;
            if (!TexturePath(m_Folder, name, file, why)) return Fail(why), -1;
            PictureKind kind = PictureKind::Png;
            if (!ReadPicture(file.string(), texture, why, &kind)) return Fail(why), -1;
            // What the file holds counts, not what its name says.
            if (kind != PictureKind::Png) ++m_Scene.notes.decodedTextures;
        }
        if (!PowerOfTwo(texture.width) || !PowerOfTwo(texture.height) || texture.width > kMaxTextureSide ||
            texture.height > kMaxTextureSide) {
            const uint32_t width = NearestTextureSide(texture.width), height = NearestTextureSide(texture.height);
            Warn("texture " + Quoted(name) + " is " + std::to_string(texture.width) + " x " + std::to_string(texture.height) +
                 ": resampled to " + std::to_string(width) + " x " + std::to_string(height) +
                 " (sides must be powers of two up to " + std::to_string(kMaxTextureSide) + ")");
            ResampleTexture(texture, width, height);
            ++m_Scene.notes.resampledTextures;
        }
        texture.name = name;
        m_Scene.textures.push_back(std::move(texture));
        const int index = static_cast<int>(m_Scene.textures.size()) - 1;
        m_TextureIndex[name] = index;
        return index;
    }

    // An embedded picture: compressed bytes (height 0, width the byte count) or Assimp's
    // own texels (B, G, R, A).
    static bool Embedded(const aiTexture& in, TextureDesc& texture, std::string& why) {
        if (in.mHeight == 0) return DecodePicture(reinterpret_cast<const uint8_t*>(in.pcData), in.mWidth, texture, why);
        if (in.mWidth > kMaxPictureSide || in.mHeight > kMaxPictureSide) {
            why = "is " + std::to_string(in.mWidth) + " x " + std::to_string(in.mHeight) + ": too large";
            return false;
        }
        texture.width = in.mWidth;
        texture.height = in.mHeight;
        texture.rgba.resize(static_cast<size_t>(in.mWidth) * in.mHeight * 4);
        for (size_t i = 0; i < static_cast<size_t>(in.mWidth) * in.mHeight; ++i) {
            const aiTexel& t = in.pcData[i];
            texture.rgba[i * 4 + 0] = t.r, texture.rgba[i * 4 + 1] = t.g, texture.rgba[i * 4 + 2] = t.b, texture.rgba[i * 4 + 3] = t.a;
        }
        NoteTranslucence(texture);
        return true;
    }

    void Material(const aiMaterial& in) {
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
        std::string textureName;
        if (in.GetTexture(aiTextureType_BASE_COLOR, 0, &texture) == AI_SUCCESS ||
            in.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
            textureName = texture.C_Str();
        }
        m_Scene.materials.push_back(m);
        m_TextureNames.push_back(textureName);
    }

    bool Mesh(const aiMesh& in, unsigned int index) {
        MeshDesc m;
        m.name = in.mName.length ? in.mName.C_Str() : "mesh" + std::to_string(index);
        if (!(in.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) {
            const bool lines = (in.mPrimitiveTypes & aiPrimitiveType_LINE) != 0;
            Warn("mesh " + Quoted(m.name) + " holds " + (lines ? "lines" : "points") + ", not triangles: left out");
            ++m_Scene.notes.droppedMeshes;
            return true;
        }
        if (in.mNumVertices == 0 || in.mNumFaces == 0) return Fail("mesh " + Quoted(m.name) + " is empty");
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
            if (in.mColors[0]) m.colours.insert(m.colours.end(), {in.mColors[0][v].r, in.mColors[0][v].g, in.mColors[0][v].b, in.mColors[0][v].a});
        }
        // Faces of other kinds beside the triangles (the importer sorts them apart) are skipped.
        for (unsigned int f = 0; f < in.mNumFaces; ++f) {
            const aiFace& face = in.mFaces[f];
            if (face.mNumIndices == 3) m.indices.insert(m.indices.end(), face.mIndices, face.mIndices + 3);
        }
        if (m.indices.empty()) return Fail("mesh " + Quoted(m.name) + " is empty");
        const uint32_t triangles = static_cast<uint32_t>(m.indices.size() / 3);
        if (triangles <= kMaxMeshTriangles && m.VertexCount() <= kMaxMeshVertices) {
            m_MeshPieces[index].push_back(static_cast<int>(m_Scene.meshes.size()));
            m_Scene.meshes.push_back(std::move(m));
            return true;
        }
        Split(m, index);
        return true;
    }

    // A mesh too large for one recording (or for 16-bit indices) becomes consecutive
    // pieces of at most kMaxMeshTriangles triangles, each with only the vertices it uses,
    // all carried by the mesh's nodes.
    void Split(const MeshDesc& whole, unsigned int index) {
        const size_t triangles = whole.indices.size() / 3;
        const size_t pieces = (triangles + kMaxMeshTriangles - 1) / kMaxMeshTriangles;
        for (size_t p = 0; p < pieces; ++p) {
            MeshDesc piece;
            piece.name = pieces > 1 ? whole.name + "_" + std::to_string(p + 1) : whole.name;
            piece.material = whole.material;
            std::map<uint32_t, uint32_t> renumber;
            const size_t first = p * kMaxMeshTriangles * 3;
            const size_t end = std::min(whole.indices.size(), first + static_cast<size_t>(kMaxMeshTriangles) * 3);
            for (size_t i = first; i < end; ++i) {
                const uint32_t v = whole.indices[i];
                std::map<uint32_t, uint32_t>::iterator at = renumber.find(v);
                if (at == renumber.end()) {
                    at = renumber.emplace(v, piece.VertexCount()).first;
                    piece.positions.insert(piece.positions.end(), &whole.positions[v * 3], &whole.positions[v * 3] + 3);
                    if (!whole.normals.empty())
                        piece.normals.insert(piece.normals.end(), &whole.normals[v * 3], &whole.normals[v * 3] + 3);
                    if (!whole.uvs.empty()) piece.uvs.insert(piece.uvs.end(), &whole.uvs[v * 2], &whole.uvs[v * 2] + 2);
                    if (!whole.colours.empty())
                        piece.colours.insert(piece.colours.end(), &whole.colours[v * 4], &whole.colours[v * 4] + 4);
                }
                piece.indices.push_back(at->second);
            }
            m_MeshPieces[index].push_back(static_cast<int>(m_Scene.meshes.size()));
            m_Scene.meshes.push_back(std::move(piece));
        }
        if (pieces > 1) {
            ++m_Scene.notes.splitMeshes;
            m_Scene.notes.splitPieces += static_cast<unsigned int>(pieces);
            Warn("mesh " + Quoted(whole.name) + " has " + std::to_string(triangles) + " triangles: split into " +
                 std::to_string(pieces) + " meshes of at most " + std::to_string(kMaxMeshTriangles) +
                 " (what one recording holds)");
        }
    }

    bool Node(const aiNode& in, const aiMatrix4x4& parent) {
        const aiMatrix4x4 world = parent * in.mTransformation;
        m_NodeWorld[in.mName.C_Str()] = world;
        NodeDesc n;
        for (unsigned int i = 0; i < in.mNumMeshes; ++i) {
            if (in.mMeshes[i] >= m_MeshPieces.size()) continue;
            for (int piece : m_MeshPieces[in.mMeshes[i]]) n.meshes.push_back(piece);
        }
        if (!n.meshes.empty()) {
            n.name = in.mName.C_Str();
            if (!MaterialKinds(in, n) || !DrawnInPlace(in, n)) return false;
            ToEngineMatrix(world, n.matrix);
            m_Scene.nodes.push_back(std::move(n));
        }
        for (unsigned int i = 0; i < in.mNumChildren; ++i)
            if (!Node(*in.mChildren[i], world)) return false;
        return true;
    }

    // The meshes of the nodes whose extras hold "unjoined": true.
    bool DrawnInPlace(const aiNode& in, NodeDesc& n) {
        const aiMetadataEntry* entry = Extra(in, kInPlaceExtra);
        if (!entry) return true;
        if (entry->mType != AI_BOOL || !entry->mData) {
            return Fail("node " + Quoted(in.mName.C_Str()) + ": its extra \"drawnInPlace\" is not true or false");
        }
        n.drawnInPlace = *static_cast<const bool*>(entry->mData);
        return true;
    }

    bool UnjoinedMeshes(const aiNode& in, std::set<unsigned int>& meshes) {
        if (const aiMetadataEntry* entry = Extra(in, kUnjoinedExtra)) {
            if (entry->mType != AI_BOOL || !entry->mData) {
                return Fail("node " + Quoted(in.mName.C_Str()) + ": its extra \"unjoined\" is not true or false");
            }
            if (*static_cast<const bool*>(entry->mData)) meshes.insert(in.mMeshes, in.mMeshes + in.mNumMeshes);
        }
        for (unsigned int i = 0; i < in.mNumChildren; ++i)
            if (!UnjoinedMeshes(*in.mChildren[i], meshes)) return false;
        return true;
    }

    // The meshes the importer made of the node's own meshes (split ones in pieces).
    void NodeMeshes(const aiNode& in, std::vector<int>& meshes) const {
        for (unsigned int i = 0; i < in.mNumMeshes; ++i) {
            if (in.mMeshes[i] >= m_MeshPieces.size()) continue;
            for (int piece : m_MeshPieces[in.mMeshes[i]]) meshes.push_back(piece);
        }
    }

    // The hierarchy kept (the cars): every node placed relative to its parent. The top
    // node, when it carries no meshes and no extras (the importer's own root over a
    // scene's several roots, or a bare group), is not kept: its children are the roots,
    // placed by it. Light nodes are the lights' (placed whole, in the lists).
    bool Hierarchy(const aiNode& in, const aiMatrix4x4& parentWorld, const aiMatrix4x4& fold, int parent, bool top) {
        const aiMatrix4x4 world = parentWorld * in.mTransformation;
        m_NodeWorld[in.mName.C_Str()] = world;
        const bool bare = in.mNumMeshes == 0 && (!in.mMetaData || in.mMetaData->mNumProperties == 0);
        if ((top && bare) || m_LightNames.count(in.mName.C_Str())) {
            const aiMatrix4x4 placed = fold * in.mTransformation;
            for (unsigned int i = 0; i < in.mNumChildren; ++i)
                if (!Hierarchy(*in.mChildren[i], world, placed, parent, false)) return false;
            return true;
        }
        NodeDesc n;
        n.name = in.mName.C_Str();
        n.parent = parent;
        ToEngineMatrix(fold * in.mTransformation, n.matrix);
        NodeMeshes(in, n.meshes);
        n.kind = n.meshes.empty() ? NodeDesc::NULL_OBJECT : NodeDesc::MODEL;
        unsigned int levels = 0;
        if (const aiMetadataEntry* lod = Extra(in, kLodExtra)) {
            if (!LodGroup(in, *lod, n)) return false;
            levels = static_cast<unsigned int>(n.distances.size());
        }
        if (!MaterialKinds(in, n) || !DrawnInPlace(in, n)) return false;
        const int index = static_cast<int>(m_Scene.nodes.size());
        m_Scene.nodes.push_back(std::move(n));
        aiMatrix4x4 identity;
        for (unsigned int i = levels; i < in.mNumChildren; ++i)
            if (!Hierarchy(*in.mChildren[i], world, identity, index, false)) return false;
        return true;
    }

    // A level-of-detail group ("lod": its switch distances in metres, ascending): its
    // first children, one a distance, are its levels, nearest first. A level gives its
    // meshes, in the group's space; it holds nothing else.
    bool LodGroup(const aiNode& in, const aiMetadataEntry& entry, NodeDesc& n) {
        const std::string node = Quoted(in.mName.C_Str());
        if (!n.meshes.empty()) return Fail("node " + node + ": a level-of-detail group carries its meshes in its levels");
        if (entry.mType != AI_AIMETADATA || !entry.mData) {
            return Fail("node " + node + ": its extra \"lod\" is not a list of distances");
        }
        const aiMetadata& list = *static_cast<const aiMetadata*>(entry.mData);
        if (list.mNumProperties == 0) return Fail("node " + node + ": its extra \"lod\" lists no distance");
        if (list.mNumProperties > in.mNumChildren) {
            return Fail("node " + node + ": its extra \"lod\" lists " + std::to_string(list.mNumProperties) +
                        " distances for " + std::to_string(in.mNumChildren) + " child nodes (one level each)");
        }
        for (unsigned int k = 0; k < list.mNumProperties; ++k) {
            double distance = 0.0;
            if (!ExtraNumber(list.mValues[k], distance) || !std::isfinite(distance) || distance <= 0.0 ||
                (!n.distances.empty() && distance <= n.distances.back())) {
                return Fail("node " + node + ": its extra \"lod\" is not a list of positive distances in ascending order");
            }
            const aiNode& level = *in.mChildren[k];
            const size_t before = n.meshes.size();
            NodeMeshes(level, n.meshes);
            if (n.meshes.size() == before || level.mNumChildren != 0) {
                return Fail("node " + node + ": its level " + Quoted(level.mName.C_Str()) +
                            " must carry meshes and no child nodes");
            }
            n.distances.push_back(static_cast<float>(distance));
            n.levelEnds.push_back(static_cast<uint32_t>(n.meshes.size()));
        }
        n.kind = NodeDesc::LOD_GROUP;
        return true;
    }

    // A kind's name in the extras.
    static bool KindNamed(const aiMetadataEntry& entry, MaterialDesc::Kind& kind, std::string& name) {
        if (entry.mType != AI_AISTRING || !entry.mData) return false;
        name = static_cast<const aiString*>(entry.mData)->C_Str();
        if (name == "alpha-specular") kind = MaterialDesc::ALPHA_SPECULAR;
        else if (name == "sphere-environment") kind = MaterialDesc::SPHERE_ENVIRONMENT;
        else return false;
        return true;
    }

    // The kinds a node's extras ask of its meshes' materials: "material" a text
    // ("alpha-specular" or "sphere-environment") gives every one that kind; an object
    // gives the materials it names their kinds and leaves the others plain (a car's
    // chassis, glossy and matt); without the key all are plain.
    bool MaterialKinds(const aiNode& in, const NodeDesc& n) {
        const aiMetadataEntry* entry = Extra(in, kMaterialExtra);
        const std::string node = Quoted(in.mName.C_Str());
        MaterialDesc::Kind all = MaterialDesc::PLAIN;
        std::map<std::string, MaterialDesc::Kind> named;
        std::string value;
        if (entry && entry->mType == AI_AIMETADATA && entry->mData) {
            const aiMetadata& list = *static_cast<const aiMetadata*>(entry->mData);
            for (unsigned int k = 0; k < list.mNumProperties; ++k) {
                const std::string material = list.mKeys[k].C_Str();
                MaterialDesc::Kind kind = MaterialDesc::PLAIN;
                if (!KindNamed(list.mValues[k], kind, value)) {
                    return Fail("node " + node + ": its extra \"material\" asks of material " + Quoted(material) +
                                " neither \"alpha-specular\" nor \"sphere-environment\"");
                }
                const bool used = std::any_of(n.meshes.begin(), n.meshes.end(), [&](int mesh) {
                    return m_Scene.materials[static_cast<size_t>(m_Scene.meshes[static_cast<size_t>(mesh)].material)].name == material;
                });
                if (!used) {
                    return Fail("node " + node + ": its extra \"material\" names " + Quoted(material) +
                                ", a material none of its meshes uses");
                }
                named[material] = kind;
            }
        } else if (entry) {
            if (entry->mType != AI_AISTRING || !entry->mData) {
                return Fail("node " + node + ": its extra \"material\" is not a text or an object naming materials");
            }
            if (!KindNamed(*entry, all, value)) {
                return Fail("node " + node + ": its extra \"material\" is " + Quoted(value) +
                            ", neither \"alpha-specular\" nor \"sphere-environment\"");
            }
        }
        for (int mesh : n.meshes) {
            const size_t index = static_cast<size_t>(m_Scene.meshes[static_cast<size_t>(mesh)].material);
            const std::map<std::string, MaterialDesc::Kind>::const_iterator kind = named.find(m_Scene.materials[index].name);
            if (!SetMaterialKind(index, kind == named.end() ? all : kind->second, n.name)) return false;
        }
        return true;
    }

    // The material becomes of the kind; a material that another node made of another
    // kind is refused (one material is drawn one way).
    bool SetMaterialKind(size_t index, MaterialDesc::Kind kind, const std::string& node) {
        MaterialDesc& m = m_Scene.materials[index];
        if (m_MaterialKindSet[index] && m.kind != kind) {
            return Fail("material " + Quoted(m.name) + " is used by nodes asking for different kinds of material (node " +
                        Quoted(node) + ")");
        }
        m_MaterialKindSet[index] = true;
        m.kind = kind;
        // Its alpha is the specular mask, not a transparency.
        if (kind == MaterialDesc::ALPHA_SPECULAR) m.translucent = false;
        return true;
    }

    // A scene without lights would show its lit materials at the ambient floor only, dark
    // silhouettes: one white-ish sun from above, over the viewer's left shoulder when the
    // scene is seen down -Z, as most tools show a model.
    void DefaultLight() {
        LightDesc l;
        l.name = kDefaultLightName;
        l.kind = LightDesc::DIRECTIONAL;
        const float d[3] = {0.4f, -0.8f, -0.45f};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int i = 0; i < 3; ++i) l.direction[i] = d[i] / length;
        l.colour[0] = l.colour[1] = l.colour[2] = 0.8f;
        m_Scene.lights.push_back(l);
        m_Scene.notes.defaultLight = true;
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

    // Pictures that no material draws but the game finds by name (glow halos, paint,
    // numbers, skid marks): listed by a node's extras as "textures", a text or a list of
    // texts, they join the textures in node order (a picture a material uses already is
    // not added twice).
    bool ExtraTextures(const aiScene& scene, const aiNode& in) {
        const aiMetadata* extras = in.mMetaData;
        for (unsigned int i = 0; extras && i < extras->mNumProperties; ++i) {
            if (extras->mKeys[i] != aiString(kTexturesExtra)) continue;
            const aiMetadataEntry& entry = extras->mValues[i];
            std::vector<const aiMetadataEntry*> names;
            if (entry.mType == AI_AIMETADATA && entry.mData) {
                const aiMetadata& list = *static_cast<const aiMetadata*>(entry.mData);
                for (unsigned int k = 0; k < list.mNumProperties; ++k) names.push_back(&list.mValues[k]);
            } else {
                names.push_back(&entry);
            }
            for (const aiMetadataEntry* name : names) {
                if (name->mType != AI_AISTRING || !name->mData) {
                    return Fail("node " + Quoted(in.mName.C_Str()) + ": its extra \"textures\" is not a text or a list of texts");
                }
                if (Texture(scene, static_cast<const aiString*>(name->mData)->C_Str()) < 0) {
                    m_Error += " (node " + Quoted(in.mName.C_Str()) + ")";
                    return false;
                }
            }
        }
        for (unsigned int i = 0; i < in.mNumChildren; ++i)
            if (!ExtraTextures(scene, *in.mChildren[i])) return false;
        return true;
    }

    std::string m_Path;
    fs::path m_Folder;
    ImportOptions m_Options;
    SceneDesc& m_Scene;
    std::string& m_Error;
    FormatImporter m_Importer;
    std::map<std::string, int> m_TextureIndex;
    std::vector<std::string> m_TextureNames;       // per material: its texture's name or ""
    std::vector<std::vector<int>> m_MeshPieces;    // per Assimp mesh: the meshes it became
    std::map<std::string, aiMatrix4x4> m_NodeWorld;
    std::set<std::string> m_LightNames;
    FormatImporter m_AsStored;                     // the scene again, its vertices not joined
    std::vector<bool> m_MaterialKindSet;           // per material: a node has given its kind
};

}  // namespace

bool ImportScene(const std::string& path, SceneDesc& scene, std::string& error, const ImportOptions& options) {
    scene = SceneDesc();
    error.clear();
    Importer importer(path, options, scene, error);
    return importer.Run();
}

}  // namespace WorldBuild
