// A scene node's identity: its name id and a number unique within one run of the
// program. Every id made at run time, and every id read from an archive, takes the next
// number of one counter, so the first number handed out is 1.
#pragma once
#include "Core/CObjectId.h"
#include "Core/CSerializationRegistry.h"

namespace NOX {

class CObject3dId : public CObjectId {
public:
    // The next unique number.
    CObject3dId();
    // A prototype for the serialization registry: draws no number (it keeps 0).
    explicit CObject3dId(SSerializationPrototype);
    // A new id: the other's name and hash, and the next unique number.
    CObject3dId(const CObject3dId& other);
    // The name and hash only; the unique number stays.
    CObject3dId& operator=(const CObject3dId& other);

    u32 GetUniqueId() const { return m_uiUniqueId; }

    // The name id's walk, then the unique number, which an image stores as 0 and a
    // loaded id draws afresh.
    unsigned int Serialize(GArchive& archive);

    // Adds 1 to the counter and returns it.
    static u32 GenerateUniqueId();
    // The last number handed out (0 before the first).
    static u32 GetLastUniqueId();

private:
    u32 m_uiUniqueId;
};

}  // namespace NOX
