// What the world builder keeps of an interchange scene, once read and checked: plain
// data, independent of the importer and of the engine, in the engine's conventions
// (row-vector matrices, texture rows top first, 16-bit-indexable meshes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace WorldBuild {

// A PNG picture as 8-bit R, G, B, A bytes, rows top first.
struct TextureDesc {
    std::string name;  // the file name as the scene gives it
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
    bool translucent = false;  // some texel's alpha is below 255
};

struct MaterialDesc {
    // What the race world sorts materials by, from the extras of the nodes that use them.
    enum Kind {
        PLAIN,               // unlit or lit as the scene shades it
        ALPHA_SPECULAR,      // unlit, its alpha the specular mask (never translucent)
        SPHERE_ENVIRONMENT,  // lit, reflecting the environment texture the race world gives
    };
    std::string name;
    Kind kind = PLAIN;
    bool lit = true;                           // false: the scene asks for no shading
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // base colour and opacity
    float ambient[3] = {0.0f, 0.0f, 0.0f};     // lit: the light floor; unlit: added colour
    int texture = -1;                          // index into the textures, or -1
    bool translucent = false;                  // drawn with the alpha nodes
    bool twoSided = false;                     // both faces drawn; else back faces culled
};

// Triangles only; positions always, normals and texture coordinates when the scene has
// them (normals are made for lit meshes that lack them).
struct MeshDesc {
    std::string name;
    int material = 0;
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> normals;    // empty or x, y, z per vertex
    std::vector<float> uvs;        // empty or u, v per vertex (v = 0 at the texture's top row)
    std::vector<float> colours;    // empty or r, g, b, a per vertex (0..1)
    std::vector<uint32_t> indices; // three per triangle
    uint32_t VertexCount() const { return static_cast<uint32_t>(positions.size() / 3); }
};

// A scene node. Flattened (the default), only nodes carrying meshes are kept, each placed
// by its whole chain of parents; with the hierarchy kept (the cars), every node is kept,
// placed relative to its parent.
struct NodeDesc {
    enum Kind {
        MODEL,        // draws its meshes
        NULL_OBJECT,  // a place only (a car's exhaust dummies)
        LOD_GROUP,    // draws one level of its meshes, chosen by the camera's distance
    };
    std::string name;
    Kind kind = MODEL;
    int parent = -1;   // index of the parent node (always before it), or -1 for a root
    float matrix[16];  // to the parent's space (or the world's), row vectors: rows 0-2 axes, row 3 translation
    std::vector<int> meshes;
    // A level-of-detail group: level i draws meshes [end of level i - 1, levelEnds[i])
    // while the camera is nearer than distances[i] (metres, ascending).
    std::vector<uint32_t> levelEnds;
    std::vector<float> distances;
    // Drawn in its hierarchy's walk with the opaque nodes, its translucent materials blending
    // there, rather than on its own by an alpha pass (extras "drawnInPlace": true).
    bool drawnInPlace = false;
};

struct LightDesc {
    enum Kind { AMBIENT, DIRECTIONAL, POINT, SPOT };
    std::string name;
    Kind kind = DIRECTIONAL;
    float colour[3] = {1.0f, 1.0f, 1.0f};  // 0..1 after scaling into the attenuation
    float position[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, -1.0f};
    float attenuation[3] = {1.0f, 0.0f, 0.0f};  // constant, linear, quadratic
    float cosCutoff = -1.0f;                    // spot lights: cosine of the outer half-angle
};

// What the import changed or left out to make the scene fit the engine, for the warnings
// and the success line.
struct ImportNotes {
    unsigned int droppedMeshes = 0;      // points or lines, left out
    unsigned int unusedMaterials = 0;    // no mesh used them: left out, their textures unread
    unsigned int splitMeshes = 0;        // meshes too large for one recording ...
    unsigned int splitPieces = 0;        // ... and the meshes they became
    unsigned int resampledTextures = 0;  // sides made powers of two
    unsigned int decodedTextures = 0;    // JPEG or embedded pictures turned into texels
    bool defaultLight = false;           // the scene had no light: one was added
    std::vector<std::string> warnings;   // one line each
};

struct SceneDesc {
    std::string name;
    ImportNotes notes;
    std::vector<TextureDesc> textures;
    std::vector<MaterialDesc> materials;
    std::vector<MeshDesc> meshes;
    std::vector<NodeDesc> nodes;
    std::vector<LightDesc> lights;
};

// The largest vertex count of one mesh: its indices are 16 bits wide.
constexpr uint32_t kMaxMeshVertices = 65536;
// The most triangles one mesh keeps: a mesh is drawn from one recording of at most
// 0x18000 bytes of commands (CWIICommandsBuffer), each triangle taking three vertices of
// up to three 16-bit indices (position, normal, texture coordinate), 18 bytes; 4096
// triangles (73 728 bytes) leave room for the material's set-up. Larger meshes are split.
constexpr uint32_t kMaxMeshTriangles = 4096;
// The largest texture side the graphics processor takes.
constexpr uint32_t kMaxTextureSide = 1024;

}  // namespace WorldBuild
