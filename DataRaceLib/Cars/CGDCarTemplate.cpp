/*
 * Loads one car template from a keyed record and completes it from two further sources. Load
 * copies the template's present values into a plain record, lets the reader fill that through a
 * field table and copies the result back. It then derives the upper-case name, the property
 * folder, the performance figures and the speedometer row, in an order where later steps use
 * earlier results. The caller supplies the opened reader for the cars file, while the speedometer
 * file is opened and closed here.
 */
#include "DataRaceLib/Cars/CGDCarTemplate.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "GameLib/Vehicle/VehicleProperties.h"
#include "IOLib/CRWStruct.h"

const char* const CGDCarTemplate::kSpeedometerFile = "Data\\speedometer.dat";

namespace {

// The record as the file lays it out: the template's fields and the two keys that are
// not kept ("iSpeedometer" selects the row, "iCarNameRow" is accepted and ignored).
struct SCarRecord {
    bool iFill;
    int32_t iSpeedometer;
    uint32_t iSpecColor;
    char szName[CGDCarTemplate::kNameSize];
    char szModel[CGDCarTemplate::kPathSize];
    char szCarCfg[CGDCarTemplate::kPathSize];
    char szDamageCfg[CGDCarTemplate::kPathSize];
    char szSoundCarScript[CGDCarTemplate::kPathSize];
    int32_t iCC;
    int32_t iLevel;
    int32_t iCarNameRow;
    bool iUnlocked;
    bool iDemoUnlocked;
    int32_t iNumColors;
    uint32_t aiColors[CGDCarTemplate::kNumColors];
    int32_t iBestraceType;
    int32_t iEnginePos;
    float vCarSize[3];
    int32_t iShadowType;
    int32_t iCost;
};

// For texts the count is the size of the buffer, terminator included; for the other kinds it is 1,
// and a Vector3 counts as one value although it fills three floats.
#define RR_FIELD(key, kind, member, count) {key, CRWStruct::kind, offsetof(SCarRecord, member), nullptr, count}
// The colours have separate keys but share one array, 4 bytes apart: "iColor3" goes to offset 12
// of aiColors, which is aiColors[3].
#define RR_COLOR(key, i) {key, CRWStruct::eKind_Hex, offsetof(SCarRecord, aiColors) + 4 * (i), nullptr, 1}
const CRWStruct::SField kCarFields[] = {
    RR_FIELD("iFill", eKind_Bool, iFill, 1),
    RR_FIELD("iSpeedometer", eKind_Int, iSpeedometer, 1),
    RR_FIELD("iSpecColor", eKind_Hex, iSpecColor, 1),
    RR_FIELD("szName", eKind_String, szName, CGDCarTemplate::kNameSize),
    RR_FIELD("szModel", eKind_String, szModel, CGDCarTemplate::kPathSize),
    RR_FIELD("szCarCfg", eKind_String, szCarCfg, CGDCarTemplate::kPathSize),
    RR_FIELD("szDamageCfg", eKind_String, szDamageCfg, CGDCarTemplate::kPathSize),
    RR_FIELD("szSoundCarScript", eKind_String, szSoundCarScript, CGDCarTemplate::kPathSize),
    RR_FIELD("iCC", eKind_Int, iCC, 1),
    RR_FIELD("iLevel", eKind_Int, iLevel, 1),
    RR_FIELD("iCarNameRow", eKind_Int, iCarNameRow, 1),
    RR_FIELD("iUnlocked", eKind_Bool, iUnlocked, 1),
    RR_FIELD("iDemoUnlocked", eKind_Bool, iDemoUnlocked, 1),
    RR_FIELD("iNumColors", eKind_Int, iNumColors, 1),
    RR_COLOR("iColor", 0),
    RR_COLOR("iColor1", 1),
    RR_COLOR("iColor2", 2),
    RR_COLOR("iColor3", 3),
    RR_COLOR("iColor4", 4),
    RR_COLOR("iColor5", 5),
    RR_COLOR("iColor6", 6),
    RR_COLOR("iColor7", 7),
    RR_COLOR("iColor8", 8),
    RR_COLOR("iColor9", 9),
    RR_COLOR("iColor10", 10),
    RR_COLOR("iColor11", 11),
    RR_FIELD("iBestraceType", eKind_Int, iBestraceType, 1),
    RR_FIELD("iEnginePos", eKind_Int, iEnginePos, 1),
    RR_FIELD("vCarSize", eKind_Vector3, vCarSize, 1),
    RR_FIELD("iShadowType", eKind_Int, iShadowType, 1),
    RR_FIELD("iCost", eKind_Int, iCost, 1),
};
#undef RR_COLOR
#undef RR_FIELD
// The number must match the table above: 14 entries up to "iNumColors", 12 colours and 5 after
// them make 31. Adding a key means raising it too.
const CRWStruct::SStruct kCarRecord = {sizeof(SCarRecord), 31, kCarFields};

using SSpeedometer = CGDCarTemplate::SSpeedometer;
// These offsets point straight into SSpeedometer, so a change to that struct's members has to be
// followed here.
const CRWStruct::SField kSpeedometerFields[] = {
    {"iMaxVelocity", CRWStruct::eKind_Int, offsetof(SSpeedometer, m_iMaxVelocity), nullptr, 1},
    {"iMaxRPM", CRWStruct::eKind_Int, offsetof(SSpeedometer, m_iMaxRPM), nullptr, 1},
    {"szPrefix", CRWStruct::eKind_String, offsetof(SSpeedometer, m_szPrefix), nullptr, CGDCarTemplate::kPrefixSize},
    {"iTextColor", CRWStruct::eKind_Hex, offsetof(SSpeedometer, m_uiTextColor), nullptr, 1},
};
const CRWStruct::SStruct kSpeedometerRecord = {sizeof(SSpeedometer), 4, kSpeedometerFields};

// N is deduced from the target, which must therefore be a real array and not a pointer. The result
// is terminated in any case: with N = 32 a longer text is cut to 31 characters.
template <std::size_t N>
void CopyText(char (&to)[N], const char* from) {
    // At most N - 1 characters are read: the source need not be terminated.
    std::snprintf(to, N, "%.*s", static_cast<int>(N - 1), from);
}

}  // namespace

// These defaults also reach the first Load, which starts its record from them: a field the reader
// leaves alone keeps the value set here, such as -1 for the class or opaque white bits for the
// specular colour.
CGDCarTemplate::CGDCarTemplate()
    : m_iLevel(0),
      m_iCC(eCC_Any),
      m_szSoundCarScript(),
      m_szModel(),
      m_szCarCfg(),
      m_szDamageCfg(),
      m_szName(),
      m_bUnlocked(false),
      m_bDemoUnlocked(false),
      m_iNumColors(0),
      m_auiColors(),
      m_uiSpecColor(0xFFFFFFFFu),
      m_fTorquePerMass(0.0f),
      m_fTopSpeed(0.0f),
      m_fGripMass(0.0f),
      m_iBestraceType(0),
      m_iEnginePos(1),
      m_vCarSize{-1.0f, -1.0f, -1.0f},
      m_oSpeedometer(),
      m_bFill(false),
      m_iShadowType(0),
      m_iCost(0) {}

bool CGDCarTemplate::Load(CRWStruct* reader, int handle) {
    SCarRecord r;
    // Gives the two keys without a member in the template a defined start. An "iSpeedometer" that
    // the reader does not set stays 0 and so selects the first row.
    std::memset(&r, 0, sizeof r);
    // From here the record takes over the template's present values, so that copying everything
    // back after the read does not wipe fields the reader left untouched.
    r.iFill = m_bFill;
    r.iSpecColor = m_uiSpecColor;
    CopyText(r.szName, m_szName);
    CopyText(r.szModel, m_szModel);
    CopyText(r.szCarCfg, m_szCarCfg);
    CopyText(r.szDamageCfg, m_szDamageCfg);
    CopyText(r.szSoundCarScript, m_szSoundCarScript);
    r.iCC = m_iCC;
    r.iLevel = m_iLevel;
    r.iUnlocked = m_bUnlocked;
    r.iDemoUnlocked = m_bDemoUnlocked;
    r.iNumColors = m_iNumColors;
    std::memcpy(r.aiColors, m_auiColors, sizeof r.aiColors);
    r.iBestraceType = m_iBestraceType;
    r.iEnginePos = m_iEnginePos;
    std::memcpy(r.vCarSize, m_vCarSize, sizeof r.vCarSize);
    r.iShadowType = m_iShadowType;
    r.iCost = m_iCost;

    // The result is only kept for the return value. The copying back and the derived values below
    // follow for an incomplete record as well.
    const bool whole = reader->Read(handle, &r, &kCarRecord);

    m_bFill = r.iFill;
    m_uiSpecColor = r.iSpecColor;
    CopyText(m_szName, r.szName);
    CopyText(m_szModel, r.szModel);
    CopyText(m_szCarCfg, r.szCarCfg);
    CopyText(m_szDamageCfg, r.szDamageCfg);
    CopyText(m_szSoundCarScript, r.szSoundCarScript);
    m_iCC = r.iCC;
    m_iLevel = r.iLevel;
    m_bUnlocked = r.iUnlocked;
    m_bDemoUnlocked = r.iDemoUnlocked;
    m_iNumColors = r.iNumColors;
    std::memcpy(m_auiColors, r.aiColors, sizeof m_auiColors);
    m_iBestraceType = r.iBestraceType;
    m_iEnginePos = r.iEnginePos;
    std::memcpy(m_vCarSize, r.vCarSize, sizeof m_vCarSize);
    m_iShadowType = r.iShadowType;
    m_iCost = r.iCost;

    // The cast matters because toupper is defined only for unsigned char values and EOF, while a
    // plain char above 127 may be negative.
    for (char* p = m_szName; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    // Must precede the property query, which takes m_szCarCfg as its folder.
    if (m_szCarCfg[0] == '\0') CopyText(m_szCarCfg, m_szModel);

    // Starting from zeros means that a figure the query does not set ends as 0, not as an
    // indeterminate value or one from an earlier Load.
    CQW_CarTemplateInfo info = {0.0f, 0.0f, 0.0f};
    GetVehicleProperties(m_szCarCfg, m_szName, &info);
    m_fTopSpeed = info.m_fTopSpeed;
    m_fTorquePerMass = info.m_fTorquePerMass;
    m_fGripMass = info.m_fGripMass;

    // Uses the record, not a member, because the row number itself is not kept. Whether a row is
    // found has no effect on what Load returns.
    LoadSpeedometerInfo(r.iSpeedometer);
    return whole;
}

// Rows are reached only by reading the ones before them: index 2 reads rows 0, 1 and 2, each
// replacing the one before, and leaves row 2 in place. If the file cannot be opened, the
// speedometer values stay as they were.
void CGDCarTemplate::LoadSpeedometerInfo(int index) {
    if (index < 0) return;
    CRWStruct reader;
    const int handle = reader.OpenRead(kSpeedometerFile, false);
    if (handle < 0) return;
    for (int row = 0; row <= index; ++row) {
        SSpeedometer next;
        std::memset(&next, 0, sizeof next);
        // The file has no count: an index past its last row ends at the end of the file.
        if (!reader.Read(handle, &next, &kSpeedometerRecord)) break;
        // Copied only after a whole read, so a row cut short does not disturb the last good one.
        m_oSpeedometer = next;
    }
    reader.Close(handle);
}
