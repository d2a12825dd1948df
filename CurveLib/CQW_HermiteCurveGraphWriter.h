// Writes curve graphs in the two forms the graph reads: the token text of LoadFromFile
// (old dictionary form "DictionaryNames" with its six entries, or the new form with a
// size and typed entries; a normal per node only where one is given) and the INI section
// of LoadFromIni. docs/formats/curvegraph.md describes both. Tests, fuzz seeds and the
// track generators write their graphs with it; graphs are described here plainly, so a
// generator needs no graph object, and Describe turns a loaded graph into the same
// description.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Core/GVector3.h"
#include "CurveLib/CQW_CurveNodeData.h"

class CQW_HermiteCurveGraph;

class CQW_HermiteCurveGraphWriter {
public:
    enum EDictionaryForm {
        eDF_Old = 0,  // "DictionaryNames", six entries, every value a decimal
        eDF_New = 1,  // "DictionarySize", any number of typed entries
    };

    struct SEntry {
        std::string name;
        int32_t type = CQW_CurveNodeData::eFloat;
    };

    struct SNode {
        NOX::GVector3 position{0.0f, 0.0f, 0.0f};
        NOX::GVector3 tangent{0.0f, 0.0f, 0.0f};
        bool hasNormal = false;
        NOX::GVector3 normal{0.0f, 1.0f, 0.0f};
        // The value of entry k is values[k], written as the entry's type says; missing
        // values are written as 0. A dictionary of more than 31 entries is written without
        // node values: the loader then keeps the count it had, none on a fresh graph.
        std::vector<CQW_CurveNodeData> values;
        // End node of each outgoing branch, by index (written as they are, whether or
        // not they name a node).
        std::vector<int> adjacencies;
    };

    struct SGraph {
        std::string name;
        // 0: no "Version" line. From 0x100 on an extra label and value follow it, which
        // the loader passes over.
        int version = 0;
        EDictionaryForm form = eDF_New;
        std::vector<SEntry> dictionary;
        std::vector<SNode> nodes;
    };

    // Appends the graph in token text. False, appending nothing, when the form cannot
    // carry it: a name holding a double quote or a line break, an old form without
    // exactly six entries, or a number the loader cannot read back exactly (NaN,
    // infinities, floats that need more than 127 characters).
    static bool WriteText(const SGraph& graph, std::string& out);

    // Appends the graph as the INI section [section]. False, appending nothing, for
    // names or a section the INI reader cannot give back as written (line breaks, "//",
    // blanks at either end, brackets in the section) or a number as above.
    static bool WriteIni(const SGraph& graph, const char* section, std::string& out);

    // Appends value as the plain decimal with the fewest decimals that the token and the
    // INI readers both give back as the same float (other writers of INI text use it too).
    // False, appending nothing, for a value without such a text (NaN, infinities, floats
    // that need more than 127 characters).
    static bool FormatFloat(float value, std::string& out);

    // The description of a loaded graph: its name, its dictionary's first `count`
    // entries, and for each node its geometry (the normal when it is not (0, 1, 0)), its
    // cells for those entries and its branches.
    static SGraph Describe(const CQW_HermiteCurveGraph& graph, EDictionaryForm form);
};
