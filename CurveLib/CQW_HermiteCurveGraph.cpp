/*
 * Builds a directed graph of Hermite nodes and answers length, distance, point and normal queries
 * on it. The graph owns its nodes and deletes them in Clear; a branch is one object listed at both
 * of its ends. Adding a node or a branch marks the lengths stale, and a later length or distance
 * query then runs PreCalculate, which walks from node 0 and stores the distances in the nodes'
 * data cells. Points and normals need no such preparation: they come straight from the two nodes
 * of an index.
 */
#include "CurveLib/CQW_HermiteCurveGraph.h"

#include <cmath>
#include <cstring>

#include "Core/CLog.h"
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveCalculator.h"
#include "CurveLib/CQW_HermiteCurveGraphAdjacency.h"
#include "CurveLib/CQW_HermiteCurveGraphIndex.h"

namespace {

const float kPi = 3.14159265358979323846f;

void SetLoopDistance(CQW_HermiteCurveGraphNode* node, float distance) {
    node->GetData().GetCell(CQW_HermiteCurveGraphNodeData::kDistanceCell)->SetFloat(distance);
}

// The rotation that turns +Z onto the normal n (after normalising it): pitch about X,
// then yaw about Y, no roll.
NOX::GQuaternion NormalRotation(NOX::GVector3 n) {
    const float length = n.Length();
    if (length > 0.0f) n *= 1.0f / length;
    // Turning +Z by a pitch p about X gives y = -sin p, hence the sign. A zero normal passes
    // through unscaled and ends as no rotation, so it acts like +Z.
    const float s = -n.y;
    float pitch;
    // Close to straight up or down the pitch is set to a quarter turn: rounding can push s just
    // past 1 or -1, where asin gives NaN.
    if (s < -0.9999f) {
        pitch = -kPi * 0.5f;
    } else if (s > 0.9999f) {
        pitch = kPi * 0.5f;
    } else {
        pitch = std::asin(s);
    }
    const float yaw = std::atan2(n.x, n.z);
    const NOX::GQuaternion aboutX(std::sin(pitch * 0.5f), 0.0f, 0.0f, std::cos(pitch * 0.5f));
    const NOX::GQuaternion aboutY(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
    return aboutY * aboutX;
}

}  // namespace

CQW_HermiteCurveGraph::CQW_HermiteCurveGraph()
    : m_iNumNodes(0), m_apoNodes(), m_fLength(-1.0f), m_uiDirty(kDirtyAll) {
    m_szName[0] = '\0';
}

CQW_HermiteCurveGraph::~CQW_HermiteCurveGraph() { Clear(); }

// The name and the dictionary stay, so nodes added afterwards get the same cell types.
void CQW_HermiteCurveGraph::Clear() {
    for (int i = 0; i < m_iNumNodes; ++i) NOX::NOX_SAFE_DELETE(m_apoNodes[i]);
    m_iNumNodes = 0;
    m_fLength = -1.0f;
    m_uiDirty = kDirtyAll;
}

CQW_HermiteCurveGraphNode* CQW_HermiteCurveGraph::GetNode(int i) const {
    return i >= 0 && i < m_iNumNodes ? m_apoNodes[i] : nullptr;
}

int CQW_HermiteCurveGraph::GetIndexOfNode(const CQW_HermiteCurveGraphNode* node) const {
    for (int i = 0; i < m_iNumNodes; ++i) {
        if (m_apoNodes[i] == node) return i;
    }
    return -1;
}

void CQW_HermiteCurveGraph::SetName(const char* name) {
    // Longer names are cut to kNameSize - 1 characters to leave room for the terminator; null
    // gives an empty name.
    const size_t length = name ? strnlen(name, kNameSize - 1) : 0;
    if (length) std::memcpy(m_szName, name, length);
    m_szName[length] = '\0';
    m_oDictionary.SetGraphName(m_szName);
}

void CQW_HermiteCurveGraph::MarkStale() {
    m_fLength = -1.0f;
    m_uiDirty = kDirtyAll;
}

CQW_HermiteCurveGraphNode* CQW_HermiteCurveGraph::AddNode() {
    if (m_iNumNodes >= kMaxNodes) {
        NOX::CLog::OnConsole("CQW_HermiteCurveGraph %s: more than %d nodes, the rest are dropped\n", m_szName,
                             kMaxNodes);
        return nullptr;
    }
    CQW_HermiteCurveGraphNode* node = NOX_NEW CQW_HermiteCurveGraphNode();
    if (!node) {
        NOX::CLog::OnConsole("CQW_HermiteCurveGraph %s: no memory for a node\n", m_szName);
        return nullptr;
    }
    // Entry k of the dictionary sets the type of cell k, with the value 0; cells beyond its count
    // are left as constructed.
    const int count = m_oDictionary.GetCount();
    for (int k = 0; k < count && k < CQW_HermiteCurveGraphNodeData::kNumCells; ++k) {
        node->GetData().GetCell(k)->SetZero(m_oDictionary.GetEntryType(k));
    }
    m_apoNodes[m_iNumNodes++] = node;
    MarkStale();
    return node;
}

bool CQW_HermiteCurveGraph::AddAdjacency(CQW_HermiteCurveGraphNode* start, CQW_HermiteCurveGraphNode* end) {
    // Null ends, a branch from a node to itself and a repeated branch are refused without a log
    // line.
    if (!start || !end || start == end || start->HasAdjacencyTo(end)) return false;
    // Both ends are checked before anything is allocated or linked, so a refusal never leaves a
    // branch listed at one end only.
    if (start->m_iNumAdjacencies >= CQW_HermiteCurveGraphNode::kMaxAdjacencies ||
        end->m_iNumReverseAdjacencies >= CQW_HermiteCurveGraphNode::kMaxAdjacencies) {
        NOX::CLog::OnConsole("CQW_HermiteCurveGraph %s: a node has no room for a branch from node %d to node %d\n",
                             m_szName, GetIndexOfNode(start), GetIndexOfNode(end));
        return false;
    }
    CQW_HermiteCurveGraphAdjacency* branch = NOX_NEW CQW_HermiteCurveGraphAdjacency(start, end);
    if (!branch) {
        NOX::CLog::OnConsole("CQW_HermiteCurveGraph %s: no memory for a branch\n", m_szName);
        return false;
    }
    start->m_apoAdjacencies[start->m_iNumAdjacencies++] = branch;
    end->m_apoReverseAdjacencies[end->m_iNumReverseAdjacencies++] = branch;
    MarkStale();
    return true;
}

// Stops at the first node that AddNode cannot give; the nodes made until then stay in the graph.
int CQW_HermiteCurveGraph::AddNodes(int declared) {
    int created = 0;
    while (created < declared && AddNode()) ++created;
    if (created < declared) {
        NOX::CLog::OnConsole("CQW_HermiteCurveGraph %s: %d nodes declared, %d kept\n", m_szName, declared, created);
    }
    return created;
}

// The index from serves the log line only; the branch starts at node.
void CQW_HermiteCurveGraph::AddAdjacencyTo(CQW_HermiteCurveGraphNode* node, int from, int target) {
    CQW_HermiteCurveGraphNode* end = GetNode(target);
    if (!end) {
        NOX::CLog::OnConsole("CQW_HermiteCurveGraph %s: node %d has a branch to %d, which names no node\n", m_szName,
                             from, target);
        return;
    }
    AddAdjacency(node, end);
}

// A caller that changes a node's position or tangent directly needs this call, since the cached
// length and distances do not notice such a change.
void CQW_HermiteCurveGraph::SetDirtySpline(unsigned int flags) {
    m_fLength = -1.0f;
    // Until a recomputation clears them the flags always hold 26, so adding 26 with the
    // caller's bits changes nothing there, and after a clear it makes the next query
    // recompute, as it would have without the clear.
    if (flags == 0 || (flags & 1u)) {
        m_uiDirty = kDirtyAll;
    } else {
        m_uiDirty |= flags | kDirtyAll;
    }
}

float CQW_HermiteCurveGraph::GetSplineLen(unsigned int flags) {
    // With no dirty bit set the cached length is returned, whatever flags asks for.
    if (m_uiDirty != 0) {
        bool recompute;
        if (flags == 0x10u) {
            recompute = (m_uiDirty & 0x10u) != 0;
        } else {
            // A dirty 0x08 bit alone does not cause a recomputation unless the caller passes that
            // bit.
            recompute = (flags & 0x08u) != 0 || (m_uiDirty & ~0x08u) != 0;
        }
        if (recompute) PreCalculate(flags);
    }
    return m_fLength;
}

void CQW_HermiteCurveGraph::UpdateDistancesIfStale() {
    if (m_uiDirty & ~0x08u) PreCalculate(0);
}

void CQW_HermiteCurveGraph::PreCalculate(unsigned int) {
    // Cleared before the early return, so a graph of fewer than two nodes also counts as up to
    // date, with length 0.
    m_uiDirty = 0;
    if (m_iNumNodes < 2) {
        m_fLength = 0.0f;
        return;
    }
    CQW_HermiteCurveGraphNode* const first = m_apoNodes[0];
    float length = 0.0f;
    SetLoopDistance(first, 0.0f);
    CQW_HermiteCurveGraphNode* node = first;
    // The bound ends a chain that runs into a loop without node 0, where the test for first would
    // never succeed.
    for (int step = 0; step < m_iNumNodes; ++step) {
        // The walk takes each node's last branch; nodes off this chain keep the distance they had.
        CQW_HermiteCurveGraphNode* next = node->GetAdjacentNode(node->GetNumberOfAdjacencies() - 1);
        if (!next) break;
        length += CQW_HermiteCurveCalculator::CalculateLength(*node, *next);
        // The closing segment is already in the length here, while node 0 keeps distance 0. A loop
        // with segments of 10, 20 and 30 gives the distances 0, 10 and 30 and the length 60.
        if (next == first) break;
        SetLoopDistance(next, length);
        node = next;
    }
    m_fLength = length;
}

float CQW_HermiteCurveGraph::GetNodeDistance(const CQW_HermiteCurveGraphNode* a, const CQW_HermiteCurveGraphNode* b) {
    if (!a || !b) return 0.0f;
    // Has to come before the reads below, as it can rewrite both the node distances and m_fLength.
    UpdateDistancesIfStale();
    const float da = a->GetLoopDistance();
    const float db = b->GetLoopDistance();
    // When b lies before a, the way goes on round the loop: from distance 30 to distance 0 on a
    // loop of 60 it is 0 + 60 - 30 = 30.
    return da <= db ? db - da : db + m_fLength - da;
}

NOX::GVector3 CQW_HermiteCurveGraph::CalculatePoint(const CQW_HermiteCurveGraphIndex& index) const {
    if (!index.GetStartNode() || !index.GetEndNode()) return NOX::GVector3(0.0f, 0.0f, 0.0f);
    return CQW_HermiteCurveCalculator::CalculatePoint(*index.GetStartNode(), *index.GetEndNode(), index.GetTime());
}

NOX::GVector3 CQW_HermiteCurveGraph::CalculateFreeNormal(const CQW_HermiteCurveGraphIndex& index) const {
    if (!index.GetStartNode() || !index.GetEndNode()) return NOX::GVector3(0.0f, 1.0f, 0.0f);
    const NOX::GQuaternion q0 = NormalRotation(index.GetStartNode()->m_vNormal);
    NOX::GQuaternion q1 = NormalRotation(index.GetEndNode()->m_vNormal);
    const float t = index.GetTime();
    float c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    float sign = 1.0f;
    // A quaternion and its negative are the same rotation; flipping the sign of one makes the
    // blend take the shorter way.
    if (c < 0.0f) {
        c = -c;
        sign = -1.0f;
    }
    float w0, w1;
    // For nearly equal rotations sin(theta) is close to 0 and the division would be useless, so
    // the weights become linear.
    if (1.0f - c > 0.0001f) {
        const float theta = std::acos(c);
        const float s = std::sin(theta);
        // From normal (0, 1, 0) to (0, 0, 1) theta is 45 degrees, half the angle between them. At
        // t 0.5 both weights are about 0.541 and the normal comes out as (0, 0.707, 0.707).
        w0 = std::sin((1.0f - t) * theta) / s;
        w1 = std::sin(t * theta) / s;
    } else {
        w0 = 1.0f - t;
        w1 = t;
    }
    w1 *= sign;
    const NOX::GQuaternion q(w0 * q0.x + w1 * q1.x, w0 * q0.y + w1 * q1.y, w0 * q0.z + w1 * q1.z,
                             w0 * q0.w + w1 * q1.w);
    NOX::GMatrix rotation;
    q.ToMatrix(rotation);
    // NormalRotation turns +Z onto a normal, so the Z axis of the blended rotation is the blended
    // normal.
    NOX::GVector3 normal = rotation.GetZAxis();
    const float length = normal.Length();
    if (length > 0.0f) normal *= 1.0f / length;
    return normal;
}
