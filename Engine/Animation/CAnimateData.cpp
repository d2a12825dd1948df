#include "Engine/Animation/CAnimateData.h"

#include "Core/CLog.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"

namespace NOX {

CAnimateData::CAnimateData() : m_uiReserved(0) {}

CAnimateData::~CAnimateData() {}

CAnimateData* CAnimateData::Create() { return NOX_NEW CAnimateData; }

unsigned int CAnimateData::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) total += archive >> m_uiReserved;
    return SERIALIZE_END(archive, total, start, this);
}

int CAnimateData::InitFromMesh(CMesh*, u32, u32, u32) {
    CLog::OnConsole("CAnimateData: software skinning data cannot be built yet\n");
    return 0;
}

int CAnimateData::Copy(CAnimateData& target) const {
    target.m_uiReserved = m_uiReserved;
    return 1;
}

}  // namespace NOX
