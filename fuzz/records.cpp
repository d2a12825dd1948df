// Record files of any bytes, read with a descriptor of every field kind and with a
// self-referencing list descriptor: reads end (true or false) without touching memory
// outside the records, strings stay terminated inside their fields, booleans stay 0 or 1,
// and every pointer block is given back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CRWStruct.h"
#include "tests/IOLib/RecordSample.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

struct SNode {
    int32_t value;
    char label[6];
    SNode* next;
};
extern const CRWStruct::SStruct kNode;
const CRWStruct::SField kNodeFields[] = {
    {"value", CRWStruct::eKind_Int, offsetof(SNode, value), nullptr, 1},
    {"label", CRWStruct::eKind_String, offsetof(SNode, label), nullptr, 1},
    {"next", CRWStruct::eKind_Pointer, offsetof(SNode, next), &kNode, 1},
};
const CRWStruct::SStruct kNode = {sizeof(SNode), 3, kNodeFields};

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckInner(const RecordSample::SInner& inner) { Require(std::memchr(inner.tag, 0, sizeof inner.tag) != nullptr); }

void CheckSample(const RecordSample::SSample& s) {
    const int nameRoom = static_cast<int>(offsetof(RecordSample::SSample, position) - offsetof(RecordSample::SSample, name));
    Require(std::memchr(s.name, 0, static_cast<size_t>(nameRoom)) != nullptr);
    unsigned char enabled;
    std::memcpy(&enabled, &s.enabled, 1);
    Require(enabled <= 1);
    for (const RecordSample::SInner& inner : s.inner) CheckInner(inner);
    if (s.spare) CheckInner(*s.spare);
    if (s.none) CheckInner(*s.none);
}

void ReadSamples(CRWStruct& rw) {
    const int h = rw.OpenRead("rec.dat", false);
    Require(h >= 0);
    for (int i = 0; i < 4; ++i) {
        RecordSample::SSample s;
        std::memset(&s, 0, sizeof s);
        const bool read = rw.Read(h, &s, &RecordSample::kSample, i == 0);
        CheckSample(s);
        CRWStruct::ReleaseRecord(&s, &RecordSample::kSample);
        Require(!s.spare && !s.none);
        if (!read) break;
    }
    rw.ReadInt(h);
    rw.SearchStr(h, "EndStruct");
    rw.Close(h);
}

void ReadList(CRWStruct& rw) {
    const int h = rw.OpenRead("rec.dat", false);
    Require(h >= 0);
    SNode head;
    std::memset(&head, 0, sizeof head);
    rw.Read(h, &head, &kNode);
    int length = 0;
    // The label has count 1: its room reaches to the next field.
    const size_t room = offsetof(SNode, next) - offsetof(SNode, label);
    for (const SNode* n = &head; n; n = n->next, ++length) Require(std::memchr(n->label, 0, room) != nullptr);
    Require(length <= CRWStruct::kMaxDepth + 1);
    CRWStruct::ReleaseRecord(&head, &kNode);
    rw.Close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("rec.dat", data, size);
    {
        CRWStruct rw;
        ReadSamples(rw);
        ReadList(rw);
    }
    return 0;
}
