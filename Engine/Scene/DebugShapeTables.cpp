/*
 * Supplies the vertex and index tables of the debug shapes: the box from literals, the cylinder,
 * cone and arrow from ring sections written one after another, the sphere from angles. Each getter
 * returns a function-local static, filled on its first call and shared by later ones, so callers
 * may keep the reference while the program runs. The array sizes are worked out separately from
 * the loops that fill them, and the two must agree.
 */
#include "Engine/Scene/DebugShapeTables.h"

#include <cmath>

namespace NOX {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One ring section of a stack, appended to fixed tables.
struct SSection {
    float y0, y1, r0, r1;
    unsigned int n;
};

// Six rings of n vertices and a centre at each end: n = 18 gives 6 * 18 + 2 = 110.
constexpr unsigned int SectionVertices(unsigned int n) { return 6 * n + 2; }
// Two fans of n triangles and five bands of 2n: n + 10n + n, so n = 18 gives 216. Changing the
// number of rings in Add means changing both formulas.
constexpr unsigned int SectionTriangles(unsigned int n) { return 12 * n; }

// Writes sections into vertex and index storage sized for them.
class CStackWriter {
public:
    // The storage stays the caller's and no bounds are checked here, so it must have room for all
    // sections that will be added.
    CStackWriter(float* vertices, u32* indices) : m_pVertices(vertices), m_pIndices(indices) {}

    void Add(const SSection& s) {
        // Indices count from the start of the whole table, so a section shifts its own by the
        // vertices already written. This has to be read before the first Vertex call moves the
        // counter. In the arrow the sections start at 0, 110 and 220.
        const u32 base = m_uiVertexCount;
        const u32 bottom = base;
        const u32 firstRing = base + 1;
        const u32 top = base + 1 + 6 * s.n;
        Vertex(0.0f, s.y0, 0.0f, 0.0f, -1.0f, 0.0f);
        for (unsigned int i = 0; i < 6; ++i) {
            // Dividing by 5 puts ring 0 exactly at y0 and ring 5 at y1. On the cone, ring 2 lies
            // at y = 0.4 with radius 1 - 0.4 = 0.6.
            const float y = s.y0 + (s.y1 - s.y0) * static_cast<float>(i) / 5.0f;
            const float r = s.r0 + (s.r1 - s.r0) * static_cast<float>(i) / 5.0f;
            for (unsigned int k = 0; k < s.n; ++k) {
                const double angle = 2.0 * kPi * k / s.n;
                const float c = static_cast<float>(std::cos(angle));
                const float sn = static_cast<float>(std::sin(angle));
                // The second vector points straight away from the axis and ignores the slope, so
                // on a cone it is horizontal too. The caps reuse these rim vertices and their
                // vectors.
                Vertex(r * c, y, -r * sn, c, 0.0f, -sn);
            }
        }
        Vertex(0.0f, s.y1, 0.0f, 0.0f, 1.0f, 0.0f);

        // The remainder closes the ring: with n = 18, k + 1 = 18 comes back to vertex 0 instead of
        // running into the next ring.
        auto ring = [&](unsigned int i, unsigned int k) { return firstRing + i * s.n + (k % s.n); };
        // The ring runs counter-clockwise seen from above, so the bottom fan takes k + 1 before k
        // to face down, while the top fan keeps the order.
        for (unsigned int k = 0; k < s.n; ++k) Triangle(bottom, ring(0, k + 1), ring(0, k));
        for (unsigned int i = 0; i < 5; ++i) {
            for (unsigned int k = 0; k < s.n; ++k) {
                Triangle(ring(i, k), ring(i, k + 1), ring(i + 1, k));
                Triangle(ring(i + 1, k), ring(i, k + 1), ring(i + 1, k + 1));
            }
        }
        // When r1 is 0, ring 5 falls onto the centre, and this fan and half of the last band have
        // no area. They are still written, which keeps the triangle count at 12 * n.
        for (unsigned int k = 0; k < s.n; ++k) Triangle(top, ring(5, k), ring(5, k + 1));
    }

    u32 VertexCount() const { return m_uiVertexCount; }
    u32 TriangleCount() const { return m_uiTriangleCount; }

private:
    void Vertex(float x, float y, float z, float nx, float ny, float nz) {
        float* v = m_pVertices + 6 * m_uiVertexCount++;
        v[0] = x;
        v[1] = y;
        v[2] = z;
        v[3] = nx;
        v[4] = ny;
        v[5] = nz;
    }
    void Triangle(u32 a, u32 b, u32 c) {
        u32* t = m_pIndices + 3 * m_uiTriangleCount++;
        t[0] = a;
        t[1] = b;
        t[2] = c;
    }

    float* m_pVertices;
    u32* m_pIndices;
    u32 m_uiVertexCount = 0;
    u32 m_uiTriangleCount = 0;
};

// A stack of sections in tables of exactly the sections' size.
template <unsigned int Vertices, unsigned int Triangles>
struct TStackTable {
    float vertices[6 * Vertices];
    u32 indices[3 * Triangles];
    SDebugShapeTable table;

    template <unsigned int Count>
    explicit TStackTable(const SSection (&sections)[Count]) {
        CStackWriter writer(vertices, indices);
        for (const SSection& s : sections) writer.Add(s);
        // The table points into this object's own arrays, so a copy of the object would still
        // refer to the original's storage.
        table = SDebugShapeTable{vertices, writer.VertexCount(), 6, indices, writer.TriangleCount()};
    }
};

// Each position is followed by the signs of its corner, a vector of length about 1.73. The three
// faces at a corner share one vertex, so there are no per-face normals.
const float g_aBoxVertices[8 * 6] = {
    -0.5f, -0.5f, 0.5f,  -1.0f, -1.0f, 1.0f,  0.5f, -0.5f, 0.5f,  1.0f, -1.0f, 1.0f,
    -0.5f, -0.5f, -0.5f, -1.0f, -1.0f, -1.0f, 0.5f, -0.5f, -0.5f, 1.0f, -1.0f, -1.0f,
    -0.5f, 0.5f,  0.5f,  -1.0f, 1.0f,  1.0f,  0.5f, 0.5f,  0.5f,  1.0f, 1.0f,  1.0f,
    -0.5f, 0.5f,  -0.5f, -1.0f, 1.0f,  -1.0f, 0.5f, 0.5f,  -0.5f, 1.0f, 1.0f,  -1.0f,
};
const u32 g_aBoxIndices[12 * 3] = {0, 2, 3, 3, 1, 0, 4, 5, 7, 7, 6, 4, 0, 1, 5, 5, 4, 0,
                                   1, 3, 7, 7, 5, 1, 3, 2, 6, 6, 7, 3, 2, 0, 4, 4, 6, 2};

constexpr SSection kCylinderSections[] = {{0.0f, 1.0f, 1.0f, 1.0f, 18}};
constexpr SSection kConeSections[] = {{0.0f, 1.0f, 1.0f, 0.0f, 24}};
// Each section begins at the height where the one before ends, and each brings its own two caps.
constexpr SSection kArrowSections[] = {
    {0.0f, 0.1f, 1.0f, 1.0f, 18},   // base plate
    {0.1f, 0.6f, 0.25f, 0.25f, 18}, // shaft
    {0.6f, 1.0f, 0.4f, 0.0f, 24},   // head
};

// The sphere: north pole, seven rings of 16, south pole.
struct SSphereTable {
    static constexpr unsigned int kRings = 7;
    static constexpr unsigned int kPerRing = 16;
    static constexpr unsigned int kVertices = kRings * kPerRing + 2;
    // Two polar fans of 16 and six bands of 32 between the seven rings: 32 + 192 = 224.
    static constexpr unsigned int kTriangles = 2 * kPerRing + 2 * kPerRing * (kRings - 1);
    float vertices[3 * kVertices];
    u32 indices[3 * kTriangles];
    SDebugShapeTable table;

    SSphereTable() {
        float* v = vertices;
        auto vertex = [&v](double x, double y, double z) {
            *v++ = static_cast<float>(x);
            *v++ = static_cast<float>(y);
            *v++ = static_cast<float>(z);
        };
        // One step serves both angles: eight of them span pole to pole, leaving seven rings
        // between, and sixteen make a full turn. It must change with kRings and kPerRing, or the
        // sphere no longer closes.
        const double step = kPi / 8.0;  // 22.5 degrees
        vertex(0.0, 0.0, 1.0);
        for (unsigned int r = 1; r <= kRings; ++r) {
            const double polar = step * r;
            for (unsigned int j = 0; j < kPerRing; ++j) {
                const double turn = step * j;
                // Ring 4, vertex 4 has both angles at 90 degrees and lands on (-1, 0, 0), up to
                // rounding.
                vertex(-std::sin(polar) * std::sin(turn), std::sin(polar) * std::cos(turn), std::cos(polar));
            }
        }
        vertex(0.0, 0.0, -1.0);

        const u32 north = 0, south = kVertices - 1;
        // Rings count from 1 because vertex 0 is the north pole: ring(2, 16) wraps to ring(2, 0),
        // which is 1 + 16 = 17.
        auto ring = [](unsigned int r, unsigned int j) { return 1 + (r - 1) * kPerRing + (j % kPerRing); };
        u32* t = indices;
        auto triangle = [&t](u32 a, u32 b, u32 c) {
            *t++ = a;
            *t++ = b;
            *t++ = c;
        };
        for (unsigned int j = 0; j < kPerRing; ++j) triangle(north, ring(1, j), ring(1, j + 1));
        for (unsigned int r = 1; r < kRings; ++r) {
            for (unsigned int j = 0; j < kPerRing; ++j) {
                triangle(ring(r, j), ring(r + 1, j), ring(r, j + 1));
                triangle(ring(r, j + 1), ring(r + 1, j), ring(r + 1, j + 1));
            }
        }
        // Seen from below the rings run the other way round, so j + 1 comes before j here.
        for (unsigned int j = 0; j < kPerRing; ++j) triangle(south, ring(kRings, j + 1), ring(kRings, j));
        table = SDebugShapeTable{vertices, kVertices, 3, indices, kTriangles};
    }
};

}  // namespace

const SDebugShapeTable& GetBoxTable() {
    static const SDebugShapeTable table = {g_aBoxVertices, 8, 6, g_aBoxIndices, 12};
    return table;
}

const SDebugShapeTable& GetCylinderTable() {
    static const TStackTable<SectionVertices(18), SectionTriangles(18)> stack(kCylinderSections);
    return stack.table;
}

const SDebugShapeTable& GetConeTable() {
    static const TStackTable<SectionVertices(24), SectionTriangles(24)> stack(kConeSections);
    return stack.table;
}

const SDebugShapeTable& GetArrowTable() {
    // The template arguments must add up to the sections listed: two of 18 per ring and one of 24.
    static const TStackTable<2 * SectionVertices(18) + SectionVertices(24),
                             2 * SectionTriangles(18) + SectionTriangles(24)>
        stack(kArrowSections);
    return stack.table;
}

const SDebugShapeTable& GetSphereTable() {
    static const SSphereTable sphere;
    return sphere.table;
}

}  // namespace NOX
