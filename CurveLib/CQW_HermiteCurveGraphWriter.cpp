/*
 * Builds a curve graph's text in a scratch string and appends it to the caller's string once the
 * whole graph has proved writable, so a failed call leaves the output as it was. Names are checked
 * first; numbers are checked while they are written, by a stream-like helper that remembers a
 * failure until the end. Both forms share the number formatting, the zero for missing values and
 * the rule for how many values a node gets. Describe goes the other way, from a graph object to
 * the description the writers take.
 */
#include "CurveLib/CQW_HermiteCurveGraphWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CurveLib/CQW_HermiteCurveGraph.h"

namespace {

typedef CQW_HermiteCurveGraphWriter Writer;
typedef CQW_HermiteCurveGraphNodeDataNameDictionary Dictionary;

const char kEnd[] = "\r\n";
// The game's number readers take at most 127 characters.
const int kNumberText = 128;
// A value between -1 and 1 takes at most three characters, "-0.", before its decimals, so even 120
// of them make 123 characters and fit the buffer.
const int kMaxDecimals = 120;
const int kOldFormEntries = 6;
// Node values are written for the dictionaries whose count the loader takes.
const int kMaxCountedEntries = 31;

// Plain decimals (the token reader takes no exponent), as few as read back as the same
// float through both readers (the token reader's double narrowed to float, the INI
// reader's float). False for a value without such a text.
bool FormatFloat(float value, char (&text)[kNumberText]) {
    if (!std::isfinite(value)) return false;
    // 0.1f returns on the first pass with "0.1", since both conversions give the same float again.
    // One decimal cannot hold 0.25f, so that value fails the comparison once and returns with
    // "0.25".
    for (int decimals = 1; decimals <= kMaxDecimals; ++decimals) {
        const int n = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        // snprintf returns the length it wanted, so a result of 128 or more means the text was
        // cut. More decimals would only make it longer, so there is no point in going on.
        if (n <= 0 || n >= kNumberText) return false;
        const float viaDouble = static_cast<float>(std::strtod(text, nullptr));
        const float viaFloat = std::strtof(text, nullptr);
        // Comparing bytes instead of using == keeps the sign of zero: -0.0 equals 0.0 under ==,
        // but here it has to come back from "-0.0" with its sign.
        if (std::memcmp(&viaDouble, &value, sizeof value) == 0 && std::memcmp(&viaFloat, &value, sizeof value) == 0) {
            return true;
        }
    }
    return false;
}

// Appends to a string it does not own, which must outlive it. The only number overloads are int
// and float, so a size_t would be ambiguous between them; that is why the writers cast sizes and
// loop indices to int first.
class CText {
public:
    explicit CText(std::string& out) : m_rOut(out) {}
    CText& operator<<(const char* text) {
        m_rOut += text;
        return *this;
    }
    CText& operator<<(const std::string& text) {
        m_rOut += text;
        return *this;
    }
    CText& operator<<(int value) {
        m_rOut += std::to_string(value);
        return *this;
    }
    CText& operator<<(float value) {
        char text[kNumberText];
        if (!FormatFloat(value, text)) {
            // The number is left out and the chain of output goes on. The flag is not set back to
            // true, so one test of Ok after the last line covers the whole text.
            m_bOk = false;
            return *this;
        }
        m_rOut += text;
        return *this;
    }
    void Vector(const NOX::GVector3& v) { *this << v.x << " " << v.y << " " << v.z; }
    // A node value as the entry's type says: Bool and Int as integers, Float as a
    // decimal. The old form reads every value as a decimal and converts it to the entry's
    // type, so there it is the cell's own value as a decimal (0.49 in a Bool entry reads
    // as false).
    void Value(const CQW_CurveNodeData& cell, int32_t type, bool oldForm) {
        if (oldForm) {
            *this << cell.GetSafeFloat();
        } else if (type == CQW_CurveNodeData::eBool) {
            *this << (cell.GetSafeInt32() != 0 ? 1 : 0);
        } else if (type == CQW_CurveNodeData::eInt) {
            *this << cell.GetSafeInt32();
        } else {
            *this << cell.GetSafeFloat();
        }
    }
    bool Ok() const { return m_bOk; }

private:
    std::string& m_rOut;
    bool m_bOk = true;
};

// True when text holds one of the characters, or a zero (which every reader stops at).
bool HasAny(const std::string& text, const char* characters) {
    return text.find_first_of(characters) != std::string::npos || text.find('\0') != std::string::npos;
}

// A word the token reader takes as one label.
bool IsWord(const std::string& text) { return !text.empty() && text.size() < 900 && !HasAny(text, " \r\n\t"); }

// A value the INI reader gives back as written.
bool IsIniValue(const std::string& text) {
    if (HasAny(text, "\r\n") || text.find("//") != std::string::npos) return false;
    // The test for empty has to come first, because front and back are undefined on an empty
    // string.
    return text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' && text.back() != '\t');
}

CQW_CurveNodeData ZeroOf(int32_t type) {
    CQW_CurveNodeData cell;
    cell.SetZero(type);
    return cell;
}

// Returns a reference to either the node's value or the zero passed in. The writers pass a
// temporary as zero, which lives until the end of the full expression, so the result must be used
// within that same call and not stored.
const CQW_CurveNodeData& ValueOf(const Writer::SNode& node, int k, const CQW_CurveNodeData& zero) {
    return k < static_cast<int>(node.values.size()) ? node.values[k] : zero;
}

// With 31 entries each node gets 31 values, with 32 it gets none. Both writers take their value
// loops' bound from here, which also keeps k inside the dictionary.
int ValuesPerNode(const Writer::SGraph& graph) {
    const int entries = static_cast<int>(graph.dictionary.size());
    return entries <= kMaxCountedEntries ? entries : 0;
}

}  // namespace

bool CQW_HermiteCurveGraphWriter::FormatFloat(float value, std::string& out) {
    char text[kNumberText];
    // The leading :: picks the function at the top of this file; without it the name would find
    // this member, which takes a string instead of a buffer.
    if (!::FormatFloat(value, text)) return false;
    out += text;
    return true;
}

bool CQW_HermiteCurveGraphWriter::WriteText(const SGraph& graph, std::string& out) {
    const bool oldForm = graph.form == eDF_Old;
    if (HasAny(graph.name, "\"\r\n")) return false;
    // The old form writes no size line, so a different number of entries could not be told from
    // the text.
    if (oldForm && graph.dictionary.size() != kOldFormEntries) return false;
    for (const SEntry& entry : graph.dictionary) {
        if (HasAny(entry.name, "\"\r\n")) return false;
    }

    std::string text;
    CText o(text);
    o << "CurveGraph Name: \"" << graph.name << "\"" << kEnd;
    // Version 0x1F gives "Version 0x1F" alone, and 0x100 gives "Version 0x100" followed by
    // "Options 0". A negative version is printed as its unsigned bit pattern and gets no options
    // line.
    if (graph.version != 0) {
        char version[32];
        std::snprintf(version, sizeof version, "0x%X", static_cast<unsigned int>(graph.version));
        o << "Version " << version << kEnd;
        if (graph.version >= 0x100) o << "Options 0" << kEnd;
    }
    if (oldForm) {
        o << "DictionaryNames" << kEnd;
    } else {
        o << "DictionarySize " << static_cast<int>(graph.dictionary.size()) << kEnd << "Dictionary:" << kEnd;
    }
    for (size_t k = 0; k < graph.dictionary.size(); ++k) {
        const SEntry& entry = graph.dictionary[k];
        o << "Entry_" << static_cast<int>(k) << " \"" << entry.name << "\"";
        // The new form names the type of every entry. The old form names it only where it differs
        // from the default for that position: entry 4 as Int is written as the quoted name alone,
        // as Float it gets "/Float" after the quote.
        if (!oldForm) {
            o << " " << Dictionary::WordOfType(entry.type);
        } else if (entry.type != Dictionary::DefaultTypeOfEntry(static_cast<int>(k))) {
            o << "/" << Dictionary::WordOfType(entry.type);
        }
        o << kEnd;
    }

    const int values = ValuesPerNode(graph);
    o << "NumberOfNodes " << static_cast<int>(graph.nodes.size()) << kEnd;
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        const SNode& node = graph.nodes[i];
        o << "Node_" << static_cast<int>(i) << " Position ";
        o.Vector(node.position);
        o << kEnd << "Tangent ";
        o.Vector(node.tangent);
        o << kEnd;
        if (node.hasNormal) {
            o << "Normal ";
            o.Vector(node.normal);
            o << kEnd;
        }
        o << "Data:" << kEnd;
        for (int k = 0; k < values; ++k) {
            const SEntry& entry = graph.dictionary[k];
            const int32_t type = entry.type;
            // A name with a blank in it would split into two tokens and push the value out of
            // place, so entry 2 named "Lane Width" is labelled "Value_2" here. The dictionary line
            // above still carries the full name in quotes.
            if (IsWord(entry.name)) {
                o << entry.name;
            } else {
                o << "Value_" << k;
            }
            o << " ";
            o.Value(ValueOf(node, k, ZeroOf(type)), type, oldForm);
            o << kEnd;
        }
        o << "NumberOfAdjacencies " << static_cast<int>(node.adjacencies.size()) << kEnd;
        for (size_t b = 0; b < node.adjacencies.size(); ++b) {
            o << "AdjacentPointIndex_" << static_cast<int>(b) << " " << node.adjacencies[b] << kEnd;
        }
        o << "EndNode" << kEnd;
    }
    o << "EndCurveGraph" << kEnd;
    // Numbers that could not be formatted show up only here, after the whole text has been built;
    // the scratch string is then dropped.
    if (!o.Ok()) return false;
    out += text;
    return true;
}

// The description's version and form are not used: the section carries a size and a type word per
// entry in either case. Double quotes in names are allowed here, unlike in WriteText, because
// values are not quoted.
bool CQW_HermiteCurveGraphWriter::WriteIni(const SGraph& graph, const char* section, std::string& out) {
    // The null test must stay first, since the checks after it build a std::string from section.
    if (!section || !IsIniValue(section) || HasAny(section, "[]") || !*section) return false;
    if (!IsIniValue(graph.name)) return false;
    for (const SEntry& entry : graph.dictionary) {
        if (!IsIniValue(entry.name)) return false;
    }

    std::string text;
    CText o(text);
    o << "[" << section << "]" << kEnd;
    o << "Name = " << graph.name << kEnd;
    o << "DictionarySize = " << static_cast<int>(graph.dictionary.size()) << kEnd;
    for (size_t k = 0; k < graph.dictionary.size(); ++k) {
        o << "DictionaryName" << static_cast<int>(k) << " = " << graph.dictionary[k].name << kEnd;
        o << "DictionaryType" << static_cast<int>(k) << " = " << Dictionary::WordOfType(graph.dictionary[k].type)
          << kEnd;
    }
    const int values = ValuesPerNode(graph);
    o << "NumberOfNodes = " << static_cast<int>(graph.nodes.size()) << kEnd;
    for (size_t n = 0; n < graph.nodes.size(); ++n) {
        const SNode& node = graph.nodes[n];
        const int i = static_cast<int>(n);
        o << "Point_" << i << " = ";
        o.Vector(node.position);
        o << kEnd << "Tangent_" << i << " = ";
        o.Vector(node.tangent);
        o << kEnd;
        if (node.hasNormal) {
            o << "Normal_" << i << " = ";
            o.Vector(node.normal);
            o << kEnd;
        }
        for (int k = 0; k < values; ++k) {
            const int32_t type = graph.dictionary[k].type;
            // A section is a flat list of keys, so each key carries the node's index and then the
            // entry's or branch's: "NodeData_3_5" is entry 5 of node 3, and
            // "AdjacentPointIndex_3_0" is its first branch.
            o << "NodeData_" << i << "_" << k << " = ";
            o.Value(ValueOf(node, k, ZeroOf(type)), type, false);
            o << kEnd;
        }
        o << "NumberOfAdjacencies_" << i << " = " << static_cast<int>(node.adjacencies.size()) << kEnd;
        for (size_t b = 0; b < node.adjacencies.size(); ++b) {
            o << "AdjacentPointIndex_" << i << "_" << static_cast<int>(b) << " = " << node.adjacencies[b] << kEnd;
        }
    }
    if (!o.Ok()) return false;
    out += text;
    return true;
}

// The form is only recorded, not checked against the dictionary: asking for the old form on a
// graph without six entries succeeds here and fails later in WriteText. The version stays 0, so
// the text written from the result has no version line.
CQW_HermiteCurveGraphWriter::SGraph CQW_HermiteCurveGraphWriter::Describe(const CQW_HermiteCurveGraph& graph,
                                                                         EDictionaryForm form) {
    SGraph description;
    description.name = graph.GetName();
    description.form = form;
    const Dictionary& dictionary = graph.GetDictionary();
    const int count = dictionary.GetCount();
    // The count may exceed the array, so it is capped at 32. That equals the number of cells in a
    // node, which is why GetCell below cannot return null for these indices.
    for (int k = 0; k < count && k < Dictionary::kMaxEntries; ++k) {
        SEntry entry;
        entry.name = dictionary.GetEntryName(k);
        entry.type = dictionary.GetEntryType(k);
        description.dictionary.push_back(entry);
    }
    for (int i = 0; i < graph.GetNumberOfNodes(); ++i) {
        const CQW_HermiteCurveGraphNode* node = graph.GetNode(i);
        SNode out;
        out.position = node->m_vPosition;
        out.tangent = node->m_vTangent;
        out.normal = node->m_vNormal;
        // A graph node does not tell whether its normal was given, so one equal to the default (0,
        // 1, 0) is taken as not given. Reading the text back should then rely on that same
        // default.
        out.hasNormal = node->m_vNormal != NOX::GVector3(0.0f, 1.0f, 0.0f);
        for (int k = 0; k < static_cast<int>(description.dictionary.size()); ++k) {
            out.values.push_back(*node->GetData().GetCell(k));
        }
        for (int b = 0; b < node->GetNumberOfAdjacencies(); ++b) {
            // Branches are pointers in the graph but indices in the description, so each end node
            // is looked up again.
            out.adjacencies.push_back(graph.GetIndexOfNode(node->GetAdjacentNode(b)));
        }
        description.nodes.push_back(out);
    }
    return description;
}
