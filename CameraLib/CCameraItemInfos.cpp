// The shared settings of the camera modes: the records and the GAME and REPLAY lists of
// "Data\Cameras.xml" (or "Data\CamerasSplit.xml" in split screen).
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CameraXml.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"

using NOX::GVector3;

CCameraItem::SInfo CCameraItem::s_aosInfo[CCameraItem::kNumInfos] = {};
// kNoIndex is negative, so until a file has been read GetInfoOfSlot answers null for each slot
// rather than handing out an empty record.
int32_t CCameraItem::m_aiCameraIndex[CCameraItem::kNumSlots] = {
    kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex,
    kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex, kNoIndex};
int32_t CCameraItem::m_iNumCameraIndex = 0;
int32_t CCameraItem::m_iNumReplayCameraIndex = 0;

CStaticIntArray g_aoInGameDefaultCameraIndex;

// Clear writes through m_piData and m_iCount, so both must be set before the body runs.
CStaticIntArray::CStaticIntArray() : m_piData(m_aiBlock), m_iCount(kSize) { Clear(); }

// A memberwise copy would leave m_piData pointing into the other object's block. This one points
// at its own block first and then takes only the values.
CStaticIntArray::CStaticIntArray(const CStaticIntArray& other) : m_piData(m_aiBlock), m_iCount(kSize) {
    *this = other;
}

CStaticIntArray& CStaticIntArray::operator=(const CStaticIntArray& other) {
    for (int i = 0; i < m_iCount; ++i) m_piData[i] = other.m_piData[i];
    return *this;
}

void CStaticIntArray::Clear() {
    for (int i = 0; i < m_iCount; ++i) m_piData[i] = -1;
}

namespace {

struct SModeName {
    const char* name;
    CCameraItem::EMode mode;
};

// MODE_INVALID has no entry, so a file cannot name it; it arises only from a name that matches
// nothing here.
const SModeName kModeNames[] = {
    {"MODE_TV", CCameraItem::MODE_TV},
    {"MODE_STARTING_GRID", CCameraItem::MODE_STARTING_GRID},
    {"MODE_REAR_NEAR", CCameraItem::MODE_REAR_NEAR},
    {"MODE_REAR_FAR", CCameraItem::MODE_REAR_FAR},
    {"MODE_INSIDE", CCameraItem::MODE_INSIDE},
    {"MODE_BONNET", CCameraItem::MODE_BONNET},
    {"MODE_MUDGUARD", CCameraItem::MODE_MUDGUARD},
    {"MODE_NONE", CCameraItem::MODE_NONE},
};

// A name-valued key: the position of the text in names (any letter case), else 0.
void ReadNamed(CQW_AbsXmlElement* element, const char* key, const char* const* names, int count, int32_t& out) {
    std::string text;
    // A missing key leaves out as it was, which lets a variant element inherit what its CAMERA
    // element set.
    if (!CameraXml::ReadText(element, key, text)) return;
    out = 0;
    for (int i = 0; i < count; ++i) {
        // The position becomes the stored value, so the order of the names must match the
        // constants: "rotup" is fourth in its list and yields 3, SMORZER_ROTUP.
        if (strcasecmp(text.c_str(), names[i]) == 0) out = i;
    }
}

// A decimal number that fills the whole text (blanks around it allowed), within
// [low, high]; anything else is no index.
bool ParseIndex(const std::string& text, int low, int high, int& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol saturates when a number is too large, and the range test below then rejects it. "12 "
    // is accepted as 12, "12a" stops at the letter and fails, and empty text fails because nothing
    // was consumed. out is written only on success.
    const long v = std::strtol(begin, &end, 10);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// The shared tables as one value, so that a file is read whole before any of it is used.
struct STables {
    CCameraItem::SInfo infos[CCameraItem::kNumInfos];
    int32_t index[CCameraItem::kNumSlots];
    int32_t numGame;
    int32_t numReplay;
};

}  // namespace

// Runs once for a CAMERA element and perhaps again on the same record for its variant. Most absent
// keys leave the record alone, so a variant needs to list only its differences; the crash vectors
// and fFinalFocal are the exceptions, being set anew on each pass.
void InitCameraInfos(CQW_AbsXmlElement* element, CCameraItem::SInfo& info) {
    using namespace CameraXml;
    std::string text;
    if (ReadText(element, "eMode", text)) info.eMode = CCameraItem::GetModeFromName(text.c_str());
    ReadFloat(element, "fFocal", info.fFocal);
    ReadVector(element, "vCameraPos", info.vCameraPos);
    // The flag records that the file gave a value, since a zero vector is itself a valid position.
    // GetCameraPos relies on it to choose the rear position.
    if (ReadVector(element, "vCameraPosBack", info.vCameraPosBack)) info.bHasCameraPosBack = true;
    if (ReadVector(element, "vCameraSideOffset", info.vCameraSideOffset)) info.bHasCameraSideOffset = true;
    ReadVector(element, "vCameraDir", info.vCameraDir);
    ReadBool(element, "bShowCar", info.bShowCar);
    ReadBool(element, "bShowForces", info.bShowForces);
    ReadBool(element, "bMoveCamera", info.bMoveCamera);
    // These are set on each pass, so a variant without crash keys ends with these defaults,
    // whatever its CAMERA element gave.
    info.vCrashSpeed = GVector3(40.0f, 70.0f, 50.0f);
    info.vCrashIntensity = GVector3(0.6f, 0.5f, 0.4f);
    ReadVector(element, "vCrashSpeed", info.vCrashSpeed);
    // The file states intensity in tenths: 6, 5, 4 there gives 0.6, 0.5, 0.4, the same as the
    // default. The default is already scaled, so only a value that was read is multiplied.
    if (ReadVector(element, "vCrashIntensity", info.vCrashIntensity)) info.vCrashIntensity *= 0.1f;
    // The switch picks a speed first and an explicit fRotationSpeed, read next, overrides it.
    // Swapping the two reads would make the explicit speed lose.
    if (ReadBool(element, "bSmoothRotation", info.bSmoothRotation)) info.fRotationSpeed = info.bSmoothRotation ? 0.7f : 0.99f;
    ReadFloat(element, "fRotationSpeed", info.fRotationSpeed);
    ReadFloat(element, "fCameraAngle", info.fCameraAngle);
    static const char* const kSmorzers[] = {"none", "soft", "hard", "rotup", "hardup"};
    ReadNamed(element, "szSmorzerType", kSmorzers, 5, info.szSmorzerType);
    static const char* const kCollTrack[] = {"none", "resolve"};
    ReadNamed(element, "szCollTrackType", kCollTrack, 2, info.szCollTrackType);
    ReadFloat(element, "fCollTrackThresh", info.fCollTrackThresh);
    ReadFloat(element, "fMaxVibrInterest", info.fMaxVibrInterest);
    ReadFloat(element, "fLoadQuotient", info.fLoadQuotient);
    ReadVector(element, "vExtCamDeltaFinalPos", info.vExtCamDeltaFinalPos);
    ReadFloat(element, "fExtCamMinSpeedThresh", info.fExtCamMinSpeedThresh);
    ReadFloat(element, "fExtCamMaxSpeedThresh", info.fExtCamMaxSpeedThresh);
    ReadFloat(element, "fExtCamAccSmorz", info.fExtCamAccSmorz);
    ReadFloat(element, "fExtCamYAccMult", info.fExtCamYAccMult);
    ReadFloat(element, "fExtCamBrakeAccStart", info.fExtCamBrakeAccStart);
    ReadFloat(element, "fExtCamBrakeAccEnd", info.fExtCamBrakeAccEnd);
    ReadFloat(element, "fExtCamBrakeAccMult", info.fExtCamBrakeAccMult);
    ReadFloat(element, "fIntCamAccSmorz", info.fIntCamAccSmorz);
    ReadFloat(element, "fIntCamYAccMult", info.fIntCamYAccMult);
    ReadFloat(element, "fIntCamYChassisMult", info.fIntCamYChassisMult);
    ReadFloat(element, "fIntCamYChassisMax", info.fIntCamYChassisMax);
    ReadBool(element, "bIntReallyFixed", info.bIntReallyFixed);
    ReadFloat(element, "fMaxCamDeceleration", info.fMaxCamDeceleration);
    // Must come after fFocal has been read. A variant that changes fFocal without giving
    // fFinalFocal thus gets a final focal equal to its new one.
    if (!ReadFloat(element, "fFinalFocal", info.fFinalFocal)) info.fFinalFocal = info.fFocal;
}

// Letter case counts here, unlike in ReadNamed.
CCameraItem::EMode CCameraItem::GetModeFromName(const char* name) {
    if (!name) return MODE_INVALID;
    for (const SModeName& m : kModeNames) {
        if (std::strcmp(name, m.name) == 0) return m.mode;
    }
    return MODE_INVALID;
}

// The pointer leads into the shared table, so it stays valid across a later InitInfos, but the
// record behind it is then overwritten in place.
CCameraItem::SInfo* CCameraItem::GetInfoOfSlot(int slot) {
    if (slot < 0 || slot >= kNumSlots) return nullptr;
    const int32_t index = m_aiCameraIndex[slot];
    if (index < 0 || index >= kNumInfos) return nullptr;
    return &s_aosInfo[index];
}

// Scales the tangent of the half angle, not the angle itself. At 4:3 the input comes back; 60
// degrees at 16:9 gives tan(30) = 0.577, scaled to 0.770, and so about 75.2 degrees.
float CCameraItem::QW_NormalizeFocal(float fovDegrees, float aspect) {
    return 2.0f * std::atan(std::tan(fovDegrees * 0.0174533f * 0.5f) / 1.3333334f * aspect) * 57.295776f;
}

// A plain proportion: 0.25 at an aspect of 8:3 becomes 0.5.
float CCameraItem::QW_NormalizeClipPlane(float a, float aspect) { return a * aspect / 1.3333334f; }

bool CCameraItem::InitInfos(const char* file, const char* variant) {
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = file ? xml.OpenRead(file) : nullptr;
    if (!doc) return false;
    // A file that does not parse leaves the settings as they were: clearing them first
    // would leave every mode without a field of view while the lists still name them.
    if (!xml.DoSerialize(doc, false) || !doc->m_poRoot) {
        xml.Close(doc);
        return false;
    }
    // Parsed into a copy, which replaces the shared tables at the end.
    STables tables{};
    STables* t = &tables;
    // Zeroed entries would all mean record 0, so slots that the file does not mention have to be
    // marked empty explicitly.
    for (int32_t& entry : t->index) entry = kNoIndex;
    // Taken before the shared count is overwritten, to tell at the end whether the GAME list
    // changed length.
    const int32_t previousGame = m_iNumCameraIndex;
    const bool hasVariant = variant && *variant;
    for (CQW_AbsXmlElement* e = doc->m_poRoot->GetFirstChild(); e; e = e->m_poNextSibling) {
        if (!e->IsTag()) continue;
        const std::string tag = CameraXml::TagOf(e);
        int index = 0;
        // Indices outside the tables name nothing: such an element is ignored.
        if (!ParseIndex(CameraXml::AttributeOf(e, "index"), 0, tag == "CAMERA" ? kNumInfos - 1 : kNumListSlots - 1,
                        index))
            continue;
        if (tag == "CAMERA") {
            InitCameraInfos(e, t->infos[index]);
            if (hasVariant) {
                // The variant is read after the CAMERA element's own keys and into the same
                // record, so its values win.
                if (CQW_AbsXmlElement* v = CameraXml::FindChild(e, variant)) InitCameraInfos(v, t->infos[index]);
            }
        } else if (tag == "GAME" || tag == "REPLAY") {
            int record = 0;
            // The attribute gives the slot within the list and the text gives the record. A REPLAY
            // element with index 2 and text 5 sets index[12] to 5; a GAME element with the same
            // numbers sets index[2].
            if (!ParseIndex(CameraXml::TextOf(e), 0, kNumInfos - 1, record)) continue;
            if (tag == "GAME") {
                // Counts accepted elements, not distinct slots: when an index is repeated, the
                // later record replaces the earlier one and both are counted.
                ++t->numGame;
                t->index[index] = record;
            } else {
                ++t->numReplay;
                t->index[kReplaySlot + index] = record;
            }
        }
    }
    xml.Close(doc);
    // The whole table is replaced, so records that the file does not describe end up zeroed
    // instead of keeping values from an earlier file.
    std::memcpy(s_aosInfo, t->infos, sizeof s_aosInfo);
    std::memcpy(m_aiCameraIndex, t->index, sizeof m_aiCameraIndex);
    m_iNumCameraIndex = t->numGame;
    m_iNumReplayCameraIndex = t->numReplay;
    // The players' remembered choices no longer fit a list of another length.
    if (m_iNumCameraIndex != previousGame) g_aoInGameDefaultCameraIndex.Clear();
    return true;
}
