// Loading curve graphs from the token text and INI forms written by the writer: the
// distances along the main loop, the dictionary forms, and what the loaders do with
// graphs that exceed the graph's room, name no node, or stop short.
#include <gtest/gtest.h>

#include <string>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphWriter.h"
#include "tests/CurveLib/CurveTestSupport.h"

using namespace CurveTest;

namespace {

const int kDistance = CQW_HermiteCurveGraphNodeData::kDistanceCell;

// Reads the distance that GetSplineLen stores in the node, so callers ask for the length first;
// before that the cell holds whatever was loaded. A wrong type is reported but does not stop the
// test.
float Cell5(const CQW_HermiteCurveGraph& graph, int node) {
    const CQW_CurveNodeData* cell = graph.GetNode(node)->GetData().GetCell(kDistance);
    EXPECT_EQ(cell->GetType(), CQW_CurveNodeData::eFloat);
    return cell->GetFloat();
}

Writer::SEntry Entry(const std::string& name, int32_t type) {
    Writer::SEntry entry;
    entry.name = name;
    entry.type = type;
    return entry;
}

CQW_CurveNodeData FloatCell(float value) {
    CQW_CurveNodeData cell;
    cell.SetFloat(value);
    return cell;
}

class GraphLoadTest : public CurveFileTest {};

}  // namespace

TEST_F(GraphLoadTest, StreamOfGraphsLoadsGraphByGraphWithMainLoopDistances) {
    // The chain loses its third node, and with it the branch of node 1 that named it, leaving a
    // graph of two nodes and one segment.
    Writer::SGraph head = ThreeNodeChain("Head2Head");
    head.nodes.pop_back();
    head.nodes[1].adjacencies.clear();
    const Writer::SGraph loop = ThreeNodeLoop("AIGuidanceSpline");
    // Both graphs stand in one stream with nothing between them. The second loads correctly only
    // if reading the first stops exactly at its end.
    auto graphs = LoadAll(Text(head) + Text(loop));
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_STREQ(graphs[0]->GetName(), "Head2Head");
    EXPECT_EQ(graphs[0]->GetNumberOfNodes(), 2);
    EXPECT_STREQ(graphs[1]->GetName(), "AIGuidanceSpline");
    EXPECT_STREQ(graphs[1]->GetDictionary().GetGraphName(), "AIGuidanceSpline");

    CQW_HermiteCurveGraph& g = *graphs[1];
    ASSERT_EQ(g.GetNumberOfNodes(), 3);
    ExpectWholeGraph(g);
    EXPECT_EQ(Branches(g), (std::vector<std::vector<int>>{{1}, {2}, {0}}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.GetNode(i)->m_vPosition, loop.nodes[i].position);
        EXPECT_EQ(g.GetNode(i)->m_vTangent, loop.nodes[i].tangent);
        EXPECT_EQ(g.GetNode(i)->m_vNormal, GVector3(0.0f, 1.0f, 0.0f));
    }

    const float l01 = SegmentLength(g, 0, 1), l12 = SegmentLength(g, 1, 2), l20 = SegmentLength(g, 2, 0);
    // The chords measure the curve itself, to within what 0.01-unit chords leave out.
    EXPECT_NEAR(l01, ReferenceLength(loop.nodes[0], loop.nodes[1]), 2e-4);
    EXPECT_NEAR(l12, ReferenceLength(loop.nodes[1], loop.nodes[2]), 2e-4);
    EXPECT_NEAR(l20, ReferenceLength(loop.nodes[2], loop.nodes[0]), 2e-4);

    // Compared exactly, which works only while the segments are added in walking order: float sums
    // can differ in the last bits when the order changes. The cells hold the running sum on
    // reaching each node, so the closing segment l20 shows in the total alone.
    EXPECT_EQ(g.GetSplineLen(0), l01 + l12 + l20);
    EXPECT_EQ(Cell5(g, 0), 0.0f);
    EXPECT_EQ(Cell5(g, 1), l01);
    EXPECT_EQ(Cell5(g, 2), l01 + l12);
    // Node distance runs forward along the loop. From node 2 to node 1 the stored distances differ
    // by l01 - (l01 + l12) = -l12, and adding the whole length gives l20 + l01. From a node to
    // itself it is 0, not a full lap.
    EXPECT_NEAR(g.GetNodeDistance(g.GetNode(2), g.GetNode(1)), l20 + l01, 1e-4);
    EXPECT_NEAR(g.GetNodeDistance(g.GetNode(0), g.GetNode(2)), l01 + l12, 1e-4);
    EXPECT_EQ(g.GetNodeDistance(g.GetNode(1), g.GetNode(1)), 0.0f);
}

TEST_F(GraphLoadTest, OpenChainHasNoClosingSegment) {
    auto g = LoadOne(Text(ThreeNodeChain("Spline 0")));
    ASSERT_EQ(g->GetNumberOfNodes(), 3);
    const float l01 = SegmentLength(*g, 0, 1), l12 = SegmentLength(*g, 1, 2);
    // Node 2 leads nowhere, so the total ends there and equals that node's own distance.
    EXPECT_EQ(g->GetSplineLen(0), l01 + l12);
    EXPECT_EQ(Cell5(*g, 2), l01 + l12);
}

TEST_F(GraphLoadTest, FewerThanTwoNodesMeasureZero) {
    Writer::SGraph one = ThreeNodeChain("one");
    one.nodes.resize(1);
    one.nodes[0].adjacencies.clear();
    // The second graph is a default one, with no nodes at all.
    for (const Writer::SGraph& graph : {one, Writer::SGraph()}) {
        auto g = LoadOne(Text(graph));
        EXPECT_EQ(g->GetSplineLen(0), 0.0f);
    }
}

TEST_F(GraphLoadTest, IniFormGivesTheSameGraph) {
    Writer::SGraph loop = ThreeNodeLoop("Glow");
    loop.nodes[1].hasNormal = true;
    loop.nodes[1].normal = GVector3(0.0f, 0.0f, 1.0f);
    loop.dictionary = {Entry("Speed", CQW_CurveNodeData::eFloat), Entry("Lane", CQW_CurveNodeData::eInt)};
    // The Lane entry is an Int although its value is supplied here as the float 3.0. It has to
    // come back as the integer 3.
    loop.nodes[2].values = {FloatCell(12.5f), FloatCell(3.0f)};
    auto fromText = LoadOne(Text(loop));
    for (const char* section : {"CurveGraph", "Glow 2"}) {
        // The section in front has a Name key of its own, which must not reach the graph. A null
        // section name stands for "CurveGraph"; the other section is asked for by name. The
        // literal is compared as a std::string because comparing two char pointers would compare
        // addresses.
        auto fromIni = LoadIni("[Other]\r\nName = x\r\n" + Ini(loop, section), section == std::string("CurveGraph") ? nullptr : section);
        EXPECT_STREQ(fromIni->GetName(), "Glow");
        ASSERT_EQ(fromIni->GetNumberOfNodes(), 3);
        EXPECT_EQ(Branches(*fromIni), Branches(*fromText));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fromIni->GetNode(i)->m_vPosition, fromText->GetNode(i)->m_vPosition);
            EXPECT_EQ(fromIni->GetNode(i)->m_vTangent, fromText->GetNode(i)->m_vTangent);
            EXPECT_EQ(fromIni->GetNode(i)->m_vNormal, fromText->GetNode(i)->m_vNormal);
        }
        EXPECT_EQ(fromIni->GetNode(2)->GetData().GetCell(0)->GetFloat(), 12.5f);
        EXPECT_EQ(fromIni->GetNode(2)->GetData().GetCell(1)->GetSafeInt32(), 3);
        EXPECT_EQ(fromIni->GetSplineLen(0), fromText->GetSplineLen(0));
        EXPECT_EQ(Cell5(*fromIni, 2), Cell5(*fromText, 2));
    }
}

TEST_F(GraphLoadTest, IniValuesWithoutNodeKeysComeFromTheEntryNames) {
    // Older sections give no value per node: each cell reads its entry's name key.
    const std::string ini =
        "[CurveGraph]\r\nName = old\r\nDictionarySize = 2\r\nDictionaryName0 = 7\r\nDictionaryType0 = Int\r\n"
        "DictionaryName1 = Width\r\nNumberOfNodes = 2\r\nNumberOfAdjacencies_0 = 1\r\nAdjacentPointIndex_0_0 = 1\r\n";
    auto g = LoadIni(ini);
    ASSERT_EQ(g->GetNumberOfNodes(), 2);
    EXPECT_EQ(g->GetDictionary().GetEntryType(1), CQW_CurveNodeData::eFloat);  // "Float" when absent
    for (int i = 0; i < 2; ++i) {
        // The name key of entry 0 holds "7", so both nodes read 7. Entry 1 is named "Width", which
        // is no number and reads as 0.0.
        EXPECT_EQ(g->GetNode(i)->GetData().GetCell(0)->GetInt32(), 7);
        EXPECT_EQ(g->GetNode(i)->GetData().GetCell(1)->GetFloat(), 0.0f);
    }
    // Keys that are absent count as zero: node 1 has no point, so it sits at the origin, and no
    // adjacency count, so it has no branches.
    EXPECT_EQ(g->GetNode(1)->m_vPosition, GVector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Branches(*g), (std::vector<std::vector<int>>{{1}, {}}));
}

TEST_F(GraphLoadTest, OldDictionaryFormReadsEveryValueAsAFloat) {
    Writer::SGraph graph = ThreeNodeChain("old");
    graph.form = Writer::eDF_Old;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) graph.dictionary.push_back(Entry(name, 0));
    for (int k = 0; k < 6; ++k) {
        // Giving each entry the type its position has by default lets the writer use the plain
        // form, in which no type follows the name.
        graph.dictionary[k].type = CQW_HermiteCurveGraphNodeDataNameDictionary::DefaultTypeOfEntry(k);
    }
    // Cells as decimals: a Bool entry takes 0.49 as false and 0.5 as true, an Int entry
    // cuts 2.7 to 2.
    graph.nodes[0].values = {FloatCell(0.49f), FloatCell(0.5f), FloatCell(1.25f),
                             FloatCell(-3.0f), FloatCell(2.7f), FloatCell(-0.5f)};
    graph.nodes[1].values = {FloatCell(0.0f), FloatCell(7.0f), FloatCell(0.0f),
                             FloatCell(0.0f), FloatCell(-2.7f), FloatCell(0.0f)};
    const std::string text = Text(graph);
    // Makes sure the writer really produced the old form; otherwise the checks below would be
    // testing the other reader path.
    ASSERT_NE(text.find("DictionaryNames"), std::string::npos);
    auto g = LoadOne(text);
    const CQW_HermiteCurveGraphNodeDataNameDictionary& d = g->GetDictionary();
    EXPECT_EQ(d.GetCount(), 6);
    // 0 is Bool, 1 is Int and 2 is Float. The old form names no types here, so they come from the
    // position of the entry alone.
    const int32_t types[6] = {0, 0, 2, 0, 1, 2};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(d.GetEntryType(k), types[k]) << k;
    const CQW_HermiteCurveGraphNodeData& n0 = g->GetNode(0)->GetData();
    EXPECT_EQ(n0.GetCell(0)->GetType(), CQW_CurveNodeData::eBool);
    EXPECT_FALSE(n0.GetCell(0)->GetBool());
    EXPECT_TRUE(n0.GetCell(1)->GetBool());
    EXPECT_EQ(n0.GetCell(2)->GetFloat(), 1.25f);
    EXPECT_FALSE(n0.GetCell(3)->GetBool());  // every value below 0.5 is false
    EXPECT_EQ(n0.GetCell(4)->GetType(), CQW_CurveNodeData::eInt);
    EXPECT_EQ(n0.GetCell(4)->GetInt32(), 2);
    // The cut goes towards zero: -2.7 becomes -2, where rounding down would give -3.
    EXPECT_EQ(g->GetNode(1)->GetData().GetCell(4)->GetInt32(), -2);
    EXPECT_TRUE(g->GetNode(1)->GetData().GetCell(1)->GetBool());
    // Cell 5 is the distance along the main loop, whatever the dictionary says of it.
    EXPECT_EQ(n0.GetCell(5)->GetFloat(), -0.5f);
    // Until this query the cell still holds the -0.5 from the stream. The query writes node 0's
    // distance over it, and n0 sees the change because it refers to the node's own data.
    g->GetSplineLen(0);
    EXPECT_EQ(n0.GetCell(5)->GetFloat(), 0.0f);
    EXPECT_EQ(Cell5(*g, 1), SegmentLength(*g, 0, 1));

    // A slash and a type word after a name give the entry that type.
    graph.dictionary[0].type = CQW_CurveNodeData::eFloat;
    graph.dictionary[4].type = CQW_CurveNodeData::eBool;
    const std::string typed = Text(graph);
    EXPECT_NE(typed.find("\"A\"/Float"), std::string::npos);
    auto t = LoadOne(typed);
    EXPECT_EQ(t->GetDictionary().GetEntryType(0), CQW_CurveNodeData::eFloat);
    EXPECT_EQ(t->GetDictionary().GetEntryType(4), CQW_CurveNodeData::eBool);
    EXPECT_EQ(t->GetNode(0)->GetData().GetCell(0)->GetFloat(), 0.49f);
    EXPECT_TRUE(t->GetNode(0)->GetData().GetCell(4)->GetBool());
}

TEST_F(GraphLoadTest, NewDictionaryFormReadsValuesByType) {
    Writer::SGraph graph = ThreeNodeChain("new");
    // The first name contains a space and has to survive as one name.
    graph.dictionary = {Entry("Pit Lane", CQW_CurveNodeData::eBool), Entry("Lane", CQW_CurveNodeData::eInt),
                        Entry("Speed", CQW_CurveNodeData::eFloat)};
    CQW_CurveNodeData yes, lane;
    yes.SetBool(true);
    // This integer has more digits than a float can hold: read through one, it would come back as
    // -123456792. The check on it shows that Int values are read as integers in this form.
    lane.SetInt32(-123456789);
    graph.nodes[1].values = {yes, lane, FloatCell(0.1f)};
    auto g = LoadOne(Text(graph));
    const CQW_HermiteCurveGraphNodeDataNameDictionary& d = g->GetDictionary();
    ASSERT_EQ(d.GetCount(), 3);
    EXPECT_STREQ(d.GetEntryName(0), "Pit Lane");
    EXPECT_EQ(d.GetEntryType(1), CQW_CurveNodeData::eInt);
    // The lookup ignores case: the entry was written as "Speed".
    EXPECT_EQ(d.GetIndexOfName("speed"), 2);
    const CQW_HermiteCurveGraphNodeData& n1 = g->GetNode(1)->GetData();
    EXPECT_TRUE(n1.GetCell(0)->GetBool());
    EXPECT_EQ(n1.GetCell(1)->GetInt32(), -123456789);
    EXPECT_EQ(n1.GetCell(2)->GetFloat(), 0.1f);
    // Nodes without values hold zeros of the entries' types; cells past the dictionary
    // keep the float 0.0.
    const CQW_HermiteCurveGraphNodeData& n0 = g->GetNode(0)->GetData();
    EXPECT_EQ(n0.GetCell(0)->GetType(), CQW_CurveNodeData::eBool);
    EXPECT_FALSE(n0.GetCell(0)->GetBool());
    EXPECT_EQ(n0.GetCell(1)->GetType(), CQW_CurveNodeData::eInt);
    EXPECT_EQ(n0.GetCell(31)->GetType(), CQW_CurveNodeData::eFloat);
}

TEST_F(GraphLoadTest, DictionaryOf32EntriesStoresEveryNameAndKeepsTheCount) {
    Writer::SGraph wide = ThreeNodeLoop("wide");
    for (int k = 0; k < 32; ++k) wide.dictionary.push_back(Entry("E" + std::to_string(k), CQW_CurveNodeData::eInt));
    const Writer::SGraph next = ThreeNodeChain("next");
    // The second graph follows directly, so its name and branches show that all 32 entries were
    // read past in step.
    auto graphs = LoadAll(Text(wide) + Text(next));
    ASSERT_EQ(graphs.size(), 2u);
    const CQW_HermiteCurveGraphNodeDataNameDictionary& d = graphs[0]->GetDictionary();
    // A dictionary of 32 entries leaves the count at what it was before, which is 0 in a new
    // graph. The names and types are stored all the same and can be reached by index, but not by
    // name.
    EXPECT_EQ(d.GetCount(), 0);
    EXPECT_STREQ(d.GetEntryName(31), "E31");
    EXPECT_EQ(d.GetEntryType(31), CQW_CurveNodeData::eInt);
    EXPECT_EQ(d.GetIndexOfName("E0"), -1);  // no entry is counted
    EXPECT_EQ(graphs[0]->GetNumberOfNodes(), 3);
    EXPECT_STREQ(graphs[1]->GetName(), "next");
    EXPECT_EQ(Branches(*graphs[1]), (std::vector<std::vector<int>>{{1}, {2}, {}}));

    // A graph reused after Clear keeps its count through such a dictionary.
    CQW_HermiteCurveGraph g;
    Writer::SGraph three = ThreeNodeChain("three");
    three.dictionary = {Entry("a", 2), Entry("b", 2), Entry("c", 2)};
    LoadInto(g, Text(three));
    // Clear drops the nodes and the length, while the dictionary count of 3 stays. That is the
    // count expected after the next load.
    g.Clear();
    EXPECT_EQ(g.GetNumberOfNodes(), 0);
    EXPECT_EQ(g.GetSplineLen(0), 0.0f);
    wide.dictionary.resize(31);  // the writer gives values for 31 entries...
    std::string text = Text(wide);
    const size_t size = text.find("DictionarySize 31");
    ASSERT_NE(size, std::string::npos);
    // 17 is the length of "DictionarySize 31". Only the number in the stream changes; the nodes
    // keep the values written for 31 entries.
    text.replace(size, 17, "DictionarySize 32");  // ...which this file then hides
    LoadInto(g, text);
    EXPECT_EQ(g.GetDictionary().GetCount(), 3);
    EXPECT_STREQ(g.GetDictionary().GetEntryName(30), "E30");
}

TEST_F(GraphLoadTest, VersionLinesAreReadPast) {
    const Writer::SGraph loop = ThreeNodeLoop("v");
    auto plain = LoadOne(Text(loop));
    // Two versions on each side of 0x100, from which on the writer adds an Options line. Either
    // way the graph must equal the one loaded without these extra values.
    for (int version : {0x1, 0xFF, 0x100, 0x2A7}) {
        Writer::SGraph versioned = loop;
        versioned.version = version;
        const std::string text = Text(versioned);
        EXPECT_EQ(text.find("Options") != std::string::npos, version >= 0x100) << version;
        auto g = LoadOne(text);
        EXPECT_EQ(Branches(*g), Branches(*plain)) << version;
        EXPECT_EQ(g->GetSplineLen(0), plain->GetSplineLen(0)) << version;
    }
}

TEST_F(GraphLoadTest, NamesAreCutToTheirFields) {
    // The name is longer than both fields that store it: the graph keeps 511 characters and its
    // dictionary 255. The entry name below is cut to 255 as well.
    Writer::SGraph graph = ThreeNodeChain(std::string(700, 'n'));
    graph.dictionary = {Entry(std::string(400, 'e'), CQW_CurveNodeData::eFloat)};
    graph.nodes[0].values = {FloatCell(2.0f)};
    std::string text = Text(graph);
    // A label far longer than the reader's 899 characters is read whole and dropped.
    text.replace(text.find("Tangent"), 7, std::string(1000, 'T'));
    auto graphs = LoadAll(text + Text(ThreeNodeChain("after")));
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_EQ(std::string(graphs[0]->GetName()), std::string(511, 'n'));
    EXPECT_EQ(std::string(graphs[0]->GetDictionary().GetGraphName()), std::string(255, 'n'));
    EXPECT_EQ(std::string(graphs[0]->GetDictionary().GetEntryName(0)), std::string(255, 'e'));
    EXPECT_EQ(graphs[0]->GetNode(0)->GetData().GetCell(0)->GetFloat(), 2.0f);
    // The tangent whose label was replaced still arrives, so the text reader goes by the order of
    // the values and not by the wording of the label.
    EXPECT_EQ(graphs[0]->GetNode(0)->m_vTangent, graph.nodes[0].tangent);
    EXPECT_STREQ(graphs[1]->GetName(), "after");

    Writer::SGraph iniGraph = graph;
    iniGraph.dictionary[0].name = std::string(300, 'e');
    auto g = LoadIni(Ini(iniGraph));
    EXPECT_EQ(std::string(g->GetName()), std::string(511, 'n'));
    EXPECT_EQ(std::string(g->GetDictionary().GetEntryName(0)), std::string(255, 'e'));
}

TEST_F(GraphLoadTest, NodesBeyondTheGraphsRoomAreDropped) {
    Writer::SGraph chain;
    chain.name = "long";
    for (int i = 0; i < 305; ++i) {
        // Nodes stand 1 unit apart with tangents of the same length, so each segment is straight
        // and measures 1. Each node leads to the next; the last would name node 305, which does
        // not exist, and is sent back to node 0 after the loop.
        chain.nodes.push_back(Node(GVector3(float(i), 0.0f, 0.0f), GVector3(1.0f, 0.0f, 0.0f), {i + 1}));
    }
    chain.nodes[304].adjacencies = {0};
    auto graphs = LoadAll(Text(chain) + Text(ThreeNodeChain("after")));
    ASSERT_EQ(graphs.size(), 2u);
    CQW_HermiteCurveGraph& g = *graphs[0];
    // Room ends at 300 nodes, so nodes 300 to 304 are read but not kept. The exact count matters
    // before node 299 is looked at.
    ASSERT_EQ(g.GetNumberOfNodes(), 300);
    ExpectWholeGraph(g);
    EXPECT_EQ(g.GetNode(299)->m_vPosition.x, 299.0f);
    EXPECT_EQ(g.GetNode(299)->GetNumberOfAdjacencies(), 0);  // its branch named node 300
    // The one branch back to node 0 came from node 304, which was dropped. The graph is therefore
    // an open chain of 299 segments, which gives the length 299.
    EXPECT_EQ(g.GetNode(0)->GetNumberOfReverseAdjacencies(), 0);
    EXPECT_NEAR(g.GetSplineLen(0), 299.0f, 1e-3);
    // The surplus nodes had to be read to their end, or the next graph would start in the middle
    // of them.
    EXPECT_STREQ(graphs[1]->GetName(), "after");
    EXPECT_EQ(graphs[1]->GetNumberOfNodes(), 3);

    auto ini = LoadIni(Ini(chain));
    EXPECT_EQ(ini->GetNumberOfNodes(), 300);
    ExpectWholeGraph(*ini);
    EXPECT_EQ(Branches(*ini), Branches(g));
}

TEST_F(GraphLoadTest, BranchesBeyondANodesRoomAreDropped) {
    // Node 0 goes to 25 nodes, nodes 1..25 all come back to node 26.
    Writer::SGraph star;
    star.name = "star";
    star.nodes.push_back(Node(GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 0.0f), {}));
    for (int i = 1; i <= 25; ++i) {
        star.nodes[0].adjacencies.push_back(i);
        star.nodes.push_back(Node(GVector3(float(i), 1.0f, 0.0f), GVector3(0.0f, 0.0f, 0.0f), {26}));
    }
    star.nodes.push_back(Node(GVector3(0.0f, 2.0f, 0.0f), GVector3(0.0f, 0.0f, 0.0f), {}));
    std::vector<int> first20;
    for (int i = 1; i <= 20; ++i) first20.push_back(i);
    // Form 0 is the token text and form 1 the INI section. Both loaders must drop the same
    // branches.
    for (int form = 0; form < 2; ++form) {
        auto g = form == 0 ? LoadOne(Text(star)) : LoadIni(Ini(star));
        ExpectWholeGraph(*g);
        // A node keeps its first 20 branches in the order given, so 21 to 25 are the ones lost.
        EXPECT_EQ(Branches(*g)[0], first20) << form;
        EXPECT_EQ(g->GetNode(26)->GetNumberOfReverseAdjacencies(), 20) << form;
        // A link needs room at both ends. Node 26 is already full with the links from nodes 1 to
        // 20 when node 21 asks, so node 21 does not get a forward branch either.
        EXPECT_EQ(g->GetNode(21)->GetNumberOfAdjacencies(), 0) << form;
    }
}

TEST_F(GraphLoadTest, BranchesThatNameNoNodeOrRepeatAreNotAdded) {
    Writer::SGraph graph = ThreeNodeLoop("bad");
    // With nodes 0 to 2, the values -1, 3 and 2147483647 name nothing, 0 is the node itself and
    // the second 1 is a repeat. What remains is {1, 2}, in the order given.
    graph.nodes[0].adjacencies = {-1, 3, 0, 1, 1, 2147483647, 2};
    graph.nodes[1].adjacencies = {2, -2147483647};
    for (int form = 0; form < 2; ++form) {
        auto g = form == 0 ? LoadOne(Text(graph)) : LoadIni(Ini(graph));
        ExpectWholeGraph(*g);
        EXPECT_EQ(Branches(*g), (std::vector<std::vector<int>>{{1, 2}, {2}, {0}})) << form;
    }
}

TEST_F(GraphLoadTest, StreamCutAnywhereLeavesAWholeGraph) {
    Writer::SGraph graph = ThreeNodeLoop("cut");
    // The version, dictionary, normal and second branch make the text contain more kinds of
    // values, so the cuts fall inside each of them too.
    graph.version = 0x100;
    graph.dictionary = {Entry("Speed", CQW_CurveNodeData::eFloat), Entry("Lane", CQW_CurveNodeData::eInt)};
    graph.nodes[0].hasNormal = true;
    graph.nodes[2].adjacencies = {0, 1};
    const std::string text = Text(graph);
    // Runs from the empty stream up to and including the whole text. A cut may yield no graph at
    // all, but any graph that is returned must be consistent, with no more nodes than were
    // written.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto graphs = LoadAll(text.substr(0, cut));
        for (const auto& g : graphs) {
            ExpectWholeGraph(*g);
            EXPECT_LE(g->GetNumberOfNodes(), 3);
            const float length = g->GetSplineLen(0);
            // Both comparisons are false for NaN, so this also catches a length computed from
            // values that are not numbers.
            EXPECT_TRUE(length >= 0.0f && length < 100.0f);
        }
    }
    auto whole = LoadOne(text);
    EXPECT_EQ(Branches(*whole), (std::vector<std::vector<int>>{{1}, {2}, {0, 1}}));
    // The main loop follows each node's last branch: 0 -> 1 -> 2 -> 1, no way back.
    EXPECT_EQ(whole->GetSplineLen(0), SegmentLength(*whole, 0, 1) + SegmentLength(*whole, 1, 2) +
                                          SegmentLength(*whole, 2, 1));
}

TEST_F(GraphLoadTest, IniSectionWithoutCountsGivesAnEmptyGraph) {
    // The keys for node 0 are there, but the node count is not. The count decides how many nodes
    // are read, so the point and the branch are ignored.
    auto g = LoadIni("[CurveGraph]\r\nPoint_0 = 1 2 3\r\nAdjacentPointIndex_0_0 = 1\r\n");
    EXPECT_EQ(g->GetNumberOfNodes(), 0);
    EXPECT_EQ(g->GetDictionary().GetCount(), 0);
    EXPECT_STREQ(g->GetName(), "");
    // The asked-for section does not exist, and the count in the other section must not be used in
    // its place.
    auto missing = LoadIni("[CurveGraph]\r\nNumberOfNodes = 2\r\n", "Elsewhere");
    EXPECT_EQ(missing->GetNumberOfNodes(), 0);
}
