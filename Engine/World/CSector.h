// One sector of a sectorized world: a rectangle of the ground plane (x from left to
// left + width, z from far - depth to far) and the set of opaque nodes that belong to
// it (bit i: node i of the world's opaque list). Its outline, four white-ish lines at
// y = 0, is made on its first outline draw and kept until the sector goes, with the
// rectangle it had then.
#pragma once
#include "Engine/Base/CBitArray.h"

namespace NOX {

class CRenderDevice;
class IIndexBuffer;
class IVertexBuffer;

class CSector {
public:
    // A zero rectangle, no nodes, no outline.
    CSector();
    // Gives back the outline buffers; the node set frees its bytes.
    ~CSector();

    void SetRect(float left, float farZ, float width, float depth);
    float GetLeft() const { return m_fLeft; }
    float GetFar() const { return m_fFar; }
    float GetWidth() const { return m_fWidth; }
    float GetDepth() const { return m_fDepth; }

    CBitArray& GetNodes() { return m_Nodes; }
    const CBitArray& GetNodes() const { return m_Nodes; }

    // Draws the outline as four lines in world space, blended, untextured, in a state
    // scope of its own: the far, near, left and right edges. The buffers are made first
    // when either is missing (nothing is drawn when they cannot be). 1.
    int Render(CRenderDevice* device, const float& time, const float& step);

    const IVertexBuffer* GetOutlineVertices() const { return m_pOutlineVertices; }
    const IIndexBuffer* GetOutlineIndices() const { return m_pOutlineIndices; }

    CSector(const CSector&) = delete;
    CSector& operator=(const CSector&) = delete;

private:
    // Both outline buffers, or neither.
    bool MakeOutline();

    float m_fLeft;
    float m_fFar;
    float m_fWidth;
    float m_fDepth;
    CBitArray m_Nodes;
    IVertexBuffer* m_pOutlineVertices;  // one reference, or null
    IIndexBuffer* m_pOutlineIndices;    // one reference, or null
};

}  // namespace NOX
