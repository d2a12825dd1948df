/*
 * Holds the AI tuning numbers as one run of floats reachable by index, and fills them from an XML
 * file by matching tags against a key table. The table and the record's fields share one order, so
 * an index means the same value in both. The constructor gives the starting values; a load then
 * overwrites just those whose tags it meets.
 */
#include "GameLib/AI/CQW_NewAI_Parameters.h"

#include <cstring>
#include <string>

#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

const char* const CQW_NewAI_Parameters::kFile = "DATA\\AIParams.xml";

namespace {

// The order must follow the fields of the record. The compile-time check covers only the size, so
// two swapped keys would quietly load into each other's fields.
const char* const kKeys[CQW_NewAI_Parameters::kNumValues] = {
    "Defense_Distance",
    "Overtake_Distance",
    "BlockedCheck_Count",
    "Recover_Count",
    "Brake_Count",
    "KO_Count",
    "Max_Steer",
    "Min_Steer",
    "Avoiding_Distance",
    "OutOfTrack_Self",
    "OutOfTrack_Self_GuardRail",
    "OutOfTrack_Opponent",
    "Attack_After_KO",
    "Start_Acc_Freq",
    "Def_Speed_Mult",
    "Overtake_Speed_Mult",
    "RegainCtr_Steer_Mult",
    "KO_SteerRumor_Freq",
    "KO_SteerRumor_Entity",
    "KO_Speed_Mult",
    "Follow_Distance",
    "SplineThrottle_MultTreshold",
    "SplineBrake_MultTreshold",
    "LosedCtr_MinSpeed",
    "LosedCtr_Treshold",
    "CollSize_Front",
    "CollSize_Lateral",
    "CollDistance_Front",
    "CollDistance_LateralX",
    "CollDistance_LateralY",
    "NoCollision_MinSpeed",
    "Def_SpeedMult_Limit",
    "Def_Steer_Mult",
    "Overt_Lateral_Offs",
    "Overt_Steer_Mult",
    "Foll_SpeedMult_Limit",
    "Foll_Steer_Mult",
    "NoDefense_Time",
    "LeaveDefense_Distance",
    "Start_NoBrakeTime",
    "Overt_OneDirTime",
    "Overt_SpeedMult_Limit",
    "SpeedReduction",
    "NitroThrottleMult",
    "NitroGripMult",
    "NitroTractivePeakMult",
};

}  // namespace

CQW_NewAI_Parameters::CQW_NewAI_Parameters() {
    for (int i = 0; i < kNumValues; ++i) Value(i) = 0.0f;
    // Must come after the loop, which zeroes these four as well.
    fSpeedReduction = fNitroThrottleMult = fNitroGripMult = fNitroTractivePeakMult = 1.0f;
}

const char* CQW_NewAI_Parameters::KeyOf(int i) { return i >= 0 && i < kNumValues ? kKeys[i] : nullptr; }

// The record is 46 floats with nothing between them (checked at compile time).
float& CQW_NewAI_Parameters::Value(int i) { return (&fDefenseDistance)[i]; }
// Indexes onward from the first field, so fDefenseDistance has to stay first. Unlike KeyOf, it
// does not check i.
const float& CQW_NewAI_Parameters::Value(int i) const { return (&fDefenseDistance)[i]; }

bool CQW_NewAI_Parameters::LoadAIParsFromXML(const char* path) {
    if (!path) return false;
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    // The switch is static and shared by all XML reading, so it is set before the file is opened
    // and put back on every path from here on.
    CQW_AbsXmlMng::s_bUnicode = false;
    CQW_AbsXmlDoc* doc = xml.OpenRead(path);
    bool read = false;
    if (doc) {
        if (xml.DoSerialize(doc, false) && doc->m_poRoot) {
            read = true;
            // Only the second level below the root is matched; group names are ignored and deeper
            // elements are not visited.
            for (CQW_AbsXmlElement* group = doc->m_poRoot->GetFirstChild(); group; group = group->m_poNextSibling) {
                if (!group->IsTag()) continue;
                for (CQW_AbsXmlElement* e = group->GetFirstChild(); e; e = e->m_poNextSibling) {
                    if (!e->IsTag()) continue;
                    const std::string tag = CQW_XmlTextConv::CallerToUtf8(e->GetTagName(nullptr, 0), false);
                    for (int i = 0; i < kNumValues; ++i) {
                        // Unknown tags are skipped. When a tag occurs twice, the later one wins.
                        if (tag != kKeys[i]) continue;
                        float v = e->GetFloat(0.0f, nullptr);
                        // The two fields are recognised by address, not by index, so reordering
                        // the record does not affect this; 3 in the file is stored as 9.
                        if (&Value(i) == &fCollSizeFront || &Value(i) == &fCollSizeLateral) v *= v;
                        Value(i) = v;
                        break;
                    }
                }
            }
        }
        // Closed even when parsing failed or there was no root.
        xml.Close(doc);
    }
    // The game runs with wide text; this file is read narrow.
    CQW_AbsXmlMng::s_bUnicode = true;
    return read;
}
