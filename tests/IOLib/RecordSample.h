// A record type with one field of every kind, a nested record array and two pointer
// records, with its descriptor and a filled sample. Used by the record tests and the
// record fuzz target (whose seeds are this sample written in the four formats).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "IOLib/CRWStruct.h"

namespace RecordSample {

struct SInner {
    int32_t id;
    float weight;
    char tag[8];
};

struct SSample {
    int32_t hex;
    int32_t counts[3];
    float mass;
    bool enabled;
    char grade;
    int16_t small;
    int8_t tiny;
    char name[24];
    float position[3];
    float colour[4];
    SInner inner[2];
    SInner* spare;
    SInner* none;
    int32_t guard;  // not described: no file touches it
};

inline const CRWStruct::SField kInnerFields[] = {
    {"id", CRWStruct::eKind_Int, offsetof(SInner, id), nullptr, 1},
    {"weight", CRWStruct::eKind_Float, offsetof(SInner, weight), nullptr, 1},
    {"tag", CRWStruct::eKind_String, offsetof(SInner, tag), nullptr, 8},
};
inline const CRWStruct::SStruct kInner = {sizeof(SInner), 3, kInnerFields};

inline const CRWStruct::SField kSampleFields[] = {
    {"hex", CRWStruct::eKind_Hex, offsetof(SSample, hex), nullptr, 1},
    {"counts", CRWStruct::eKind_Int, offsetof(SSample, counts), nullptr, 3},
    {"fMass", CRWStruct::eKind_Float, offsetof(SSample, mass), nullptr, 1},
    {"bEnabled", CRWStruct::eKind_Bool, offsetof(SSample, enabled), nullptr, 1},
    {"grade", CRWStruct::eKind_Char, offsetof(SSample, grade), nullptr, 1},
    {"small", CRWStruct::eKind_Short, offsetof(SSample, small), nullptr, 1},
    {"tiny", CRWStruct::eKind_Byte, offsetof(SSample, tiny), nullptr, 1},
    {"name", CRWStruct::eKind_String, offsetof(SSample, name), nullptr, 1},
    {"position", CRWStruct::eKind_Vector3, offsetof(SSample, position), nullptr, 1},
    {"colour", CRWStruct::eKind_Vector4, offsetof(SSample, colour), nullptr, 1},
    {"inner", CRWStruct::eKind_Record, offsetof(SSample, inner), &kInner, 2},
    {"spare", CRWStruct::eKind_Pointer, offsetof(SSample, spare), &kInner, 1},
    {"none", CRWStruct::eKind_Pointer, offsetof(SSample, none), &kInner, 1},
};
inline const CRWStruct::SStruct kSample = {sizeof(SSample), 13, kSampleFields};

// Fills a sample; spare points at the caller's spare record, none is null. Values are
// chosen to need care: a hex word with the top bit set, a float that six decimals do
// not carry, a name with a blank inside.
inline void Fill(SSample& s, SInner& spare) {
    std::memset(&s, 0, sizeof s);
    s.hex = static_cast<int32_t>(0xDEADBEEFu);
    s.counts[0] = -5;
    s.counts[1] = 0;
    s.counts[2] = 2147483647;
    s.mass = 1500.5f;
    s.enabled = true;
    s.grade = 'B';
    s.small = -1234;
    s.tiny = -7;
    std::strcpy(s.name, "Red Baron");
    s.position[0] = 0.1f;
    s.position[1] = -1e-7f;
    s.position[2] = 123456.79f;
    s.colour[0] = 1.0f;
    s.colour[1] = 0.5f;
    s.colour[2] = 0.25f;
    s.colour[3] = 0.0f;
    s.inner[0] = {1, 2.5f, "in0"};
    s.inner[1] = {2, -0.25f, "in1"};
    std::memset(&spare, 0, sizeof spare);
    spare = {7, 9.75f, "sp"};
    s.spare = &spare;
    s.none = nullptr;
    s.guard = 0x600DF00D;
}

}  // namespace RecordSample
