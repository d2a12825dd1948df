/*
 * Keeps one wheel's trail in a single vertex buffer that is locked and rewritten in place. Init
 * creates the overlay strip, hides its vertices and fills the lists that turn an entry of a half
 * into a buffer vertex. AddQuad then writes one new edge a call, collapses the unlaid rest of that
 * half onto it and hides the oldest quad of the other half. The quad counter and the wrapped flag
 * decide which half is written and which fades, so quads must come in trail order. The joints and
 * the drawn count are refreshed last, while the buffer is still locked.
 */
#include "GameLib/CarGraphics/NOX_SkidManager.h"

#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/COverlayObj.h"

using NOX::GColor;
using NOX::GVector2;
using NOX::GVector3;
using NOX::IVertexBuffer;

namespace {

// The buffer locked for the length of one change, written through its typed accessors.
class Vertices {
public:
    explicit Vertices(IVertexBuffer* buffer) : m_buffer(buffer) {
        // A failed lock is treated like a missing buffer: Ok() turns false and the destructor does
        // not unlock what was never locked.
        if (m_buffer && !m_buffer->LockData(NOX::LOCKMODE_READWRITE)) m_buffer = nullptr;
    }
    ~Vertices() {
        if (m_buffer) m_buffer->UnlockData();
    }
    // A copied guard would unlock the same buffer twice.
    Vertices(const Vertices&) = delete;
    Vertices& operator=(const Vertices&) = delete;
    bool Ok() const { return m_buffer != nullptr; }

    void Position(unsigned int v, const GVector3& p) { m_buffer->SetXYZ(v, p.x, p.y, p.z); }
    void Colour(unsigned int v, const GColor& c) {
        m_buffer->SetC(v, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
    void Uv(unsigned int v, const GVector2& uv) { m_buffer->SetU0V0(v, uv.x, uv.y); }
    void Invisible(unsigned int v) { m_buffer->SetC(v, 1.0f, 1.0f, 1.0f, 0.0f); }
    // Keeps the red, green and blue, so that the quad next to this edge fades out without shifting
    // towards another colour.
    void ClearAlpha(unsigned int v) {
        float r = 1.0f, g = 1.0f, b = 1.0f, a = 0.0f;
        m_buffer->GetC(v, r, g, b, a);
        m_buffer->SetC(v, r, g, b, 0.0f);
    }
    GVector3 At(unsigned int v) const {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        m_buffer->GetXYZ(v, x, y, z);
        return GVector3(x, y, z);
    }
    // Vertex to takes the position and colour of vertex from.
    void Copy(unsigned int to, unsigned int from) {
        float x = 0.0f, y = 0.0f, z = 0.0f, r = 1.0f, g = 1.0f, b = 1.0f, a = 0.0f;
        m_buffer->GetXYZ(from, x, y, z);
        m_buffer->GetC(from, r, g, b, a);
        m_buffer->SetXYZ(to, x, y, z);
        m_buffer->SetC(to, r, g, b, a);
    }

private:
    IVertexBuffer* m_buffer;
};

// The vertices of the strip's count worth drawing: those up to the last triangle that has
// an area. A triangle with two corners at one place covers no pixel, and the strip's
// unlaid end is all such triangles (its vertices wait on the newest edge's corner, or on
// the origin before the first quad), so drawing it only costs the vertices' transforms,
// for every wheel of every car in every view. Rounded up to whole steps, so that the mesh
// keeps its recording over a few quads laid.
unsigned int DrawnVertices(const Vertices& v, unsigned int count) {
    constexpr unsigned int kStep = 16;
    if (count < 3) return count;
    GVector3 a = v.At(count - 1), b = v.At(count - 2);
    unsigned int drawn = 2;  // vertices before the degenerate end
    // Walks back from the last triangle, with c, b and a as vertices i, i + 1 and i + 2. After the
    // first quad the vertices from 3 on share one place, so the triangle at i = 1 is the first
    // with an area: drawn is 4, rounded up to 16.
    for (unsigned int i = count - 2; i-- > 0;) {
        const GVector3 c = v.At(i);
        const bool empty = (a.x == b.x && a.y == b.y && a.z == b.z) || (b.x == c.x && b.y == c.y && b.z == c.z) ||
                           (a.x == c.x && a.y == c.y && a.z == c.z);
        if (!empty) {
            drawn = i + 3;
            break;
        }
        a = b;
        b = c;
    }
    drawn = (drawn + kStep - 1) / kStep * kStep;
    return drawn < count ? drawn : count;
}

}  // namespace

NOX_SkidManager::NOX_SkidManager()
    : m_poOverlay(nullptr),
      m_bWrapped(false),
      m_uiQuad(0),
      m_uiHalf(0),
      m_uiCapacity(0),
      m_uiNumVertices(0),
      m_uiStripVertices(0),
      m_auiStripA(nullptr),
      m_auiStripB(nullptr),
      m_auiStrip(nullptr) {}

NOX_SkidManager::~NOX_SkidManager() { Free(); }

// Puts the counters back to zero along with the memory, so a failed Init leaves the manager as if
// newly constructed.
void NOX_SkidManager::Free() {
    NOX::NOX_SAFE_DELETE_A(m_auiStripA);
    NOX::NOX_SAFE_DELETE_A(m_auiStripB);
    NOX::NOX_SAFE_DELETE_A(m_auiStrip);
    NOX::Release(m_poOverlay);
    m_bWrapped = false;
    m_uiQuad = m_uiHalf = m_uiCapacity = m_uiNumVertices = m_uiStripVertices = 0;
}

IVertexBuffer* NOX_SkidManager::GetVertexBuffer() const {
    const NOX::CMesh* mesh = m_poOverlay ? m_poOverlay->GetMesh() : nullptr;
    return mesh && !mesh->GetVertexBuffers().empty() ? mesh->GetVertexBuffer(0) : nullptr;
}

bool NOX_SkidManager::Init(NOX::CGameWorld* world, unsigned int capacity) {
    Free();
    // A ring needs a quad in each half.
    if (!world || capacity < 2) return false;
    // A strip of n quads needs 2 n + 2 vertices: a capacity of 256 gives halves of 128 quads and
    // 258 vertices, and a buffer of 518 with the two joints.
    const unsigned int strip = (capacity & ~1u) + 2;
    m_auiStripA = NOX::NoxNewA<unsigned int>(strip, __FILE__, __LINE__, __func__, 4);
    m_auiStripB = NOX::NoxNewA<unsigned int>(strip, __FILE__, __LINE__, __func__, 4);
    m_auiStrip = NOX::NoxNewA<unsigned int>(2 * strip, __FILE__, __LINE__, __func__, 4);
    m_poOverlay = NOX_NEW NOX::COverlayObj;
    if (!m_auiStripA || !m_auiStripB || !m_auiStrip || !m_poOverlay) {
        Free();
        return false;
    }
    m_poOverlay->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
    m_poOverlay->CreateMesh(*world, NOX::GString("CarSkid"), NOX::GString("CarSkid"), true);
    m_poOverlay->CreateVertexBuffer(2 * strip + 2, true);
    if (!GetVertexBuffer() || !world->AddShadowObject(m_poOverlay)) {
        Free();
        return false;
    }
    m_uiHalf = capacity / 2;
    m_uiCapacity = capacity;
    m_uiStripVertices = strip;
    m_uiNumVertices = 2 * strip;
    {
        // The block ends the lock as soon as the vertices are cleared and counted.
        Vertices v(GetVertexBuffer());
        for (unsigned int i = 0; v.Ok() && i < m_uiNumVertices + 2; ++i) {
            v.Position(i, GVector3(0.0f, 0.0f, 0.0f));
            v.Invisible(i);
            v.Uv(i, GVector2(0.0f, 0.0f));
        }
        if (v.Ok()) m_poOverlay->GetMesh()->SetNumVertices(DrawnVertices(v, m_uiNumVertices + 2));
    }
    // The lists step over the joints. With 258 vertices a half, entries 0 to 256 keep their
    // number, entry 257 is vertex 258 and entry 258 is vertex 260, so vertices 257 and 259 are
    // left out.
    for (unsigned int j = 0; j < strip - 1; ++j) m_auiStrip[j] = j;
    m_auiStrip[strip - 1] = strip;
    for (unsigned int j = strip; j < 2 * strip; ++j) m_auiStrip[j] = j + 2;
    for (unsigned int k = 0; k < strip - 1; ++k) m_auiStripA[k] = k;
    m_auiStripA[strip - 1] = strip;
    for (unsigned int k = 0; k < strip; ++k) m_auiStripB[k] = k + strip + 2;
    return true;
}

void NOX_SkidManager::AddQuad(const GVector3 c[4], const GVector2 uv[4], const GColor col[4]) {
    Vertices v(GetVertexBuffer());
    if (!m_auiStrip || !v.Ok()) return;
    const unsigned int s = m_uiStripVertices;
    const unsigned int last = m_uiNumVertices + 2;  // the halves and their two joints
    if (m_uiQuad == 0 && !m_bWrapped) {
        // Puts the whole buffer, joints included, on the newest corner, so that no triangle
        // stretches from the new quad back to the origin.
        for (unsigned int i = 0; i < last; ++i) v.Position(i, c[3]);
        for (unsigned int k = 0; k < 4; ++k) {
            v.Position(m_auiStripA[k], c[k]);
            v.Colour(m_auiStripA[k], col[k]);
            v.Uv(m_auiStripA[k], uv[k]);
        }
    } else {
        const bool halfB = m_uiQuad >= m_uiHalf;
        const unsigned int* current = halfB ? m_auiStripB : m_auiStripA;
        const unsigned int* other = halfB ? m_auiStripA : m_auiStripB;
        // Entry of the quad's first vertex within its half. With halves of 128, quad 130 is the
        // third of half B: l is 4, its old edge is entries 4 and 5, its new edge 6 and 7.
        const unsigned int l = 2 * (m_uiQuad % m_uiHalf);
        const bool odd = (m_uiQuad & 1u) != 0;
        v.Position(current[l + 2], c[2]);
        v.Colour(current[l + 2], col[2]);
        // Neighbouring quads share an edge and so its texture coordinates. Odd quads therefore end
        // on the coordinates where even ones began, and the texture runs forwards and backwards in
        // turn.
        v.Uv(current[l + 2], odd ? uv[0] : uv[2]);
        v.Position(current[l + 3], c[3]);
        v.Colour(current[l + 3], col[3]);
        v.Uv(current[l + 3], odd ? uv[1] : uv[3]);
        // Entries past the new edge may still hold the previous lap; collapsing them keeps the old
        // trail from being joined to the new one.
        for (unsigned int k = l + 4; k < s; ++k) v.Position(current[k], c[3]);
        if ((!halfB && !m_bWrapped) || m_uiQuad == m_uiHalf - 1) {
            // Half A is on its first lap or has just been completed, so it alone makes up the
            // visible trail, and its first edge is made transparent to give the trail a soft end.
            for (unsigned int k = 0; k < s; ++k) v.Invisible(m_auiStripB[k]);
            v.ClearAlpha(m_auiStripA[0]);
            v.ClearAlpha(m_auiStripA[1]);
        } else if (m_uiQuad == m_uiCapacity - 1) {
            // Half B is complete, so the roles are swapped: A disappears and B's first edge
            // becomes the soft end.
            for (unsigned int k = 0; k < s; ++k) v.Invisible(m_auiStripA[k]);
            v.ClearAlpha(m_auiStripB[0]);
            v.ClearAlpha(m_auiStripB[1]);
        } else {
            // Hides one more edge than was laid, so the next old quad fades in from transparent.
            // For quad 130, entries 0 to 7 of half A vanish: its quads 125 in number from the
            // fourth on remain, and with three in half B 128 show.
            for (unsigned int k = 0; k < l + 4 && k < s; ++k) v.Invisible(other[k]);
            // The first quad of a half shares no vertices with the end of the other half, so the
            // old edge has to be written again here.
            v.Position(current[l], c[0]);
            v.Colour(current[l], col[0]);
            v.Position(current[l + 1], c[1]);
            v.Colour(current[l + 1], col[1]);
        }
    }
    // Must follow the branches above, which may have moved or hidden the two vertices that the
    // joints repeat.
    v.Copy(s - 1, m_auiStripA[s - 1]);
    v.Copy(s + 1, m_auiStripB[0]);
    m_poOverlay->GetMesh()->SetNumVertices(DrawnVertices(v, last));
    if (++m_uiQuad >= m_uiCapacity) {
        m_uiQuad = 0;
        m_bWrapped = true;
    }
}
