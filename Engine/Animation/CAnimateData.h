// The software-skinning data of one mesh: its vertices grouped by bone influence and
// the records the skinning pass streams them with. Here only the object a mesh refers
// to, copies and hands over; the groups themselves come with the skinned model.
#pragma once
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

class CMesh;

class CAnimateData : public Object {
public:
    static constexpr u32 kClassId = 0x36AFB2AEu;

    CAnimateData();
    ~CAnimateData() override;

    // An empty skin data set (reference count 1), or null without memory.
    static CAnimateData* Create();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Builds the groups of mesh's vertices for buffers of the class vertexBufferClassId,
    // chunks of at most chunkBudget bytes and transfers of blockSize bytes. 1 on success;
    // 0 while the skinning build is not part of the engine.
    int InitFromMesh(CMesh* mesh, u32 vertexBufferClassId, u32 chunkBudget, u32 blockSize);
    // Makes target equal to this set. 1.
    int Copy(CAnimateData& target) const;

    CAnimateData(const CAnimateData&) = delete;
    CAnimateData& operator=(const CAnimateData&) = delete;

private:
    u32 m_uiReserved;
};

}  // namespace NOX
