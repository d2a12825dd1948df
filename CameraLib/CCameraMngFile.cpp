// Camera group files ("CamEditGroups") and the XML form of a camera's behaviours.
#include <cstdio>
#include <cstring>
#include <string>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavAnticipation.h"
#include "CameraLib/CQW_CamBehavModeFX.h"
#include "CameraLib/CQW_CamBehavModeTV.h"
#include "CameraLib/CQW_CamBehavTargetNoise.h"
#include "CameraLib/CQW_CamBehavVibration.h"
#include "CameraLib/CameraXml.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlUtility.h"

using CameraXml::AddKey;
using NOX::GVector3;

namespace {

// May a group file be written under this name? Only inside its device's folder: no
// absolute path, no drive letter other than a device prefix, no ".." component.
bool StaysInsideDevice(const char* file) {
    // The check works on what follows the device prefix. At most one prefix is taken off, because
    // the loop stops at the first match: "hdd:cams/a.xml" leaves "cams/a.xml", while
    // "hdd:dvd:a.xml" leaves "dvd:a.xml", whose colon is refused below.
    const char* rest = file;
    for (const char* prefix : {"dvd:", "hdd:", "host:"}) {
        const size_t n = std::strlen(prefix);
        if (std::strncmp(rest, prefix, n) == 0) {
            rest += n;
            break;
        }
    }
    if (*rest == '\0' || *rest == '/' || *rest == '\\' || std::strchr(rest, ':')) return false;
    // Both separators end a component, and only a component that is exactly ".." is refused:
    // "cams/../a" fails at its second component, while "cams/..a" passes because that one is three
    // characters long.
    for (const char* p = rest; *p;) {
        size_t len = std::strcspn(p, "/\\");
        if (len == 2 && p[0] == '.' && p[1] == '.') return false;
        p += len;
        if (*p) ++p;
    }
    return true;
}

// Sixteen bytes hold the longest 32-bit value, "-2147483648", with its terminator. The result is a
// temporary, so c_str() on it is good only until the end of the calling statement, which is enough
// for the AddKey calls.
std::string Int(int v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", v);
    return buffer;
}

}  // namespace

CQW_BaseCamBehaviour* CCameraMng::CreateBehaviour(const char* label, NOX::CWorld*) {
    if (!label) return nullptr;
    if (std::strcmp(label, "Vibration") == 0) return NOX_NEW CQW_CamBehavVibration();
    if (std::strcmp(label, "ModeTV") == 0) return NOX_NEW CQW_CamBehavModeTV();
    if (std::strcmp(label, "ModeFX") == 0) return NOX_NEW CQW_CamBehavModeFX();
    if (std::strcmp(label, "TargetNoise") == 0) return NOX_NEW CQW_CamBehavTargetNoise();
    if (std::strcmp(label, "Anticipation") == 0) return NOX_NEW CQW_CamBehavAnticipation();
    return nullptr;
}

void CCameraMng::LoadCamBehav(CQW_CamBehavMng* list, const char* key, CQW_AbsXmlDoc*, CQW_AbsXmlElement* camera) {
    using namespace CameraXml;
    if (!list) return;
    // The list is emptied before the key is looked up, so loading into an item a second time does
    // not double its behaviours, and a camera without the key ends with an empty list.
    list->Clear();
    CQW_AbsXmlElement* block = FindChild(camera, key);
    if (!block) return;
    bool hasModeFX = false;
    for (CQW_AbsXmlElement* e = block->GetFirstChild(); e; e = e->m_poNextSibling) {
        if (!e->IsTag()) continue;
        const std::string label = TagOf(e);
        CQW_BaseCamBehaviour* behaviour = CreateBehaviour(label.c_str(), nullptr);
        if (!behaviour) continue;
        if (label == "Vibration") {
            // As in the other branches, the parameters get starting values before the reads, so
            // what goes to Initialize is defined even for a key the file lacks.
            CQW_CamBehavVibration::SParams p = {GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f};
            ReadVector(e, "vSpring0", p.vSpring0);
            ReadVector(e, "vSpring1", p.vSpring1);
            ReadFloat(e, "fMaxVibTime", p.fMaxVibTime);
            ReadFloat(e, "fDelayBeforeStart", p.fDelayBeforeStart);
            behaviour->Initialize(&p);
        } else if (label == "ModeTV") {
            CQW_CamBehavModeTV* tv = static_cast<CQW_CamBehavModeTV*>(behaviour);
            CQW_CamBehavModeTV::SParams p = {GVector3(0.0f, 0.0f, 0.0f)};
            ReadVector(e, "vPosOffset", p.vPosOffset);
            tv->Initialize(&p);
            float value = 0.0f, param = 0.0f;
            if (ReadFloat(e, "fFocalStart", value) && ReadFloat(e, "fFocalStartPar", param)) tv->AllocateFovKf(value, param);
            if (ReadFloat(e, "fFocalEnd", value) && ReadFloat(e, "fFocalEndPar", param)) tv->AllocateFovKf(value, param);
            for (CQW_AbsXmlElement* k = e->GetFirstChild(); k; k = k->m_poNextSibling) {
                if (TagOf(k) != "vKFFocalNode") continue;
                // Both are cleared for each node because sscanf leaves alone what it cannot parse:
                // "45, 0.5" gives 45 and 0.5, while "45" gives 45 and 0 instead of the parameter
                // of the node before.
                value = 0.0f, param = 0.0f;
                std::sscanf(TextOf(k).c_str(), "%f, %f", &value, &param);
                tv->AllocateFovKf(value, param);
            }
        } else if (label == "ModeFX") {
            CQW_CamBehavModeFX::SParams p = {false, false, false};
            ReadBool(e, "bBlur", p.bBlur);
            ReadBool(e, "bDepthOfField", p.bDepthOfField);
            ReadBool(e, "bHeatFx", p.bHeatFx);
            // Blur is on whatever the file says, as in the ModeFX added below for a block without
            // one. Depth of field and the heat effect do follow the file.
            p.bBlur = true;
            behaviour->Initialize(&p);
            hasModeFX = true;
        } else if (label == "Anticipation") {
            CQW_CamBehavAnticipation::SParams p = {15.0f, 7.0f};
            ReadFloat(e, "fMultMax", p.fMultMax);
            ReadFloat(e, "fMultInit", p.fMultInit);
            behaviour->Initialize(&p);
        } else if (label == "TargetNoise") {
            CQW_CamBehavTargetNoise::SParams p = {};
            for (int i = 0; i < CQW_CamBehavTargetNoise::kNumParams; ++i)
                ReadFloat(e, CQW_CamBehavTargetNoise::ParamName(i), p.af[i]);
            behaviour->Initialize(&p);
        }
        list->AddBehaviour(behaviour);
    }
    if (!hasModeFX) {
        CQW_BaseCamBehaviour* fx = CreateBehaviour("ModeFX", nullptr);
        if (fx) {
            const CQW_CamBehavModeFX::SParams p = {true, false, false};
            fx->Initialize(&p);
            list->AddBehaviour(fx);
        }
    }
}

void CCameraMng::SaveCamBehav(CQW_CamBehavMng* list, const char* key, CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* camera) {
    // Without behaviours no block is written, and LoadCamBehav takes a missing block as an empty
    // list. An empty block would come back with a ModeFX added.
    if (!list || !list->GetFirst()) return;
    CQW_AbsXmlElement* block = CameraXml::AddElement(doc, camera, key);
    if (!block) return;
    for (CQW_BaseCamBehaviour* b = list->GetFirst(); b; b = b->m_poNext) {
        CQW_AbsXmlElement* e = CameraXml::AddElement(doc, block, b->GetLabel());
        if (!e) continue;
        char name[CQW_BaseCamBehaviour::kParamSize];
        char value[CQW_BaseCamBehaviour::kParamSize];
        int index = 0;
        bool more = true;
        while (more) {
            name[0] = '\0';
            // GetParam moves index on when it has filled in a parameter, and answers whether more
            // follow. An index that stayed put ends the loop before AddKey; a false answer ends it
            // only afterwards, so the last parameter is still written.
            const int before = index;
            more = b->GetParam(index, name, value);
            if (index == before) break;  // nothing written
            AddKey(doc, e, name, value);
        }
    }
}

void CCameraMng::ReadCamera(CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* e, CCameraItem* item) {
    using namespace CameraXml;
    std::string text;
    // A longer name is cut to what the item holds.
    if (ReadText(e, "szName", text)) std::snprintf(item->m_szName, sizeof item->m_szName, "%s", text.c_str());
    int v = 0;
    if (ReadText(e, "dwType", text)) {
        // The local starts at the item's type, so text that is no number leaves the type as it
        // was. "%u" also takes the minus sign that WriteCamera's "%d" gives a type above
        // 2147483647: "-1" comes back as 4294967295.
        unsigned int type = item->m_dwType;
        std::sscanf(text.c_str(), "%u", &type);
        item->m_dwType = type;
    }
    ReadFloat(e, "fStartPos", item->m_fStartPos);
    ReadFloat(e, "fStopPos", item->m_fStopPos);
    // The branch is a single byte in the item, so it is read through an int and cut to its low 8
    // bits: 257 would become 1.
    v = item->m_iBranch;
    if (ReadInt(e, "iBranch", v)) item->m_iBranch = static_cast<uint8_t>(v);
    ReadFloat(e, "fStopTime", item->m_fStopTime);
    ReadVector(e, "vPosition", item->m_vPosition);
    ReadVector(e, "vRotation", item->m_vRotation);
    v = item->m_iDepthOfView;
    if (ReadInt(e, "iDepthOfView", v)) item->m_iDepthOfView = v;
    v = item->m_ePriority;
    if (ReadInt(e, "ePriority", v)) item->m_ePriority = v;
    v = item->m_eMode;
    if (ReadInt(e, "eMode", v)) item->m_eMode = static_cast<CCameraItem::EMode>(v);
    ReadFloat(e, "fRollLength", item->m_fRollLength);
    ReadFloat(e, "fDollyLength", item->m_fDollyLength);
    ReadFloat(e, "fCameraSpeed", item->m_fCameraSpeed);
    ReadFloat(e, "fCameraRadius", item->m_fCameraRadius);
    ReadVector(e, "vTrackStartPos", item->m_vTrackStartPos);
    LoadCamBehav(item->GetBehaviours(), kBehaviourKey, doc, e);
}

void CCameraMng::WriteCamera(CQW_AbsXmlDoc* doc, CQW_AbsXmlElement* e, CCameraItem* item) {
    using CameraXml::FormatFloat;
    using CameraXml::FormatVector;
    char name[CCameraItem::kNameSize];
    std::snprintf(name, sizeof name, "%s", item->m_szName);
    AddKey(doc, e, "szName", name);
    char type[16];
    std::snprintf(type, sizeof type, "%d", static_cast<int>(item->m_dwType));
    AddKey(doc, e, "dwType", type);
    AddKey(doc, e, "fStartPos", FormatFloat(item->m_fStartPos).c_str());
    AddKey(doc, e, "fStopPos", FormatFloat(item->m_fStopPos).c_str());
    AddKey(doc, e, "iBranch", Int(item->m_iBranch).c_str());
    AddKey(doc, e, "fStopTime", FormatFloat(item->m_fStopTime).c_str());
    AddKey(doc, e, "vPosition", FormatVector(item->m_vPosition).c_str());
    AddKey(doc, e, "vRotation", FormatVector(item->m_vRotation).c_str());
    AddKey(doc, e, "iDepthOfView", Int(item->m_iDepthOfView).c_str());
    AddKey(doc, e, "ePriority", Int(item->m_ePriority).c_str());
    AddKey(doc, e, "eMode", Int(item->m_eMode).c_str());
    AddKey(doc, e, "fRollLength", FormatFloat(item->m_fRollLength).c_str());
    AddKey(doc, e, "fDollyLength", FormatFloat(item->m_fDollyLength).c_str());
    AddKey(doc, e, "fCameraSpeed", FormatFloat(item->m_fCameraSpeed).c_str());
    AddKey(doc, e, "fCameraRadius", FormatFloat(item->m_fCameraRadius).c_str());
    // The two node counts and iKeyFrames go into the file, but ReadCamera does not read them back.
    // A path without a graph counts as 0 nodes.
    const CQW_HermiteCurveGraph* pos = item->m_aoPaths[0].poGraph;
    const CQW_HermiteCurveGraph* interest = item->m_aoPaths[1].poGraph;
    AddKey(doc, e, "iSplinePosNodes", Int(pos ? pos->GetNumberOfNodes() : 0).c_str());
    AddKey(doc, e, "iSplineInterestNodes", Int(interest ? interest->GetNumberOfNodes() : 0).c_str());
    AddKey(doc, e, "iKeyFrames", "0");
    AddKey(doc, e, "vTrackStartPos", FormatVector(item->m_vTrackStartPos).c_str());
    SaveCamBehav(item->GetBehaviours(), kBehaviourKey, doc, e);
}

// The group is made current and emptied before the file is opened, so a false answer for a file
// that cannot be read still leaves the old cameras gone. The cameras then go into
// m_poCurrentGroup, which is the named group, the group already current when group is null, or a
// new kDefaultGroup when there was none.
bool CCameraMng::LoadGroup(const char* file, const char* group, float) {
    if (group) {
        if (SelectGroup(group))
            RemoveAllCameras(nullptr);
        else if (!CreateGroup(group))
            return false;
    } else if (m_poCurrentGroup) {
        RemoveAllCameras(nullptr);
    } else if (!CreateGroup(kDefaultGroup)) {
        return false;
    }
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = file ? xml.OpenRead(file) : nullptr;
    if (!doc) return false;
    if (!xml.DoSerialize(doc, false) || !doc->m_poRoot) {
        xml.Close(doc);
        return false;
    }
    SGroup* target = m_poCurrentGroup;
    // The first tag under the root is taken as the group, whatever its name. The group argument
    // only says where the cameras go, and further tags beside the first are not read.
    CQW_AbsXmlElement* groupElement = doc->m_poRoot->GetFirstChild();
    while (groupElement && !groupElement->IsTag()) groupElement = groupElement->m_poNextSibling;
    if (groupElement) {
        target->aCameras.reserve(static_cast<unsigned long>(groupElement->m_iChildCount));
        int i = 0;
        // The index counts each child, also one that is not a tag, because continue still runs
        // ++i. GetCameraName gets this position.
        for (CQW_AbsXmlElement* e = groupElement->GetFirstChild(); e; e = e->m_poNextSibling, ++i) {
            if (!e->IsTag()) continue;
            CCameraItem* item = NOX_NEW CCameraItem();
            if (!item) break;
            const unsigned long before = target->aCameras.size();
            target->aCameras.push_back(item);
            // A size that did not grow shows that the array did not take the item, which then has
            // no owner and must be deleted here. The cameras loaded so far are kept, and the
            // answer is still true.
            if (target->aCameras.size() == before) {
                NOX::NOX_SAFE_DELETE(item);
                break;
            }
            // The id is not one of the keys ReadCamera reads. It goes with the camera's element,
            // which SaveGroup makes through AddCameraName.
            int id = item->m_iCameraId;
            CQW_XmlUtility::GetCameraName(i, id, groupElement);
            item->m_iCameraId = id;
            ReadCamera(doc, e, item);
        }
        target->iNumCameras = static_cast<int>(target->aCameras.size());
    }
    xml.Close(doc);
    return true;
}

bool CCameraMng::SaveGroup(const char* file, const char* group, const char*) {
    if (!file || !StaysInsideDevice(file)) return false;
    SGroup* source = group ? FindGroup(group) : m_poCurrentGroup;
    if (!source) return false;
    // A group's name is at most 31 characters, and so is the element written for it.
    char name[kNameSize];
    // A null group saves the current group under kDefaultGroup, not under its own name. LoadGroup
    // can still read it, as it does not compare the name.
    std::snprintf(name, sizeof name, "%s", group ? source->szName : kDefaultGroup);
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = xml.OpenWrite(file, "CamEditGroups");
    if (!doc || !doc->m_poRoot) {
        if (doc) xml.Close(doc);
        return false;
    }
    bool ok = true;
    CQW_AbsXmlElement* groupElement = CameraXml::AddElement(doc, doc->m_poRoot, name);
    if (!groupElement) ok = false;
    for (unsigned long i = 0; ok && i < source->aCameras.size(); ++i) {
        CCameraItem* item = source->aCameras[i];
        CQW_AbsXmlElement* e = CQW_XmlUtility::AddCameraName(item->m_iCameraId, doc, groupElement);
        if (!e) {
            ok = false;
            break;
        }
        WriteCamera(doc, e, item);
    }
    // After a failure the && skips DoSerialize, so a half-built document is closed without being
    // serialized. The call is the same as in LoadGroup; the direction comes from OpenRead or
    // OpenWrite.
    ok = ok && xml.DoSerialize(doc, false);
    xml.Close(doc);
    return ok;
}
