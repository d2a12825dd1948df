// The defaults file "Data\GameConfig.xml": one element per option, its tag naming the
// option and its attribute "value" holding the number as decimal text.
#include "GenericLib/QWString.h"
#include "Main/Model/CDUXSettings.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlModeText.h"

namespace {

// The values only link a row of kTags to a case of ApplyOption, so their order is free. A new
// option needs all three: a value here, a row there and a case in the switch.
enum EOption {
    eDifficultyLevel,
    eLanguage,
    eSpeedUnitInKmh,
    eNotGhostCar,
    eNotVibration,
    eForceFeedback,
    eWheelEnabled,
    eSteeringWheel,
    eAutoTransmission,
    eAbs,
    eTractionControl,
    eNumLaps,
    eNumOpponents,
    eXScreenOffset,
    eYScreenOffset,
    eControllerCfg,
    eMaxSteeringAngle,
    eDeadZoneAngle,
};

struct SOptionTag {
    const char16_t* tag;
    EOption option;
};

// Compared in this order, without regard to letter case.
const SOptionTag kTags[] = {
    {u"iDifficultyLevel", eDifficultyLevel},   {u"iLanguage", eLanguage},
    {u"iSpeedUnitInKmh", eSpeedUnitInKmh},     {u"iNotGhostCar", eNotGhostCar},
    {u"iNotVibration", eNotVibration},         {u"iForceFeedback", eForceFeedback},
    {u"iWheelEnabled", eWheelEnabled},         {u"iSteeringWheel", eSteeringWheel},
    {u"bAutoTransmission", eAutoTransmission}, {u"bAbs", eAbs},
    {u"bTractionControl", eTractionControl},   {u"iNumLaps", eNumLaps},
    {u"iNumOpponents", eNumOpponents},         {u"iXScreenOffset", eXScreenOffset},
    {u"iYScreenOffset", eYScreenOffset},       {u"iControllerCfg", eControllerCfg},
    {u"iMaxSteeringAngle", eMaxSteeringAngle}, {u"iDeadZoneAngle", eDeadZoneAngle},
};

// Keeps the low 8 bits without clamping: -1 stays -1, 200 becomes -56 and 300 becomes 44.
int8_t Low8(int v) { return static_cast<int8_t>(static_cast<uint8_t>(v)); }
// The same with 16 bits: -20 stays -20, while 40000 becomes -25536.
int16_t Low16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Changes the given bits alone, so the two switches and the wheel kind can share one word and be
// read in any order.
void SetFlag(uint32_t& flags, uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }

// The XML layer hands out wide text for the read, whatever mode it was in.
class WideTextScope {
public:
    // The destructor puts the saved mode back on every return of LoadConfig, the failed ones
    // included.
    WideTextScope() : m_bSaved(CQW_AbsXmlMng::s_bUnicode) { CQW_AbsXmlMng::s_bUnicode = true; }
    ~WideTextScope() { CQW_AbsXmlMng::s_bUnicode = m_bSaved; }
    WideTextScope(const WideTextScope&) = delete;
    WideTextScope& operator=(const WideTextScope&) = delete;

private:
    bool m_bSaved;
};

// Stores one option's value as the defaults file's table says.
void ApplyOption(CDUXSettings::SGameOptionsCfg& g, EOption option, int v) {
    typedef CDUXSettings S;
    switch (option) {
    case eDifficultyLevel:
        g.iDifficultyLevel = Low8(v);
        break;
    case eLanguage:  // the language comes from the console
        break;
    case eSpeedUnitInKmh:
        g.iSpeedUnitInKmh = Low8(v);
        break;
    case eNotGhostCar:
        g.iNotGhostCar = Low8(v);
        break;
    case eNotVibration:
        // The file has one value for both players: it is stored for the first, and LoadConfig
        // copies it to the other after the last element. The layout and the two angles work the
        // same way.
        g.iNotVibration[0] = Low8(v);
        break;
    case eForceFeedback:
        // Written for both players at once, because the copying at the end of LoadConfig leaves
        // dwWheelFlags out.
        for (uint32_t& flags : g.dwWheelFlags) SetFlag(flags, S::kForceFeedback, v != 0);
        break;
    case eWheelEnabled:
        for (uint32_t& flags : g.dwWheelFlags) SetFlag(flags, S::kWheelEnabled, v != 0);
        break;
    case eSteeringWheel:
        // The old kind is cleared before the new one is put in, and the mask keeps the number
        // within two bits. A 2 gives 0x200; a 5 gives 0x500, cut to 0x100, which is kind 1. The
        // shift is done unsigned, so a negative number cannot make it undefined.
        g.dwWheelFlags[0] = (g.dwWheelFlags[0] & ~S::kSteeringWheelMask) |
                            ((static_cast<uint32_t>(v) << S::kSteeringWheelShift) & S::kSteeringWheelMask);
        break;
    case eAutoTransmission:
        // Reduced to 1 or 0, as the record's comparison looks at the stored number and would tell
        // a 2 from a 1.
        g.bAutoTransmission = v != 0 ? 1 : 0;
        break;
    case eAbs:
        g.bAbs = v != 0 ? 1 : 0;
        break;
    case eTractionControl:
        g.bTractionControl = v != 0 ? 1 : 0;
        break;
    case eNumLaps:
        g.iNumLaps = Low8(v);
        break;
    case eNumOpponents:
        g.iNumOpponents = Low8(v);
        break;
    case eXScreenOffset:
        g.iXScreenOffset = Low16(v);
        break;
    case eYScreenOffset:
        g.iYScreenOffset = Low16(v);
        break;
    case eControllerCfg:
        // Not checked against the range here; GetPadLayoutFile takes the first layout for any
        // number outside 1 to 4.
        g.iControllerCfg[0] = Low8(v);
        break;
    case eMaxSteeringAngle:
        // The text is read as an integer, so the file can only give whole degrees.
        g.iMaxSteeringAngle[0] = static_cast<float>(v);
        break;
    case eDeadZoneAngle:
        g.iDeadZoneAngle[0] = static_cast<float>(v);
        break;
    }
}

}  // namespace

// Works on the live record directly and takes no snapshot. An option the file does not name keeps
// its value, apart from the second player's copies made at the end. Nothing reaches the pads or
// the mixer until ApplyCfgChanges.
int CDUXSettings::LoadConfig(const char* fileName, bool /*flag*/) {
    WideTextScope wide;
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = fileName ? xml.OpenRead(fileName) : nullptr;
    if (!doc) return 0;
    // The document is already open at this point, so a failed parse has to close it before
    // leaving.
    if (!xml.DoSerialize(doc, false)) {
        xml.Close(doc);
        return 0;
    }
    // A document without a root still counts as read: no option is taken from it and the result is
    // 1.
    if (CQW_AbsXmlElement* root = doc->m_poRoot) {
        const CQW_XmlModeText value("value");
        CQW_AbsXmlElement* e = root->GetFirstChild();
        // Ends at whichever comes first, the end of the sibling chain or the root's child count.
        // Children that are not tags use up a count as well.
        for (int i = 0; e && i < root->m_iChildCount; ++i, e = e->m_poNextSibling) {
            if (!e->IsTag()) continue;
            const QWchar* tag = e->GetTagName(nullptr, 0);
            if (!tag) continue;
            // The tag name lives in the layer's shared buffer until the next getter: the
            // option is chosen before the value is asked for.
            const SOptionTag* match = nullptr;
            for (const SOptionTag& t : kTags) {
                if (QWwcsicmp(tag, t.tag) == 0) {
                    match = &t;
                    break;
                }
            }
            if (!match) continue;
            const QWchar* text = e->GetAttribute(value.Get(), nullptr, 0);
            // A missing or empty value leaves the option alone, while a written "0" is applied.
            if (!text || !text[0]) continue;
            // Applied as it is met, so when a tag occurs twice the later one wins.
            ApplyOption(m_oGameOptions, match->option, QWatoi(text));
        }
    }
    xml.Close(doc);

    SGameOptionsCfg& g = m_oGameOptions;
    // iLoadedControllerCfg is not copied, since it must keep telling which map each pad really
    // has. With layout 2 in the file both players get 2, and SetPadConfiguration sees that it
    // differs from the loaded -1 and loads the map.
    for (int p = 1; p < kNPlayers; ++p) {
        g.iControllerCfg[p] = g.iControllerCfg[0];
        g.iMaxSteeringAngle[p] = g.iMaxSteeringAngle[0];
        g.iDeadZoneAngle[p] = g.iDeadZoneAngle[0];
        g.iNotVibration[p] = g.iNotVibration[0];
    }
    // Values just read as defaults are not a player's change, so both markers start clear.
    g.bGameOptionsChanged = 0;
    m_oAudioOptions.bAudioOptionsChanged = 0;
    return 1;
}
