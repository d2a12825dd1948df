/*
 * Loads the display settings of the message kinds from an XML file and translates between kind
 * numbers and their enumerator names. ReadProperties walks the message elements under the root and
 * passes each of their property elements to Apply, which writes into the record of the kind that
 * the last szId selected. That makes the order of elements matter: szId has to come before the
 * values it governs.
 */
#include "Main/Overlay/Widgets/CQW_OverprintMessageProperties.h"

#include "GenericLib/QWString.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"

namespace OverprintMessages {

namespace {

// Indexed by EKind, as is the wide table below, so a new kind needs its name at the same place in
// both.
const char* const kKindNames[kKinds] = {
    "eOVPMessageCleanLap",     "eOVPMessageLeading",         "eOVPMessageRecordLap", "eOVPMessageIntimidation",
    "eOVPMessageOvertake",     "eOVPMessageCunningOvertake", "eOVPMessageKnockout",  "eOVPMessageDrafting",
};
const QWchar* const kWideKindNames[kKinds] = {
    u"eOVPMessageCleanLap",     u"eOVPMessageLeading",         u"eOVPMessageRecordLap", u"eOVPMessageIntimidation",
    u"eOVPMessageOvertake",     u"eOVPMessageCunningOvertake", u"eOVPMessageKnockout",  u"eOVPMessageDrafting",
};

// A value longer than this is cut; no number or name of the file comes near it.
constexpr int kValueUnits = 64;

// Applies one property element to the current kind's record.
void Apply(CQW_AbsXmlElement* e, SQW_OverprintMessageProperties (&records)[kKinds], int& current) {
    QWchar tag[kValueUnits] = {};
    QWchar value[kValueUnits] = {};
    e->GetTagName(tag, static_cast<int>(sizeof(tag)));
    e->GetAttribute(u"value", value, static_cast<int>(sizeof(value)));
    // The sizes passed above are in bytes, not units; ending both buffers here keeps a cut text
    // terminated for the comparisons below.
    tag[kValueUnits - 1] = value[kValueUnits - 1] = 0;
    // An empty value changes nothing, not even for szId, so the former kind then stays current.
    if (value[0] == 0) return;
    if (QWwcsicmp(tag, u"szId") == 0) {
        // An unknown name makes this -1, and the properties after it are skipped until a known
        // szId arrives.
        current = KindOf(value);
        return;
    }
    if (current < 0) return;
    SQW_OverprintMessageProperties& r = records[current];
    if (QWwcsicmp(tag, u"fDesiredTime") == 0) r.fDesiredTime = static_cast<float>(QWatof(value));
    else if (QWwcsicmp(tag, u"fMinimumTime") == 0) r.fMinimumTime = static_cast<float>(QWatof(value));
    else if (QWwcsicmp(tag, u"fLifeTime") == 0) r.fLifeTime = static_cast<float>(QWatof(value));
    else if (QWwcsicmp(tag, u"bAccumulation") == 0) {
        // Any other word leaves the flag as it was.
        if (QWwcsicmp(value, u"true") == 0) r.bAccumulation = true;
        else if (QWwcsicmp(value, u"false") == 0) r.bAccumulation = false;
    } else if (QWwcsicmp(tag, u"ePriority") == 0) {
        r.iPriority = QWatoi(value);
    }
}

}  // namespace

const char* KindName(int kind) { return kind >= 0 && kind < kKinds ? kKindNames[kind] : nullptr; }

int KindOf(const QWchar* name) {
    if (!name) return -1;
    for (int k = 0; k < kKinds; ++k)
        if (QWwcsicmp(name, kWideKindNames[k]) == 0) return k;
    return -1;
}

bool ReadProperties(const char* file, SQW_OverprintMessageProperties (&records)[kKinds]) {
    if (!file) return false;
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    // The character width is a setting shared by the whole parser. It is saved, switched to wide
    // for Apply's 16-bit texts and put back after the close, so no early return may be added in
    // between.
    const bool wide = CQW_AbsXmlMng::s_bUnicode;
    CQW_AbsXmlMng::s_bUnicode = true;
    CQW_AbsXmlDoc* doc = xml.OpenRead(file);
    bool read = false;
    if (doc) {
        if (xml.DoSerialize(doc, false) && doc->m_poRoot) {
            // Set before the walk, so a root without any message still counts as read.
            read = true;
            // The current kind carries over from one message element to the next.
            int current = -1;
            for (CQW_AbsXmlElement* message = doc->m_poRoot->GetFirstChild(); message;
                 message = message->m_poNextSibling) {
                if (!message->IsTag()) continue;
                for (CQW_AbsXmlElement* e = message->GetFirstChild(); e; e = e->m_poNextSibling)
                    if (e->IsTag()) Apply(e, records, current);
            }
        }
        xml.Close(doc);
    }
    CQW_AbsXmlMng::s_bUnicode = wide;
    return read;
}

}  // namespace OverprintMessages
