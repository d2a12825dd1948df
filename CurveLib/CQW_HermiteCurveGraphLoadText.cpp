// The token text form of a curve graph (docs/formats/curvegraph.md). Words are separated
// by white space (space, tab, carriage return, line feed); labels are read and ignored;
// words are compared ignoring letter case. Every read that meets the end of the stream
// leaves its target alone and every loop stops there, so a cut stream gives a graph
// whose values past the cut keep their defaults, and counts it never reached are 0.
#include <strings.h>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "IOLib/CEnFile.h"

namespace {

// The longest word the stream may hold; longer ones are read whole and cut.
const int kTokenSize = 900;
const char kWhite[] = " \r\n\t";

typedef CQW_HermiteCurveGraphNodeDataNameDictionary Dictionary;

class CTokenStream {
public:
    explicit CTokenStream(CEnFile& file) : m_rFile(file) {}

    // Skips white space, reads a word (cut to size - 1 characters) and the white space
    // after it. False at the end of the stream.
    bool Word(char* buffer, int size) {
        m_rFile.SkipText(kWhite, true);
        const int stored = m_rFile.ReadText(buffer, size, kWhite, false, true);
        m_rFile.SkipText(kWhite, true);
        return stored > 0;
    }
    bool Label() {
        char ignored[kTokenSize];
        return Word(ignored, sizeof ignored);
    }
    // Characters up to (not including) the first one of stop, read whole, stored cut.
    void UpTo(char* buffer, int size, const char* stop) { m_rFile.ReadText(buffer, size, stop, false, true); }
    int Skip(const char* set) { return m_rFile.SkipText(set, true); }
    void Char() { m_rFile.GetChar(); }

    // Numbers: false at the end of the stream (the target is then unchanged); a word that
    // is no number reads as 0.
    bool Int(int& value) { return m_rFile.ReadInt(&value) == 1; }
    bool Hex(int& value) { return m_rFile.ReadHex(&value) == 1; }
    bool Float(float& value) { return m_rFile.ReadFloat(&value) == 1; }
    void Vector(NOX::GVector3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    bool AtEnd() { return m_rFile.Eof(); }

private:
    CEnFile& m_rFile;
};

// One node value. The old form reads every value as a float and converts it to the
// cell's type; the new form reads integers for Bool and Int cells.
void ReadValue(CTokenStream& in, bool oldForm, CQW_CurveNodeData* cell, int32_t type) {
    if (oldForm || (type != CQW_CurveNodeData::eBool && type != CQW_CurveNodeData::eInt)) {
        float value = 0.0f;
        if (!in.Float(value) || !cell) return;
        if (!oldForm) {
            cell->SetFloat(value);
        } else if (type == CQW_CurveNodeData::eBool) {
            cell->SetBool(!(value < 0.5f));
        } else if (type == CQW_CurveNodeData::eInt) {
            cell->SetInt32(CQW_CurveNodeData::TruncateToInt32(value));
        } else {
            cell->SetFloat(value);
        }
        return;
    }
    int value = 0;
    if (!in.Int(value) || !cell) return;
    if (type == CQW_CurveNodeData::eBool) {
        cell->SetBool(value != 0);
    } else {
        cell->SetInt32(value);
    }
}

}  // namespace

void CQW_HermiteCurveGraph::LoadFromFile(CEnFile* file) {
    if (!file) return;
    CTokenStream in(*file);
    char word[kTokenSize];

    // "<label> <label> "<name>""
    in.Label();
    in.UpTo(word, sizeof word, " ");
    in.Char();
    in.Char();
    char name[kNameSize];
    in.UpTo(name, sizeof name, "\"");
    in.Char();
    SetName(name);

    word[0] = '\0';
    in.Word(word, sizeof word);
    if (strcasecmp(word, "Version") == 0) {
        int version = 0;
        in.Hex(version);
        word[0] = '\0';
        in.Word(word, sizeof word);
        if (version >= 0x100) {
            in.Label();
            word[0] = '\0';
            in.Word(word, sizeof word);
        }
    }

    const bool oldForm = strcasecmp(word, "DictionaryNames") == 0;
    int entries = 6;
    if (!oldForm) {
        entries = 0;
        in.Int(entries);
        in.Label();
    }
    // A dictionary of 32 entries or more leaves the count as it was.
    if (entries >= 0 && entries <= 31) m_oDictionary.SetCount(entries);
    for (int k = 0; k < entries && !in.AtEnd(); ++k) {
        // <label> "<name>"[ or /<type>]
        in.Skip(kWhite);
        in.UpTo(word, sizeof word, " ");
        in.Skip(" ");
        in.Char();
        char entryName[Dictionary::kNameSize];
        in.UpTo(entryName, sizeof entryName, "\"");
        in.Char();
        int32_t type = Dictionary::DefaultTypeOfEntry(k);
        if (in.Skip("/ ") > 0) {
            word[0] = '\0';
            in.Word(word, sizeof word);
            type = Dictionary::TypeOfWord(word);
        }
        m_oDictionary.SetEntry(k, entryName, type);
    }

    in.Label();
    int declared = 0;
    in.Int(declared);
    const int first = m_iNumNodes;
    const int created = AddNodes(declared);

    const int values = m_oDictionary.GetCount();
    for (int i = 0; i < declared && !in.AtEnd(); ++i) {
        // Nodes the graph has no room for are read and dropped.
        CQW_HermiteCurveGraphNode* node = i < created ? m_apoNodes[first + i] : nullptr;
        NOX::GVector3 position = node ? node->m_vPosition : NOX::GVector3::ZERO;
        NOX::GVector3 tangent = node ? node->m_vTangent : NOX::GVector3::ZERO;
        NOX::GVector3 normal = node ? node->m_vNormal : NOX::GVector3::UNIT_Y;
        in.Label();
        in.Label();
        in.Vector(position);
        in.Label();
        in.Vector(tangent);
        word[0] = '\0';
        in.Word(word, sizeof word);
        if (strcasecmp(word, "Normal") == 0) {
            in.Vector(normal);
            in.Label();
        }
        for (int k = 0; k < values; ++k) {
            in.Label();
            CQW_CurveNodeData* cell = node ? node->GetData().GetCell(k) : nullptr;
            ReadValue(in, oldForm, cell, m_oDictionary.GetEntryType(k));
        }
        in.Label();
        int branches = 0;
        in.Int(branches);
        for (int b = 0; b < branches && !in.AtEnd(); ++b) {
            in.Label();
            int target = -1;
            if (in.Int(target) && node) AddAdjacencyTo(node, first + i, target);
        }
        in.Label();
        if (node) {
            node->m_vPosition = position;
            node->m_vTangent = tangent;
            node->m_vNormal = normal;
        }
    }
    in.Label();
}
