// The INI form of a curve graph (docs/formats/curvegraph.md): one section of keys. A key
// that is missing keeps the default of what it sets; counts that are missing are 0.
#include <cstdio>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "IOLib/CQW_IniFile.h"

namespace {

typedef CQW_HermiteCurveGraphNodeDataNameDictionary Dictionary;

// The INI reader's entry names are 259 characters at most.
const int kEntryNameSize = 260;
const int kKeySize = 64;

// A node's value for one cell: its own key "NodeData_<node>_<entry>" when present, else
// the entry's name key read as a value of the cell's type, as older sections hold them
// (which gives false, 0 or 0.0 for any name that is no number).
void ReadValue(CQW_IniFile& ini, const char* section, int node, int entry, int32_t type, CQW_CurveNodeData* cell) {
    char key[kKeySize];
    std::snprintf(key, sizeof key, "NodeData_%d_%d", node, entry);
    char nameKey[kKeySize];
    std::snprintf(nameKey, sizeof nameKey, "DictionaryName%d", entry);
    if (type == CQW_CurveNodeData::eBool) {
        bool value = false;
        if (!ini.GetBool(section, key, value)) ini.GetBool(section, nameKey, value);
        cell->SetBool(value);
    } else if (type == CQW_CurveNodeData::eInt) {
        int value = 0;
        if (!ini.GetInt(section, key, value)) ini.GetInt(section, nameKey, value);
        cell->SetInt32(value);
    } else {
        float value = 0.0f;
        if (!ini.GetFloat(section, key, value)) ini.GetFloat(section, nameKey, value);
        cell->SetFloat(value);
    }
}

void ReadVector(CQW_IniFile& ini, const char* section, const char* format, int node, NOX::GVector3& v) {
    char key[kKeySize];
    std::snprintf(key, sizeof key, format, node);
    float values[3] = {v.x, v.y, v.z};
    if (ini.GetFloatVector(section, key, values, 3)) v.Set(values[0], values[1], values[2]);
}

}  // namespace

void CQW_HermiteCurveGraph::LoadFromIni(CQW_IniFile& ini, const char* section) {
    if (!section) section = "CurveGraph";
    char key[kKeySize];

    char name[kNameSize];
    if (ini.GetString(section, "Name", name, sizeof name)) SetName(name);

    int entries = 0;
    ini.GetInt(section, "DictionarySize", entries);
    if (entries >= 0 && entries <= 31) m_oDictionary.SetCount(entries);
    // Entries past the 32 a dictionary holds have nothing to be read into.
    for (int k = 0; k < entries && k < Dictionary::kMaxEntries; ++k) {
        char entryName[kEntryNameSize] = "";
        std::snprintf(key, sizeof key, "DictionaryName%d", k);
        ini.GetString(section, key, entryName, sizeof entryName);
        char typeWord[kEntryNameSize];
        std::snprintf(key, sizeof key, "DictionaryType%d", k);
        ini.GetString(section, key, typeWord, sizeof typeWord, "Float");
        m_oDictionary.SetEntry(k, entryName, Dictionary::TypeOfWord(typeWord));
    }

    int declared = 0;
    ini.GetInt(section, "NumberOfNodes", declared);
    const int first = m_iNumNodes;
    const int created = AddNodes(declared);

    const int values = m_oDictionary.GetCount();
    for (int i = 0; i < created; ++i) {
        CQW_HermiteCurveGraphNode* node = m_apoNodes[first + i];
        ReadVector(ini, section, "Point_%d", i, node->m_vPosition);
        ReadVector(ini, section, "Tangent_%d", i, node->m_vTangent);
        ReadVector(ini, section, "Normal_%d", i, node->m_vNormal);
        for (int k = 0; k < values && k < CQW_HermiteCurveGraphNodeData::kNumCells; ++k) {
            ReadValue(ini, section, i, k, m_oDictionary.GetEntryType(k), node->GetData().GetCell(k));
        }
        int branches = 0;
        std::snprintf(key, sizeof key, "NumberOfAdjacencies_%d", i);
        ini.GetInt(section, key, branches);
        // A node has at most 299 other nodes to go to, so keys past that many are not
        // looked at; neither are any once the node has no room left.
        for (int b = 0; b < branches && b < kMaxNodes &&
                        node->GetNumberOfAdjacencies() < CQW_HermiteCurveGraphNode::kMaxAdjacencies;
             ++b) {
            int target = -1;
            std::snprintf(key, sizeof key, "AdjacentPointIndex_%d_%d", i, b);
            if (ini.GetInt(section, key, target)) AddAdjacencyTo(node, first + i, target);
        }
    }
}
