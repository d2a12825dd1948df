// One wheel's skid-mark trail: a triangle strip drawn over the ground by the race world's
// overlay pass, whose quads are kept in a ring so that only the newest part of the trail
// stays visible. The ring is two half strips; while one half is written the other fades
// out quad by quad, so that once more than half the ring has been laid exactly the newest
// half of it shows.
//
// Vertex layout of the strip (S = vertices of a half, capacity rounded down to even + 2):
// half A's vertices are 0 .. S - 2 and S, half B's S + 2 .. 2 S + 1; vertices S - 1 and
// S + 1 copy their neighbours and join the halves with degenerate triangles. The buffer,
// 2 S + 2 vertices, is one strip, drawn up to its last triangle that covers anything.
#pragma once
#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"

namespace NOX {
class CGameWorld;
class COverlayObj;
class IVertexBuffer;
}  // namespace NOX

class NOX_SkidManager {
public:
    // The cars' trails.
    static constexpr unsigned int kCarCapacity = 256;

    NOX_SkidManager();
    // Frees the index lists and gives the strip object back.
    ~NOX_SkidManager();
    NOX_SkidManager(const NOX_SkidManager&) = delete;
    NOX_SkidManager& operator=(const NOX_SkidManager&) = delete;

    // A strip of capacity quads ("CarSkid" mesh and texture, vertex colours) added to the
    // world's overlay objects, every vertex at the origin and invisible. False, with
    // nothing kept, without a world, for fewer than two quads, or when memory is short.
    // A manager initialised before gives its strip back first.
    bool Init(NOX::CGameWorld* world, unsigned int capacity);
    // Lays the next quad: corners 0 and 1 are the edge laid last, 2 and 3 the new edge.
    // Nothing before Init.
    void AddQuad(const NOX::GVector3 corners[4], const NOX::GVector2 uvs[4], const NOX::GColor colours[4]);

    NOX::COverlayObj* GetOverlay() const { return m_poOverlay; }
    // The strip's vertices (null before Init).
    NOX::IVertexBuffer* GetVertexBuffer() const;
    bool IsWrapped() const { return m_bWrapped; }
    unsigned int GetQuad() const { return m_uiQuad; }
    unsigned int GetCapacity() const { return m_uiCapacity; }
    unsigned int GetHalf() const { return m_uiHalf; }
    unsigned int GetNumVertices() const { return m_uiNumVertices; }
    unsigned int GetStripVertices() const { return m_uiStripVertices; }
    // The buffer's vertex of entry k of half A, half B and the whole strip.
    unsigned int GetStripA(unsigned int k) const { return m_auiStripA[k]; }
    unsigned int GetStripB(unsigned int k) const { return m_auiStripB[k]; }
    unsigned int GetStrip(unsigned int k) const { return m_auiStrip[k]; }

private:
    void Free();

    NOX::COverlayObj* m_poOverlay;  // one reference; the world's overlay list holds another
    bool m_bWrapped;
    unsigned int m_uiQuad;
    unsigned int m_uiHalf;
    unsigned int m_uiCapacity;
    unsigned int m_uiNumVertices;
    unsigned int m_uiStripVertices;
    unsigned int* m_auiStripA;
    unsigned int* m_auiStripB;
    unsigned int* m_auiStrip;
};
