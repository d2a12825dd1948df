/*
 * Fills the track table from an XML document and turns lap record texts into seconds. LoadFromXML
 * hands the table's Load a callback that sets the track's id and passes its element to ReadTrack,
 * which goes through the child elements and picks the field to fill by tag. Record texts go on to
 * RecordToFloat, which cuts them at the colons and has FieldIn check each number. Unknown tags and
 * length names are reported, and reading goes on with the next element.
 */
#include "Main/Career/CQW_RPG_DUX_Tracks.h"

#include <cstdlib>
#include <string>

#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_DUX_Tracks::kFile = "DATA\\Tracks.xml";

namespace {

using X = CQW_RPG_XmlFile;

// The position in this list is the value stored in iLength, so reordering the names changes what
// loaded tracks mean. The count passed to IndexOf must follow the list.
const char* const kLengths[] = {"Short", "Medium", "Long"};

// A field's decimal value, when it lies in [0, max].
bool FieldIn(const std::string& field, long max, long& value) {
    // Text without leading digits reads as 0 and passes. A number above max is refused, not cut to
    // max, and the caller then leaves that field out of its sum.
    value = std::strtol(field.c_str(), nullptr, 10);
    return value >= 0 && value <= max;
}

void ReadTrack(CQW_AbsXmlElement* element, CQW_RPG_Track& track) {
    X::CopyText(track.szTag, sizeof track.szTag, X::Tag(element));
    for (CQW_AbsXmlElement* e = X::FirstChild(element); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        if (tag == "Model") {
            X::CopyText(track.szModel, sizeof track.szModel, X::Text(e));
        } else if (tag == "ModelWet") {
            X::CopyText(track.szModelWet, sizeof track.szModelWet, X::Text(e));
        } else if (tag == "NameKey") {
            X::CopyText(track.szNameKey, sizeof track.szNameKey, X::Text(e));
        } else if (tag == "NameRow") {
            track.iNameRow = X::Int(e);
        } else if (tag == "BitmapName") {
            X::CopyText(track.szBitmapName, sizeof track.szBitmapName, X::Text(e));
        } else if (tag == "TrackRecord") {
            track.fTrackRecord = RecordToFloat(X::Text(e).c_str());
        } else if (tag == "GuardRailTrack") {
            track.bGuardRail = X::Text(e) == "yes";
        } else if (tag == "NoBrakeDistance") {
            track.fNoBrakeDistance = X::Float(e);
        } else if (tag == "Lenght") {
            const std::string text = X::Text(e);
            const int length = X::IndexOf(text, kLengths, 3);
            // An unknown name leaves iLength as it was.
            if (length < 0)
                X::IdNotValid(text);
            else
                track.iLength = length;
        } else {
            X::TagNotValid(tag);
        }
    }
}

}  // namespace

float RecordToFloat(const char* text) {
    if (!text) return 0.0f;
    const std::string s(text);
    const size_t last = s.rfind(':');
    float seconds = 0.0f;
    long v = 0;
    // The fields before the last ':' (or the whole text when there is none).
    const std::string head = last == std::string::npos ? s : s.substr(0, last);
    const size_t firstEnd = head.find(':');
    if (FieldIn(head.substr(0, firstEnd), 59, v)) seconds += 60.0f * static_cast<float>(v);
    if (firstEnd != std::string::npos) {
        const size_t secondEnd = head.find(':', firstEnd + 1);
        // Without a further colon secondEnd is npos and the count becomes a huge unsigned number,
        // which substr limits to the rest of head.
        if (FieldIn(head.substr(firstEnd + 1, secondEnd - (firstEnd + 1)), 59, v)) seconds += static_cast<float>(v);
    }
    // The last field counts whole hundredths, so "5" adds 0.05 and not 0.5.
    if (last != std::string::npos && FieldIn(s.substr(last + 1), 99, v)) seconds += static_cast<float>(v) / 100.0f;
    return seconds;
}

bool CQW_RPG_DUX_Tracks::LoadFromXML(const char* fileName) {
    return Load(fileName, [](CQW_AbsXmlElement* e, CQW_RPG_Track& track, int id) {
        track.iId = id;
        ReadTrack(e, track);
    });
}
