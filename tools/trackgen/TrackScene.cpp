#include "tools/trackgen/TrackScene.h"

#include <cstdio>

namespace TrackGen {

namespace {

using NOX::GVector3;
using WorldBuild::MaterialDesc;
using WorldBuild::MeshDesc;
using WorldBuild::NodeDesc;

// A mesh holds at most 4096 triangles: the road is cut into pieces of this many stretches.
constexpr int kStretchesPerMesh = 1024;

void Vertex(MeshDesc& mesh, const GVector3& p) {
    mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
}

void Quad(MeshDesc& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

int Material(WorldBuild::SceneDesc& scene, const char* name, float r, float g, float b) {
    MaterialDesc m;
    m.name = name;
    m.lit = false;
    m.diffuse[0] = r, m.diffuse[1] = g, m.diffuse[2] = b;
    // Seen from either side: the generator does not care which way its quads wind.
    m.twoSided = true;
    scene.materials.push_back(m);
    return static_cast<int>(scene.materials.size()) - 1;
}

NodeDesc Node(const std::string& name, const GVector3& at, std::vector<int> meshes) {
    NodeDesc node;
    node.name = name;
    for (int k = 0; k < 16; ++k) node.matrix[k] = k % 5 == 0 ? 1.0f : 0.0f;
    node.matrix[12] = at.x, node.matrix[13] = at.y, node.matrix[14] = at.z;
    node.meshes = std::move(meshes);
    return node;
}

}  // namespace

WorldBuild::SceneDesc BuildScene(const TrackLayout& layout) {
    const STrackSource& source = layout.Source();
    WorldBuild::SceneDesc scene;
    scene.name = source.name;
    const int road = Material(scene, "Road", 0.35f, 0.35f, 0.38f);
    const int wall = Material(scene, "Wall", 0.85f, 0.2f, 0.15f);
    const int cone = Material(scene, "Cone", 1.0f, 0.5f, 0.0f);
    const int box = Material(scene, "Box", 0.6f, 0.45f, 0.25f);
    const int n = layout.SampleCount();
    const double half = 0.5 * source.width;
    auto at = [&](int i, double lateral) { return layout.Place(layout.SampleStep() * (i % n), lateral); };
    std::vector<int> trackMeshes;
    for (int first = 0; first < n; first += kStretchesPerMesh) {
        const int last = first + kStretchesPerMesh < n ? first + kStretchesPerMesh : n;
        MeshDesc surface, walls;
        surface.name = "Road" + std::to_string(first / kStretchesPerMesh);
        walls.name = "Walls" + std::to_string(first / kStretchesPerMesh);
        surface.material = road;
        walls.material = wall;
        const GVector3 up(0.0f, kWallHeight, 0.0f);
        for (int i = first; i <= last; ++i) {
            Vertex(surface, at(i, half));
            Vertex(surface, at(i, -half));
            Vertex(walls, at(i, half));
            Vertex(walls, at(i, half) + up);
            Vertex(walls, at(i, -half));
            Vertex(walls, at(i, -half) + up);
        }
        for (uint32_t k = 0; k < static_cast<uint32_t>(last - first); ++k) {
            Quad(surface, 2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2);
            Quad(walls, 4 * k, 4 * k + 4, 4 * k + 5, 4 * k + 1);
            Quad(walls, 4 * k + 2, 4 * k + 3, 4 * k + 7, 4 * k + 6);
        }
        scene.meshes.push_back(surface);
        trackMeshes.push_back(static_cast<int>(scene.meshes.size()) - 1);
        scene.meshes.push_back(walls);
        trackMeshes.push_back(static_cast<int>(scene.meshes.size()) - 1);
    }
    scene.nodes.push_back(Node("Track", GVector3(0.0f, 0.0f, 0.0f), trackMeshes));

    // A square pyramid for the cones, a cube for the boxes; both stand on their origin.
    MeshDesc coneMesh;
    coneMesh.name = "Cone";
    coneMesh.material = cone;
    const float c = 0.5f * kConeBase;
    for (const GVector3& p : {GVector3(-c, 0, -c), GVector3(c, 0, -c), GVector3(c, 0, c), GVector3(-c, 0, c),
                              GVector3(0, kConeHeight, 0)}) {
        Vertex(coneMesh, p);
    }
    coneMesh.indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
    MeshDesc boxMesh;
    boxMesh.name = "Box";
    boxMesh.material = box;
    const float b = 0.5f * kBoxSide;
    for (int k = 0; k < 8; ++k) {
        Vertex(boxMesh, GVector3(k & 1 ? b : -b, k & 2 ? kBoxSide : 0.0f, k & 4 ? b : -b));
    }
    boxMesh.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                       2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    scene.meshes.push_back(coneMesh);
    const int coneIndex = static_cast<int>(scene.meshes.size()) - 1;
    scene.meshes.push_back(boxMesh);
    const int boxIndex = static_cast<int>(scene.meshes.size()) - 1;
    int cones = 0, boxes = 0;
    for (const SObject& o : source.objects) {
        char name[16];
        const bool isCone = o.kind == SObject::eCone;
        std::snprintf(name, sizeof name, "%s%02d", isCone ? "MO_Cone" : "MO_Box", isCone ? cones++ : boxes++);
        scene.nodes.push_back(Node(name, layout.Place(o.distance, o.lateral), {isCone ? coneIndex : boxIndex}));
    }
    return scene;
}

}  // namespace TrackGen
