// The distinct materials of a set of models, each with the diffuse colour and ambient
// alpha it had when it was added, so that the car graphics can tint a car's materials
// and later put them back. The list holds one reference per material; the four colour
// arrays run in step with it.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/World/CWorld.h"

namespace NOX {
class CModel3d;
}

class NOX_ModelMaterialStore : public NOX::CWorldMaterialList {
public:
    // Entries the owner reserves before filling the store.
    static constexpr unsigned long kReservedEntries = 100;

    NOX_ModelMaterialStore() {}

    // Room for count entries in the list and the four arrays.
    void Reserve(unsigned long count);
    // Adds the materials of the model's meshes it does not hold yet (by pointer), each
    // with its pass-0 diffuse red, green and blue and its pass-0 ambient alpha (255 where
    // that alpha is 0). The store index of the last mesh's material; -1 for a model
    // without a mesh array (or without meshes, or whose last mesh has no material, or
    // when no room is left for a new material, which is then not added).
    int Add(const NOX::CModel3d* model);

    // Per entry, in the list's order.
    const NOX::CGrowableArray<u8>& GetAlpha() const { return m_aAlpha; }
    const NOX::CGrowableArray<u8>& GetRed() const { return m_aRed; }
    const NOX::CGrowableArray<u8>& GetGreen() const { return m_aGreen; }
    const NOX::CGrowableArray<u8>& GetBlue() const { return m_aBlue; }

private:
    bool HasRoomFor(unsigned long count) const;

    NOX::CGrowableArray<u8> m_aAlpha;
    NOX::CGrowableArray<u8> m_aRed;
    NOX::CGrowableArray<u8> m_aGreen;
    NOX::CGrowableArray<u8> m_aBlue;
};
