// A car's looks changed without other meshes: the paintwork's textures on the chassis
// materials, the number plate, the store of the car's materials and colours, the ghost's
// transparency and the showing and hiding of the car's models.
#include <cstdio>

#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/NOX_CarShadow.h"
#include "GameLib/CarGraphics/SubstituteTexture.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/ObjectMaterials.h"

namespace {

constexpr int kNameSize = 96;

void SetHidden(NOX::CObject3d* node, bool hidden) {
    // Null is expected here, because PartsVisibleNodes keeps a place for each missing model.
    if (!node) return;
    if (hidden)
        node->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    else
        node->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
}

}  // namespace

// Collects the four materials in one walk over the model, then gives each one found its texture.
// The car name in every material and texture name must be set beforehand.
void CQW_GraphicsComponent::SetChassisTextures(int paintwork, int number) {
    if (!m_poModel || !m_poWorld) return;
    // The side material first, then the three that take the chassis texture.
    static const char* const kMaterials[4] = {"NOX_side@", "NOX_mat@", "NOX_glossy@", "NOX_glossy_satin@"};
    u64 ids[4];
    for (int i = 0; i < 4; ++i) {
        char name[kNameSize];
        std::snprintf(name, sizeof name, "%s%s", kMaterials[i], m_szCarName);
        ids[i] = NOX::Hash64(name);
    }
    NOX::CMaterial* found[4] = {};
    ForEachOwnMaterial(*m_poModel, [&](NOX::CMaterial& material) {
        for (int i = 0; i < 4; ++i)
            if (material.GetId().GetHash() == ids[i]) found[i] = &material;  // the last one counts
    });
    // Paintwork 0 is 'A', so paintwork 1 asks for "ChassisB_00@<car>" and "SideB_00@<car>".
    const char letter = static_cast<char>('A' + paintwork);
    char name[kNameSize];
    std::snprintf(name, sizeof name, "Chassis%c_00@%s", letter, m_szCarName);
    NOX::CWIITexture2d* chassis = m_poWorld->FindTextureByName(NOX::GString(name));
    std::snprintf(name, sizeof name, "Side%c_00@%s", letter, m_szCarName);
    NOX::CWIITexture2d* side = m_poWorld->FindTextureByName(NOX::GString(name));
    for (int i = 0; i < 4; ++i)
        if (found[i]) found[i]->SetTexture(i == 0 ? side : chassis, 0);
    // -1 means that only the paintwork changes and the number plate keeps its texture.
    if (number == -1) return;
    char car[kNameSize];
    std::snprintf(car, sizeof car, "%s", m_szCarName);
    m_poNumber = FindPart("Number", car, m_poModel);
    if (!m_poNumber) return;
    // The letter comes from the member, not from the paintwork argument, so a caller that passes a
    // number must have stored the new paintwork first, as SetPaintwork does.
    std::snprintf(name, sizeof name, "number%c_0%d", 'A' + m_ucPaintwork, number);
    SubstituteTexture(m_poNumber, name, nullptr, m_poWorld, m_szCarName);
}

void CQW_GraphicsComponent::SetPaintwork(int paintwork, int number) {
    // The current paintwork ends the call before the number is looked at, so a new number is
    // applied only along with a new paintwork.
    if (paintwork == m_ucPaintwork) return;
    m_ucPaintwork = static_cast<uint8_t>(paintwork);
    SetChassisTextures(m_ucPaintwork, number);
}

void CQW_GraphicsComponent::InitMatStore() {
    m_oMatStore.Reserve(NOX_ModelMaterialStore::kReservedEntries);
    for (uint8_t part : m_aucChassisParts)
        if (NOX::CModel3d* model = m_aoParts[part].Get3dModel()) m_oMatStore.Add(model);
    for (uint8_t part : m_aucLightParts)
        if (NOX::CModel3d* model = m_aoParts[part].Get3dModel()) m_oMatStore.Add(model);
    // Any of a wheel's three models may be missing, so each is tested by itself.
    for (int i = 0; i < kWheels; ++i)
        for (NOX::CModel3d* model : {m_apWheel[i], m_apWheelBlur[i], m_apRimBlur[i]})
            if (model) m_oMatStore.Add(model);
    if (m_poNumber) m_oMatStore.Add(m_poNumber);
}

void CQW_GraphicsComponent::UpdateGhostValues(unsigned int alpha) {
    m_iAlpha = static_cast<int32_t>(alpha);
    // The fade takes alpha from 0 to 255 and hands it on as a share of 1. Nothing happens to the
    // models until BuildGhostList has filled the list.
    for (int i = 0; i < m_iNumGhostModels; ++i) SetGhostArray(m_apGhostModels[i], alpha / 255.0f);
    m_iAppliedAlpha = m_iAlpha;
}

void CQW_GraphicsComponent::SetGhostArray(NOX::CObject3d* model, float factor) {
    if (!model || !model->GetMeshArray()) return;
    // The fraction is cut off: 0.5 gives 127, and 0.05 gives 12, which falls under the hiding
    // limit below.
    const unsigned int a = static_cast<unsigned int>(factor * 255.0f);
    if (a <= 15) {
        // Hides the whole car, not just this model. The calls for the remaining models of the list
        // repeat it without harm, as only the first hiding records the earlier state.
        SetPartsVisible(false, 0, false);
        return;
    }
    SetPartsVisible(true, 0, false);
    ForEachOwnMaterial(*model, [a](NOX::CMaterial& material) {
        // Only the alpha of the ambient colour is changed; red, green and blue are read back and
        // kept.
        NOX::GColor colour = material.GetAmbient(0);
        colour.a = static_cast<unsigned char>(a > 255 ? 255 : a);
        material.SetAmbient(colour, 0);
    });
}

// The order and the count must not depend on which models exist, because SetPartsVisible stores
// one earlier state per index. Missing models therefore take a null entry, and the caller's array
// needs kPartsVisibleNodes places.
int CQW_GraphicsComponent::PartsVisibleNodes(NOX::CObject3d** nodes) const {
    int n = 0;
    for (const CQW_DamageableObj& part : m_aoParts) nodes[n++] = part.Get3dModel();
    for (NOX::CObject3d* node : {m_poPilot, m_poNumber, m_poWindowTop}) nodes[n++] = node;
    for (int i = 0; i < kWheels; ++i)
        for (NOX::CObject3d* node : {m_apWheel[i], m_apWheelBlur[i], m_apRimBlur[i]}) nodes[n++] = node;
    nodes[n++] = m_poShadow ? m_poShadow->GetCurrentModel() : nullptr;
    return n;
}

void CQW_GraphicsComponent::SetPartsVisible(bool visible, unsigned int, bool flag) {
    m_bPartsVisibilityFlag = flag;
    NOX::CObject3d* nodes[kPartsVisibleNodes];
    const int n = PartsVisibleNodes(nodes);
    if (!visible) {
        // A split screen hides a car in one viewport and shows it in the other after the
        // level of detail chose its models: what that choice (and the lights' and the
        // damage's) hid must stay hidden. The first hiding keeps it.
        if (!m_bPartsKept)
            for (int i = 0; i < n; ++i)
                m_abPartHiddenBefore[i] = nodes[i] && (nodes[i]->GetFlags() & NOX::eObject3dHidden) != 0;
        // Set after the states are recorded; a second hiding would otherwise record every model as
        // hidden, and the next showing would bring none back.
        m_bPartsKept = true;
        for (int i = 0; i < n; ++i) SetHidden(nodes[i], true);
        return;
    }
    // The showing after a hiding restores the recorded states once and drops them. A model that
    // was already hidden stays hidden.
    if (m_bPartsKept) {
        m_bPartsKept = false;
        for (int i = 0; i < n; ++i) SetHidden(nodes[i], m_abPartHiddenBefore[i]);
        return;
    }
    // With nothing recorded, a true flag leaves the models as they are, while a false one shows
    // them all.
    if (flag) return;
    for (int i = 0; i < n; ++i) SetHidden(nodes[i], false);
}
