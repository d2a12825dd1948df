// The curve graph writer: the exact text it writes, graphs that come back whole through
// both forms, what it refuses, and the fuzz seeds it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "CurveLib/CQW_HermiteCurveGraphWriter.h"
#include "tests/CurveLib/CurveTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace CurveTest;

namespace {

// Just the setter that matches the type runs, so f counts for floats and i for ints and bools,
// where a nonzero i is true. Cell(2, 27.5f, 0) holds 27.5 and Cell(0, 0, 1) holds true. With a
// type outside those three the cell stays as constructed.
CQW_CurveNodeData Cell(int32_t type, float f, int32_t i) {
    CQW_CurveNodeData cell;
    if (type == CQW_CurveNodeData::eFloat) cell.SetFloat(f);
    if (type == CQW_CurveNodeData::eInt) cell.SetInt32(i);
    if (type == CQW_CurveNodeData::eBool) cell.SetBool(i != 0);
    return cell;
}

Writer::SEntry Entry(const std::string& name, int32_t type) {
    Writer::SEntry entry;
    entry.name = name;
    entry.type = type;
    return entry;
}

// A graph with a bit of everything the forms carry.
Writer::SGraph Sample(Writer::EDictionaryForm form) {
    // The quoted name given here has to be replaced on the next line, because the text form
    // refuses a name with a double quote in it.
    Writer::SGraph graph = ThreeNodeLoop("Spline \"0\"");
    graph.name = "AI Guidance";
    graph.form = form;
    // Numbers that a careless format would damage: a negative zero, a subnormal (1e-40), one close
    // to the largest float. ExpectSameGraph compares positions and tangents byte by byte, so they
    // must be written with enough digits to read back as the same float.
    graph.nodes[0].position = GVector3(0.1f, -0.0f, 1e-7f);
    graph.nodes[1].tangent = GVector3(3.4e38f, 1e-40f, 123456.789f);
    graph.nodes[2].hasNormal = true;
    graph.nodes[2].normal = GVector3(0.0f, 0.70710677f, -0.70710677f);
    if (form == Writer::eDF_Old) {
        for (int k = 0; k < 6; ++k) {
            graph.dictionary.push_back(
                Entry("Old " + std::to_string(k), CQW_HermiteCurveGraphNodeDataNameDictionary::DefaultTypeOfEntry(k)));
        }
        // Entry 2 is a float by default, so making it an int ties the round trip to the stored
        // type: a reader going by position alone would report 2 where 1 is wanted. The cells below
        // follow the resulting types 0, 0, 1, 0, 1, 2.
        graph.dictionary[2].type = CQW_CurveNodeData::eInt;
        graph.nodes[1].values = {Cell(0, 0, 1), Cell(0, 0, 0), Cell(1, 0, -40), Cell(0, 0, 1), Cell(1, 0, 16777216),
                                 Cell(2, 2.75f, 0)};
    } else {
        graph.dictionary = {Entry("Pit", 0), Entry("Lane", 1), Entry("Grip factor", 2)};
        // The cells stand in dictionary order: true, the smallest int32 and -1/64. The smallest
        // int is a subtraction because the literal 2147483648 does not fit an int.
        graph.nodes[1].values = {Cell(0, 0, 1), Cell(1, 0, -2147483647 - 1), Cell(2, -0.015625f, 0)};
    }
    // Nodes 0 and 2 have no values yet. Each pass appends a zero cell with the type of the entry
    // it is about to fill, until there is one cell per entry; node 1 is already full.
    // ExpectSameGraph needs this, since it wants equal value counts after loading.
    for (Writer::SNode& node : graph.nodes) {
        while (node.values.size() < graph.dictionary.size()) {
            node.values.push_back(Cell(graph.dictionary[node.values.size()].type, 0.0f, 0));
        }
    }
    return graph;
}

// Version and form are not compared. Sizes are asserted before the loops index into got; a failed
// assertion leaves this function alone, and the calling test runs on.
void ExpectSameGraph(const Writer::SGraph& got, const Writer::SGraph& want) {
    EXPECT_EQ(got.name, want.name);
    ASSERT_EQ(got.dictionary.size(), want.dictionary.size());
    for (size_t k = 0; k < want.dictionary.size(); ++k) {
        EXPECT_EQ(got.dictionary[k].name, want.dictionary[k].name);
        EXPECT_EQ(got.dictionary[k].type, want.dictionary[k].type);
    }
    ASSERT_EQ(got.nodes.size(), want.nodes.size());
    for (size_t i = 0; i < want.nodes.size(); ++i) {
        const Writer::SNode& g = got.nodes[i];
        const Writer::SNode& w = want.nodes[i];
        // A byte comparison tells -0.0 from 0.0, which == on floats does not.
        EXPECT_EQ(0, std::memcmp(&g.position, &w.position, sizeof g.position)) << i;
        EXPECT_EQ(0, std::memcmp(&g.tangent, &w.tangent, sizeof g.tangent)) << i;
        EXPECT_EQ(g.hasNormal, w.hasNormal) << i;
        EXPECT_EQ(g.normal, w.normal) << i;
        EXPECT_EQ(g.adjacencies, w.adjacencies) << i;
        ASSERT_EQ(g.values.size(), w.values.size()) << i;
        for (size_t k = 0; k < w.values.size(); ++k) {
            EXPECT_EQ(g.values[k].GetType(), w.values[k].GetType()) << i << " " << k;
            EXPECT_EQ(g.values[k].GetInt32(), w.values[k].GetInt32()) << i << " " << k;
        }
    }
}

// Gives the tests that load files the RAM drive of CurveFileTest. Tests that merely build strings
// use TEST under another suite name, because GoogleTest does not let TEST and TEST_F share one.
class GraphWriterTest : public CurveFileTest {};

}  // namespace

TEST(CurveGraphWriterTextTest, WritesTheTokenForm) {
    Writer::SGraph graph;
    graph.name = "Head2Head";
    graph.version = 0x100;
    graph.dictionary = {Entry("Speed", CQW_CurveNodeData::eFloat), Entry("Pit lane", CQW_CurveNodeData::eBool)};
    graph.nodes.push_back(Node(GVector3(0, 0, 0), GVector3(10, 0, 0), {1}));
    // Node 1 gets no values, yet two are expected below: the writer puts a zero for each
    // dictionary entry, 0.0 for the float and 0 for the bool.
    graph.nodes.push_back(Node(GVector3(10, 0.5f, 0), GVector3(10, 0, 0), {}));
    graph.nodes[0].values = {Cell(2, 27.5f, 0), Cell(0, 0, 1)};
    graph.nodes[1].hasNormal = true;
    graph.nodes[1].normal = GVector3(0, 0.6f, 0.8f);
    // WriteText appends, so what the string held before must still stand in front.
    std::string text = "kept ";
    ASSERT_TRUE(Writer::WriteText(graph, text));
    // Speed labels its own data line, while Pit lane, a name with a blank in it, goes by its index
    // as Value_1. A Normal line appears for node 1 alone, the one with hasNormal set.
    EXPECT_EQ(text,
              "kept CurveGraph Name: \"Head2Head\"\r\n"
              "Version 0x100\r\n"
              "Options 0\r\n"
              "DictionarySize 2\r\n"
              "Dictionary:\r\n"
              "Entry_0 \"Speed\" Float\r\n"
              "Entry_1 \"Pit lane\" Bool\r\n"
              "NumberOfNodes 2\r\n"
              "Node_0 Position 0.0 0.0 0.0\r\n"
              "Tangent 10.0 0.0 0.0\r\n"
              "Data:\r\n"
              "Speed 27.5\r\n"
              "Value_1 1\r\n"
              "NumberOfAdjacencies 1\r\n"
              "AdjacentPointIndex_0 1\r\n"
              "EndNode\r\n"
              "Node_1 Position 10.0 0.5 0.0\r\n"
              "Tangent 10.0 0.0 0.0\r\n"
              "Normal 0.0 0.6 0.8\r\n"
              "Data:\r\n"
              "Speed 0.0\r\n"
              "Value_1 0\r\n"
              "NumberOfAdjacencies 0\r\n"
              "EndNode\r\n"
              "EndCurveGraph\r\n");

    std::string ini;
    // The INI form has no version or options, leaves names unquoted and puts indices into the
    // keys: NodeData_0_1 is entry 1 of node 0, the Pit lane flag.
    ASSERT_TRUE(Writer::WriteIni(graph, "Glow", ini));
    EXPECT_EQ(ini,
              "[Glow]\r\n"
              "Name = Head2Head\r\n"
              "DictionarySize = 2\r\n"
              "DictionaryName0 = Speed\r\n"
              "DictionaryType0 = Float\r\n"
              "DictionaryName1 = Pit lane\r\n"
              "DictionaryType1 = Bool\r\n"
              "NumberOfNodes = 2\r\n"
              "Point_0 = 0.0 0.0 0.0\r\n"
              "Tangent_0 = 10.0 0.0 0.0\r\n"
              "NodeData_0_0 = 27.5\r\n"
              "NodeData_0_1 = 1\r\n"
              "NumberOfAdjacencies_0 = 1\r\n"
              "AdjacentPointIndex_0_0 = 1\r\n"
              "Point_1 = 10.0 0.5 0.0\r\n"
              "Tangent_1 = 10.0 0.0 0.0\r\n"
              "Normal_1 = 0.0 0.6 0.8\r\n"
              "NodeData_1_0 = 0.0\r\n"
              "NodeData_1_1 = 0\r\n"
              "NumberOfAdjacencies_1 = 0\r\n");
}

TEST_F(GraphWriterTest, GraphsComeBackWholeThroughBothForms) {
    for (Writer::EDictionaryForm form : {Writer::eDF_New, Writer::eDF_Old}) {
        SCOPED_TRACE(form);
        const Writer::SGraph graph = Sample(form);
        auto fromText = LoadOne(Text(graph));
        ExpectSameGraph(Writer::Describe(*fromText, form), graph);
        // The section name must be the same in writing and loading, as the loader finds the graph
        // by it.
        auto fromIni = LoadIni(Ini(graph, "AI"), "AI");
        ExpectSameGraph(Writer::Describe(*fromIni, form), graph);
    }
}

TEST(CurveGraphWriterTextTest, RefusesWhatTheFormsCannotCarry) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*edit)(Writer::SGraph&);
        // The results expected from WriteText and WriteIni. They differ where the syntax does: the
        // text form encloses names in quotes and so cannot hold one, while the INI form writes
        // them bare and gives up on "//" or outer blanks.
        bool text, ini;
    };
    // Static, because a lambda must capture nothing to convert to the plain function pointer in
    // Case, and a static can be used without capture.
    static float s_bad;
    const Case cases[] = {
        {"quote in the name", [](Writer::SGraph& g) { g.name = "a\"b"; }, false, true},
        {"line break in the name", [](Writer::SGraph& g) { g.name = "a\nb"; }, false, false},
        {"comment in the name", [](Writer::SGraph& g) { g.name = "a//b"; }, true, false},
        {"blank around an entry", [](Writer::SGraph& g) { g.dictionary[0].name = " Pit"; }, true, false},
        {"quote in an entry", [](Writer::SGraph& g) { g.dictionary[1].name = "\""; }, false, true},
        {"old form of three entries", [](Writer::SGraph& g) { g.form = Writer::eDF_Old; }, false, true},
        {"position", [](Writer::SGraph& g) { g.nodes[1].position.y = s_bad; }, false, false},
        {"tangent", [](Writer::SGraph& g) { g.nodes[2].tangent.z = s_bad; }, false, false},
        {"value", [](Writer::SGraph& g) { g.nodes[1].values[2].SetFloat(s_bad); }, false, false},
    };
    for (float bad : {nan, inf, -inf}) {
        s_bad = bad;
        for (const Case& c : cases) {
            // A fresh graph for each case, since the edit changes it and the next case must start
            // from a valid one.
            Writer::SGraph graph = Sample(Writer::eDF_New);
            c.edit(graph);
            // A refused write must leave its output as it was, with no half-written graph, so both
            // strings start with a marker.
            std::string text = "before", ini = "before";
            EXPECT_EQ(Writer::WriteText(graph, text), c.text) << c.what;
            EXPECT_EQ(Writer::WriteIni(graph, "S", ini), c.ini) << c.what;
            if (!c.text) {
                EXPECT_EQ(text, "before") << c.what;
            }
            if (!c.ini) {
                EXPECT_EQ(ini, "before") << c.what;
            }
        }
    }
    std::string ini;
    for (const char* section : {"", "a]b", "[x", " s"}) {
        EXPECT_FALSE(Writer::WriteIni(Sample(Writer::eDF_New), section, ini)) << section;
    }
    EXPECT_FALSE(Writer::WriteIni(Sample(Writer::eDF_New), nullptr, ini));
    // None of the refused section names, nor the null one, left anything in the shared string.
    EXPECT_EQ(ini, "");
}

TEST_F(GraphWriterTest, WritesTheFuzzSeeds) {
    // Small geometry: the targets measure every graph they read, chord by chord.
    auto small = [](Writer::SGraph graph) {
        // The graph came in by value, so the caller's stays unscaled. Normals are directions and
        // keep their length.
        for (Writer::SNode& node : graph.nodes) {
            node.position *= 0.25f;
            node.tangent *= 0.25f;
        }
        return graph;
    };
    Writer::SGraph head = small(ThreeNodeChain("Head2Head"));
    head.version = 0x100;
    // Two graphs back to back: loading the first must stop right after its EndCurveGraph for the
    // second to be read whole.
    const std::string stream = Text(head) + Text(Sample(Writer::eDF_New));
    TestSupport::MatchSeed("curvegraph_text", "two_graphs.txt", stream);
    TestSupport::MatchSeed("curvegraph_text", "old_form.txt", Text(small(Sample(Writer::eDF_Old))));
    const std::string ini = Ini(small(ThreeNodeLoop("Glow")), "CurveGraph") + Ini(Sample(Writer::eDF_New), "Glow 2");
    TestSupport::MatchSeed("curvegraph_ini", "two_sections.ini", ini);
    // Each seed loads into what it was written from.
    auto graphs = LoadAll(stream);
    // Asserted, not expected, because graphs[1] is read next.
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_STREQ(graphs[1]->GetName(), "AI Guidance");
    EXPECT_EQ(LoadIni(ini, "Glow 2")->GetNumberOfNodes(), 3);
}
