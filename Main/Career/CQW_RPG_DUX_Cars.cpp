/*
 * Fills car records from an XML document. Load calls the lambda with an element, a record and an
 * id; the lambda stores the id and ReadCar does the rest. ReadCar walks the children and tries
 * each tag against the key tables, which pair a tag with a member pointer, then against the cases
 * written out by name, where nested groups go to ReadGauge and ReadSkills. A tag that matches
 * nothing is reported and skipped, so the remaining children are still read. A plain number needs
 * just a new table row, with no change to the reading code.
 */
#include "Main/Career/CQW_RPG_DUX_Cars.h"

#include <string>

#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_DUX_Cars::kFile = "DATA\\Cars.xml";

namespace {

using X = CQW_RPG_XmlFile;

// The member pointer names a field without naming a car, so one constant table serves whichever
// car is passed in.
struct SFloatKey {
    const char* tag;
    float CQW_RPG_Car::*field;
};
struct SIntKey {
    const char* tag;
    int32_t CQW_RPG_Car::*field;
};
// The array length is part of the member's type, so texts of 200 and of 52 characters need
// separate tables. A field of another length, such as szBitmapName with 32, cannot join either
// one.
template <size_t N>
struct STextKey {
    const char* tag;
    char (CQW_RPG_Car::*field)[N];
};

const SFloatKey kFloats[] = {
    {"MaxNitro", &CQW_RPG_Car::fMaxNitro},   {"NitroRefillRate", &CQW_RPG_Car::fNitroRefillRate},
    {"Condition", &CQW_RPG_Car::fCondition}, {"ConditionDamage", &CQW_RPG_Car::fConditionDamage},
    {"MinDamage", &CQW_RPG_Car::fMinDamage}, {"MaxDamage", &CQW_RPG_Car::fMaxDamage},
};
const SIntKey kInts[] = {
    {"CarNameRow", &CQW_RPG_Car::iCarNameRow},
    {"BrandNameRow", &CQW_RPG_Car::iBrandNameRow},
    {"Weight", &CQW_RPG_Car::iWeight},
    {"Grip", &CQW_RPG_Car::iGrip},
    {"Power", &CQW_RPG_Car::iPower},
    {"NOfColors", &CQW_RPG_Car::iNOfColors},
    {"NOfPaintworks", &CQW_RPG_Car::iNOfPaintworks},
};
const STextKey<200> kLongTexts[] = {{"Model3d", &CQW_RPG_Car::sz3dModel}, {"SoundCfg", &CQW_RPG_Car::szSoundCfg}};
const STextKey<52> kKeys[] = {{"CarNameKey", &CQW_RPG_Car::szCarNameKey},
                              {"BrandNameKey", &CQW_RPG_Car::szBrandNameKey}};
const SFloatKey kRPM[] = {
    {"RPM_PosX", &CQW_RPG_Car::fRPMPosX},           {"RPM_PosY", &CQW_RPG_Car::fRPMPosY},
    {"RPM_PivotX", &CQW_RPG_Car::fRPMPivotX},       {"RPM_PivotY", &CQW_RPG_Car::fRPMPivotY},
    {"RPM_RestAngle", &CQW_RPG_Car::fRPMRestAngle}, {"RPM_RedlineAngle", &CQW_RPG_Car::fRPMRedlineAngle},
};
const SFloatKey kNitro[] = {
    {"Nitro_PosX", &CQW_RPG_Car::fNitroPosX},
    {"Nitro_PosY", &CQW_RPG_Car::fNitroPosY},
    {"Nitro_PivotX", &CQW_RPG_Car::fNitroPivotX},
    {"Nitro_PivotY", &CQW_RPG_Car::fNitroPivotY},
    {"Nitro_EmptyAngle", &CQW_RPG_Car::fNitroEmptyAngle},
    {"Nitro_FullAngle", &CQW_RPG_Car::fNitroFullAngle},
};
// The position in the list is the stored code, so the order must follow the enums of CQW_RPG_Car:
// "RWD" at position 2 is eTractionRWD.
const char* const kTractions[] = {"4WD", "FWD", "RWD"};
const char* const kCategories[] = {"Suv", "PickUp", "Racing_Suv", "Racing_PickUp"};

// Compares by content and gives null when no row matches, which lets the if chain in ReadCar fall
// through to the next table.
template <class Key, size_t N>
const Key* Find(const Key (&keys)[N], const std::string& tag) {
    for (const Key& k : keys) {
        if (tag == k.tag) return &k;
    }
    return nullptr;
}

// A text enumeration: its code, or the field kept with "Id not valid: ".
template <size_t N>
void ReadCode(CQW_AbsXmlElement* e, const char* const (&names)[N], int32_t& field) {
    const std::string text = X::Text(e);
    const int code = X::IndexOf(text, names, static_cast<int>(N));
    // A negative code must not reach the field; an unknown traction or category leaves the earlier
    // value, by default eTraction4WD or eCategorySuv.
    if (code < 0)
        X::IdNotValid(text);
    else
        field = code;
}

// The rpm gauge adds its picture name and its floor (an integer) to the float keys.
void ReadGauge(CQW_AbsXmlElement* parent, const SFloatKey* keys, size_t count, bool rpm, CQW_RPG_Car& car) {
    // The rpm flag keeps the two extra tags out of the nitro group: "RPM_Gauge" inside "Nitro" is
    // reported as not valid.
    for (CQW_AbsXmlElement* e = X::FirstChild(parent); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        bool known = false;
        for (size_t i = 0; i < count && !known; ++i) {
            if (tag == keys[i].tag) {
                car.*keys[i].field = X::Float(e);
                known = true;
            }
        }
        if (known) continue;
        if (rpm && tag == "RPM_Gauge") {
            X::CopyText(car.szRPMGauge, sizeof car.szRPMGauge, X::Text(e));
        } else if (rpm && tag == "RPM_Floor") {
            car.fRPMFloor = static_cast<float>(X::Int(e));
        } else {
            X::TagNotValid(tag);
        }
    }
}

void ReadSkills(CQW_AbsXmlElement* parent, CQW_RPG_Car& car) {
    for (CQW_AbsXmlElement* e = X::FirstChild(parent); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        // The tag's position in kStats is the index into aiStats, so reordering the names moves
        // the values.
        const int stat = X::IndexOf(tag, CQW_RPG_Names::kStats, CQW_RPG_Names::kNStats);
        if (stat < 0) {
            X::TagNotValid(tag);
            continue;
        }
        const int value = X::Int(e);
        // Capped at the top only: 12 is stored as 10, while a negative value is stored as read.
        car.aiStats[stat] = value > CQW_RPG_Car::kMaxSkill ? CQW_RPG_Car::kMaxSkill : value;
    }
}

void ReadCar(CQW_AbsXmlElement* element, CQW_RPG_Car& car) {
    // The name comes from an attribute, but the tag is the element's own name, and that is what
    // FindByTag looks for.
    X::CopyText(car.szName, sizeof car.szName, X::Attribute(element, "Name"));
    X::CopyText(car.szTag, sizeof car.szTag, X::Tag(element));
    for (CQW_AbsXmlElement* e = X::FirstChild(element); e; e = X::Next(e)) {
        const std::string tag = X::Tag(e);
        if (const SFloatKey* k = Find(kFloats, tag)) {
            car.*k->field = X::Float(e);
        } else if (const SIntKey* k = Find(kInts, tag)) {
            car.*k->field = X::Int(e);
        } else if (const STextKey<200>* k = Find(kLongTexts, tag)) {
            // The field is a real array here, so sizeof gives its full length, 200, and not the
            // size of a pointer.
            X::CopyText(car.*k->field, sizeof(car.*k->field), X::Text(e));
        } else if (const STextKey<52>* k = Find(kKeys, tag)) {
            X::CopyText(car.*k->field, sizeof(car.*k->field), X::Text(e));
        } else if (tag == "BitmapName") {
            X::CopyText(car.szBitmapName, sizeof car.szBitmapName, X::Text(e));
        } else if (tag == "Racing") {
            // Only the exact text "yes" sets the flag; "Yes" or "1" clears it.
            car.bRacing = X::Text(e) == "yes";
        } else if (tag == "Traction") {
            ReadCode(e, kTractions, car.iTraction);
        } else if (tag == "Category") {
            ReadCode(e, kCategories, car.iCategory);
        } else if (tag == "EnvironmentFactor") {
            car.fEnvironmentFactor = X::AttributeFloat(e, "Value");
        } else if (tag == "PearlColor") {
            // A car without this element keeps 255 in all three channels; once it is present, all
            // three are overwritten.
            car.iPearlRed = X::AttributeInt(e, "Red");
            car.iPearlGreen = X::AttributeInt(e, "Green");
            car.iPearlBlue = X::AttributeInt(e, "Blue");
        } else if (tag == "RPM") {
            // The table decays to a pointer in the call, so its row count has to travel with it.
            ReadGauge(e, kRPM, sizeof kRPM / sizeof kRPM[0], true, car);
        } else if (tag == "Nitro") {
            ReadGauge(e, kNitro, sizeof kNitro / sizeof kNitro[0], false, car);
        } else if (tag == "Skills") {
            ReadSkills(e, car);
        } else {
            X::TagNotValid(tag);
        }
    }
}

}  // namespace

bool CQW_RPG_DUX_Cars::LoadFromXML(const char* fileName) {
    return Load(fileName, [](CQW_AbsXmlElement* e, CQW_RPG_Car& car, int id) {
        car.iId = id;
        ReadCar(e, car);
    });
}
