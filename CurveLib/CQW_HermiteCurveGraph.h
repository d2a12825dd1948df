// A curve graph: up to 300 nodes joined by directed branches, each branch a cubic
// Hermite segment between its two nodes. One graph is a track's AI guidance spline,
// another its head-to-head spline; others are glow splines and the camera spline.
//
// Node 0 starts the main loop: from it the graph follows each node's last outgoing
// branch, and the running arc length along that walk is written into cell 5 of every
// node it reaches; the loop's length is kept with the graph. Those distances are
// recomputed when a query finds them stale. A recomputation is kept until something
// marks the distances stale again: adding nodes or branches, Clear, or SetDirtySpline,
// which whoever moves nodes must call.
//
// Two loaders fill a graph, from a token text stream (LoadFromFile) and from an INI
// section (LoadFromIni); docs/formats/curvegraph.md describes both forms, and
// CQW_HermiteCurveGraphWriter writes them. The loaders append to the nodes present.
// They refuse what the graph has no room for (nodes past 300, branches past 20 at a
// node) and branches that name no node, and they always leave a whole graph: every
// branch has both of its nodes, and values a stream or section does not give keep
// their defaults.
#pragma once
#include "Core/GVector3.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "CurveLib/CQW_HermiteCurveGraphNodeDataNameDictionary.h"

class CEnFile;
class CQW_IniFile;
class CQW_HermiteCurveGraphIndex;

class CQW_HermiteCurveGraph {
public:
    static constexpr int kMaxNodes = 300;
    static constexpr int kNameSize = 512;
    // The dirty flags of a fresh graph, and after anything that makes the distances stale.
    static constexpr unsigned int kDirtyAll = 0x1A;

    CQW_HermiteCurveGraph();
    // Deletes every node (with its branches and data).
    virtual ~CQW_HermiteCurveGraph();
    CQW_HermiteCurveGraph(const CQW_HermiteCurveGraph&) = delete;
    CQW_HermiteCurveGraph& operator=(const CQW_HermiteCurveGraph&) = delete;

    // Deletes every node; length -1.0, dirty flags 26. The name and the dictionary stay.
    void Clear();

    int GetNumberOfNodes() const { return m_iNumNodes; }
    // The node, or null when i is negative or not below the count.
    CQW_HermiteCurveGraphNode* GetNode(int i) const;
    // The position of node in this graph, or -1.
    int GetIndexOfNode(const CQW_HermiteCurveGraphNode* node) const;
    const char* GetName() const { return m_szName; }
    // Sets the graph's name (cut to 511 characters) and the dictionary's (cut to 255).
    void SetName(const char* name);
    CQW_HermiteCurveGraphNodeDataNameDictionary& GetDictionary() { return m_oDictionary; }
    const CQW_HermiteCurveGraphNodeDataNameDictionary& GetDictionary() const { return m_oDictionary; }

    // Appends a node whose first `count` cells take the dictionary's types (value 0);
    // null, with a log line, when the graph is full or memory is short.
    CQW_HermiteCurveGraphNode* AddNode();
    // Adds the branch from start to end (both nodes of this graph): false, adding
    // nothing, when they are the same node, a branch between them exists already, or
    // either node has 20 branches that way (logged).
    bool AddAdjacency(CQW_HermiteCurveGraphNode* start, CQW_HermiteCurveGraphNode* end);

    // Reads one graph from a text stream. Several graphs may follow one another: call it
    // until the stream ends. Each call reads at least one character unless the stream
    // is at its end.
    void LoadFromFile(CEnFile* file);
    // Reads one graph from an INI section; null means "CurveGraph".
    void LoadFromIni(CQW_IniFile& ini, const char* section);

    // Length -1.0; flags 0 or with bit 0 set make the dirty flags 26, any other value is
    // added to them (together with 26 when a recomputation had cleared them).
    void SetDirtySpline(unsigned int flags);
    unsigned int GetDirtyFlags() const { return m_uiDirty; }
    // The main-loop length, recomputed first when needed: never with dirty flags 0; with
    // flags 0x10 only if dirty bit 0x10 is set; otherwise if flags has bit 0x08 or the
    // dirty flags have any bit other than 0x08.
    float GetSplineLen(unsigned int flags);
    // Recomputes the main-loop distances and length (the flags change nothing) and
    // clears the dirty flags.
    void PreCalculate(unsigned int flags);
    // The distance forward along the main loop from a to b: db - da when da <= db, else
    // db + length - da (da and db the nodes' cell-5 distances). 0 for a null node.
    float GetNodeDistance(const CQW_HermiteCurveGraphNode* a, const CQW_HermiteCurveGraphNode* b);

    // The Hermite position at the index's parameter on its branch; (0, 0, 0) for an
    // index without a branch.
    NOX::GVector3 CalculatePoint(const CQW_HermiteCurveGraphIndex& index) const;
    // The normal interpolated between the branch's two node normals; (0, 1, 0) for an
    // index without a branch.
    NOX::GVector3 CalculateFreeNormal(const CQW_HermiteCurveGraphIndex& index) const;

    // Recomputes when any dirty flag other than 0x08 is set (what every position query
    // needs).
    void UpdateDistancesIfStale();

private:
    void MarkStale();
    // Appends up to `declared` nodes, logging when the graph has no room for all of them;
    // answers how many were added.
    int AddNodes(int declared);
    // The branch from node (the graph's node `from`) to the node at index target, as
    // AddAdjacency adds it; a target that names no node is logged and refused.
    void AddAdjacencyTo(CQW_HermiteCurveGraphNode* node, int from, int target);

    char m_szName[kNameSize];
    CQW_HermiteCurveGraphNodeDataNameDictionary m_oDictionary;
    int m_iNumNodes;
    CQW_HermiteCurveGraphNode* m_apoNodes[kMaxNodes];
    float m_fLength;
    unsigned int m_uiDirty;
};
