/*
 * Creates a plain node for the scene-node registry and serializes it as the base node's record,
 * adding no fields.
 */
#include "Engine/Scene/CNullObject.h"

#include "Core/GArchive.h"
#include "Core/NoxNew.h"

namespace NOX {

CObject3d* CNullObject::Create() { return NOX_NEW CNullObject; }

unsigned int CNullObject::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
