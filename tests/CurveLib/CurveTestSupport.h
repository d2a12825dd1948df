// Shared pieces of the curve tests: graphs described for the writer, a game file layer
// whose RAM drive serves files the tests hand it, loaders over it, and the checks that a
// graph is whole.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveCalculator.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphWriter.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_IniFile.h"
#include "IOLib/IRamDrive.h"

namespace CurveTest {

typedef CQW_HermiteCurveGraphWriter Writer;
using NOX::GVector3;

inline Writer::SNode Node(const GVector3& position, const GVector3& tangent, std::vector<int> adjacencies) {
    Writer::SNode node;
    node.position = position;
    node.tangent = tangent;
    node.adjacencies = std::move(adjacencies);
    return node;
}

// A closed loop of three curved segments: 0 -> 1 -> 2 -> 0.
inline Writer::SGraph ThreeNodeLoop(const std::string& name) {
    Writer::SGraph graph;
    graph.name = name;
    graph.nodes.push_back(Node(GVector3(0.0f, 0.0f, 0.0f), GVector3(8.0f, 0.0f, -4.0f), {1}));
    graph.nodes.push_back(Node(GVector3(12.0f, 1.0f, 0.0f), GVector3(4.0f, 0.0f, 8.0f), {2}));
    graph.nodes.push_back(Node(GVector3(6.0f, 0.5f, 10.0f), GVector3(-9.0f, 0.0f, -3.0f), {0}));
    return graph;
}

// The same nodes as an open chain 0 -> 1 -> 2.
inline Writer::SGraph ThreeNodeChain(const std::string& name) {
    Writer::SGraph graph = ThreeNodeLoop(name);
    graph.nodes[2].adjacencies.clear();
    return graph;
}

inline std::string Text(const Writer::SGraph& graph) {
    std::string text;
    EXPECT_TRUE(Writer::WriteText(graph, text));
    return text;
}

inline std::string Ini(const Writer::SGraph& graph, const char* section = "CurveGraph") {
    std::string text;
    EXPECT_TRUE(Writer::WriteIni(graph, section, text));
    return text;
}

// The arc length of a Hermite segment measured independently: a polyline of 20000
// pieces in double precision.
inline double ReferenceLength(const Writer::SNode& a, const Writer::SNode& b) {
    auto point = [&](double t, int c) {
        const double p0[3] = {a.position.x, a.position.y, a.position.z};
        const double t0[3] = {a.tangent.x, a.tangent.y, a.tangent.z};
        const double p1[3] = {b.position.x, b.position.y, b.position.z};
        const double t1[3] = {b.tangent.x, b.tangent.y, b.tangent.z};
        const double t2 = t * t, t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * p0[c] + (t3 - 2 * t2 + t) * t0[c] + (-2 * t3 + 3 * t2) * p1[c] +
               (t3 - t2) * t1[c];
    };
    const int pieces = 20000;
    double length = 0.0;
    for (int i = 0; i < pieces; ++i) {
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double d = point(double(i + 1) / pieces, c) - point(double(i) / pieces, c);
            d2 += d * d;
        }
        length += std::sqrt(d2);
    }
    return length;
}

// The segment length as the graph measures it.
inline float SegmentLength(const CQW_HermiteCurveGraph& graph, int a, int b) {
    return CQW_HermiteCurveCalculator::CalculateLength(*graph.GetNode(a), *graph.GetNode(b));
}

// Every branch has both of its nodes in the graph, is listed by both, and no list holds
// more than 20 branches, a branch to its own node or two branches to one node.
inline void ExpectWholeGraph(const CQW_HermiteCurveGraph& graph) {
    int outgoing = 0, incoming = 0;
    for (int i = 0; i < graph.GetNumberOfNodes(); ++i) {
        const CQW_HermiteCurveGraphNode* node = graph.GetNode(i);
        ASSERT_NE(node, nullptr);
        ASSERT_LE(node->GetNumberOfAdjacencies(), CQW_HermiteCurveGraphNode::kMaxAdjacencies);
        ASSERT_LE(node->GetNumberOfReverseAdjacencies(), CQW_HermiteCurveGraphNode::kMaxAdjacencies);
        outgoing += node->GetNumberOfAdjacencies();
        incoming += node->GetNumberOfReverseAdjacencies();
        for (int b = 0; b < node->GetNumberOfAdjacencies(); ++b) {
            const CQW_HermiteCurveGraphNode* end = node->GetAdjacentNode(b);
            ASSERT_GE(graph.GetIndexOfNode(end), 0) << "node " << i << " branch " << b;
            EXPECT_NE(end, node);
            bool listed = false;
            for (int r = 0; r < end->GetNumberOfReverseAdjacencies(); ++r) listed |= end->GetReverseAdjacentNode(r) == node;
            EXPECT_TRUE(listed) << "node " << i << " branch " << b;
            for (int c = b + 1; c < node->GetNumberOfAdjacencies(); ++c) EXPECT_NE(node->GetAdjacentNode(c), end);
        }
        for (int r = 0; r < node->GetNumberOfReverseAdjacencies(); ++r) {
            ASSERT_GE(graph.GetIndexOfNode(node->GetReverseAdjacentNode(r)), 0);
        }
    }
    EXPECT_EQ(outgoing, incoming);
}

// The branches of every node, by end-node index.
inline std::vector<std::vector<int>> Branches(const CQW_HermiteCurveGraph& graph) {
    std::vector<std::vector<int>> branches(graph.GetNumberOfNodes());
    for (int i = 0; i < graph.GetNumberOfNodes(); ++i) {
        for (int b = 0; b < graph.GetNode(i)->GetNumberOfAdjacencies(); ++b) {
            branches[i].push_back(graph.GetIndexOfNode(graph.GetNode(i)->GetAdjacentNode(b)));
        }
    }
    return branches;
}

// A RAM drive holding the files a test hands it.
class TestRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        for (const auto& file : s_files) {
            if (CEnFile::IsSameFileName(file.first.c_str(), name)) {
                *data = file.second.data();
                *size = static_cast<int>(file.second.size());
                return true;
            }
        }
        return false;
    }
    static IRamDrive* Make() { return NOX_NEW TestRamDrive(); }
    static inline std::vector<std::pair<std::string, std::string>> s_files;
};

// The game file layer with the test RAM drive; put back as it was afterwards.
class CurveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CEnFile::SetRamDriveFactory(&TestRamDrive::Make);
        CEnFile::AllocStaticResources();
    }
    void TearDown() override {
        CEnFile::FreeStaticResources();
        CEnFile::SetRamDriveFactory(nullptr);
        TestRamDrive::s_files.clear();
    }

    // Every graph of a text stream, read as the race reads them: until the stream ends.
    std::vector<std::unique_ptr<CQW_HermiteCurveGraph>> LoadAll(const std::string& text) {
        TestRamDrive::s_files.emplace_back("Data\\Track\\Splines.txt", text);
        std::vector<std::unique_ptr<CQW_HermiteCurveGraph>> graphs;
        CEnFile file;
        EXPECT_EQ(file.Open("Data\\Track\\Splines.txt", "r"), 1);
        while (!file.Eof()) {
            graphs.push_back(std::make_unique<CQW_HermiteCurveGraph>());
            graphs.back()->LoadFromFile(&file);
        }
        file.Close();
        TestRamDrive::s_files.pop_back();
        return graphs;
    }

    // The single graph of a stream.
    std::unique_ptr<CQW_HermiteCurveGraph> LoadOne(const std::string& text) {
        auto graphs = LoadAll(text);
        EXPECT_EQ(graphs.size(), 1u);
        return graphs.empty() ? std::make_unique<CQW_HermiteCurveGraph>() : std::move(graphs.front());
    }

    // Loads a stream into an existing graph.
    void LoadInto(CQW_HermiteCurveGraph& graph, const std::string& text) {
        TestRamDrive::s_files.emplace_back("one.txt", text);
        CEnFile file;
        EXPECT_EQ(file.Open("one.txt", "r"), 1);
        graph.LoadFromFile(&file);
        file.Close();
        TestRamDrive::s_files.pop_back();
    }

    std::unique_ptr<CQW_HermiteCurveGraph> LoadIni(const std::string& text, const char* section = nullptr) {
        TestRamDrive::s_files.emplace_back("Data\\Glow.ini", text);
        CQW_IniFile ini;
        EXPECT_TRUE(ini.Read("Data\\Glow.ini"));
        auto graph = std::make_unique<CQW_HermiteCurveGraph>();
        graph->LoadFromIni(ini, section);
        TestRamDrive::s_files.pop_back();
        return graph;
    }
};

}  // namespace CurveTest
