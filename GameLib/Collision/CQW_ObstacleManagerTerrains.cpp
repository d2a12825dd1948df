// The terrain table of "Data\Terrains.xml" and the terrain of each material of the
// track's collision map.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CollisionLib/CQW_CollisionManager.h"
#include "Core/NoxNew.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

const char* const CQW_ObstacleManager::kTerrainsFile = "Data\\Terrains.xml";

namespace {

// The map materials that are road: they do not count as soft ground for the drag.
const char* const kRoadNames[] = {"TARMAC", "TARMAC1", "TARMAC2", "CORDOLO", "TUNNEL", "WET"};

std::string Utf8Of(const QWchar* text) { return CQW_XmlTextConv::CallerToUtf8(text, CQW_AbsXmlMng::s_bUnicode); }

std::string TagOf(CQW_AbsXmlElement* element) { return Utf8Of(element->GetTagName(nullptr, 0)); }

bool IsRoadName(const char* name) {
    for (const char* road : kRoadNames) {
        if (strcasecmp(name, road) == 0) return true;
    }
    return false;
}

// The values a file gives above the defaults, and their order.
void ReadMaterial(CQW_AbsXmlElement* material, bool wet, STerrain& t) {
    // Each flag marks a key already taken, so the first occurrence counts and a repeat is ignored.
    // twoWheels is read again at the end to tell whether the file gave that value.
    bool name = false, friction = false, twoWheels = false, intensity = false, length = false, grip = false;
    // Only the grip key for the current weather is read; the other is passed over like an unknown
    // tag.
    const char* gripKey = wet ? "fGripMultiplierWet" : "fGripMultiplierDry";
    for (CQW_AbsXmlElement* key = material->GetFirstChild(); key; key = key->m_poNextSibling) {
        if (!key->IsTag()) continue;
        const std::string tag = TagOf(key);
        if (tag == "szTerrainName" && !name) {
            name = true;
            CQW_AbsXmlElement* text = key->GetFirstChild();
            const std::string value = text && text->IsText() ? Utf8Of(text->GetText(nullptr, 0)) : std::string();
            // A longer name is cut to what the record holds, always terminated.
            std::snprintf(t.szTerrainName, sizeof t.szTerrainName, "%s", value.c_str());
        } else if (tag == "fFriction" && !friction) {
            friction = true;
            t.fFriction = key->GetFloat(0.0f, nullptr);
        } else if (tag == "f2WheelsFriction" && !twoWheels) {
            twoWheels = true;
            t.f2WheelsFriction = key->GetFloat(0.0f, nullptr);
        } else if (tag == "fBumpIntensity" && !intensity) {
            intensity = true;
            t.fBumpIntensity = key->GetFloat(0.0f, nullptr);
        } else if (tag == "fBumpLength" && !length) {
            length = true;
            t.fBumpLength = key->GetFloat(0.0f, nullptr);
        } else if (tag == gripKey && !grip) {
            grip = true;
            t.fGripMultiplier = key->GetFloat(0.0f, nullptr);
        }
    }
    // The clamps, in the record's order; a value that is not a number fails every
    // comparison and is kept as it came.
    if (t.fGripMultiplier < 0.001f) t.fGripMultiplier = 0.0f;
    if (t.fFriction < 0.001f) t.fFriction = 0.0f;
    if (t.f2WheelsFriction < 0.001f) t.f2WheelsFriction = 0.0f;
    if (t.fDragSpeedLow < 0.001f) t.fDragSpeedLow = 0.0f;
    // The upper speed stays at least 0.1 above the lower: 0 and 0 become 0 and 0.1. Neither has a
    // key in the loop above, so both arrive as the caller set them.
    if (t.fDragSpeedHigh < t.fDragSpeedLow + 0.1f) t.fDragSpeedHigh = t.fDragSpeedLow + 0.1f;
    if (t.fBumpIntensity < 0.001f) t.fBumpIntensity = 0.0f;
    // The floor is not zero because SetBumpness divides by this length.
    if (t.fBumpLength < 0.001f) t.fBumpLength = 0.001f;
    // Runs after the clamps, so a missing two-wheel value takes over the friction already clamped.
    if (!twoWheels) t.f2WheelsFriction = t.fFriction;
    // Scaled last, and also when the file gave no grip: a value of 0.8 becomes 1.2. The fallback
    // record made in InitTerrains does not pass through here and keeps its default unscaled.
    t.fGripMultiplier *= 1.5f;
}

}  // namespace

// The map table holds pointers into m_pTerrains, so the tables go together, and the counts return
// to zero so that no loop runs over a freed one.
void CQW_ObstacleManager::FreeTerrains() {
    NOX::NOX_SAFE_DELETE_A(m_ppMapTerrains);
    NOX::NOX_SAFE_DELETE_A(m_pTerrains);
    NOX::NOX_SAFE_DELETE_A(m_piRoadTerrains);
    m_iNumTerrains = 0;
    m_iNumMapMaterials = 0;
    m_iNumRoadTerrains = 0;
}

// Counts the materials, allocates the table once, then fills it. The result is simply whether
// m_pTerrains is set, so the caller must free the old table first: with no Material in the file, a
// leftover pointer would pass for success.
bool CQW_ObstacleManager::ReadTerrainFile() {
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = xml.OpenRead(kTerrainsFile);
    if (!doc) return false;
    if (!xml.DoSerialize(doc, false) || !doc->m_poRoot) {
        xml.Close(doc);
        return false;
    }
    int count = 0;
    for (CQW_AbsXmlElement* e = doc->m_poRoot->GetFirstChild(); e; e = e->m_poNextSibling) {
        if (e->IsTag() && TagOf(e) == "Material") ++count;
    }
    if (count > 0) {
        m_pTerrains = NOX::NoxNewA<STerrain>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 4);
    }
    if (m_pTerrains) {
        m_iNumTerrains = count;
        int n = 0;
        for (CQW_AbsXmlElement* e = doc->m_poRoot->GetFirstChild(); e; e = e->m_poNextSibling) {
            // This has to be the same test as in the counting pass: if the two differed, n could
            // run past the end of the table or leave records unfilled.
            if (!e->IsTag() || TagOf(e) != "Material") continue;
            // Defaults go in first, so a key absent from the file still leaves a set value.
            m_pTerrains[n].SetDefaults(n);
            ReadMaterial(e, m_bWet, m_pTerrains[n]);
            ++n;
        }
    }
    xml.Close(doc);
    return m_pTerrains != nullptr;
}

// Rebuilds everything in order of dependence: the records, the puddles, the map's pointers into
// the records, the road list, and last the cars and wheels, which are handed pointers to the new
// tables.
void CQW_ObstacleManager::InitTerrains(bool forceDry) {
    FreeTerrains();
    if (!ReadTerrainFile()) {
        // Every map material and every wheel points at the first record: without a file
        // (or a "Material" in it) that record holds the defaults.
        m_pTerrains = NOX::NoxNewA<STerrain>(1, __FILE__, __LINE__, __func__, 4);
        if (m_pTerrains) {
            m_pTerrains[0].SetDefaults(0);
            m_iNumTerrains = 1;
        }
    }

    // Puddles behave as tarmac unless the race is wet and not forced dry.
    if (!m_bWet || forceDry) {
        const STerrain* tarmac = nullptr;
        for (int i = 0; i < m_iNumTerrains && !tarmac; ++i) {
            if (std::strcmp(m_pTerrains[i].szTerrainName, "TARMAC") == 0) tarmac = &m_pTerrains[i];
        }
        for (int i = 0; tarmac && i < m_iNumTerrains; ++i) {
            if (std::strcmp(m_pTerrains[i].szTerrainName, "WET") == 0) m_pTerrains[i] = *tarmac;
        }
    }

    // Road records are gathered on the stack first, since the number of matches fixes the size of
    // the member array.
    int32_t road[kMaxRoadTerrains];
    int roads = 0;
    const int materials = m_pCollisionManager ? m_pCollisionManager->GetNumOfTerrainType(m_uiTrackId) : 0;
    if (materials > 0 && m_iNumTerrains > 0) {
        m_ppMapTerrains =
            NOX::NoxNewA<STerrain*>(static_cast<unsigned long>(materials), __FILE__, __LINE__, __func__, 4);
    }
    if (m_ppMapTerrains) {
        m_iNumMapMaterials = materials;
        for (int i = 0; i < materials; ++i) {
            // A material whose name matches no record keeps the first one, so no entry stays
            // unset.
            m_ppMapTerrains[i] = &m_pTerrains[0];
            char name[64] = {};
            m_pCollisionManager->GetTerrainTypeName(m_uiTrackId, i, name, sizeof name);
            for (int k = 0; k < m_iNumTerrains; ++k) {
                if (strcasecmp(m_pTerrains[k].szTerrainName, name) != 0) continue;
                m_ppMapTerrains[i] = &m_pTerrains[k];
                // What is stored is the record's index k, not the material's index i. The first
                // record with a matching name wins, and matches beyond kMaxRoadTerrains still get
                // their terrain but are left out of the road list.
                if (roads < kMaxRoadTerrains && IsRoadName(name)) road[roads++] = k;
                break;
            }
        }
    }
    if (roads > 0) {
        m_piRoadTerrains = NOX::NoxNewA<int32_t>(static_cast<unsigned long>(roads), __FILE__, __LINE__, __func__, 4);
        if (m_piRoadTerrains) {
            std::memcpy(m_piRoadTerrains, road, sizeof(int32_t) * static_cast<size_t>(roads));
            m_iNumRoadTerrains = roads;
        }
    }

    for (int v = 0; v < m_iNumTotalVehicles; ++v) {
        CQW_PhysicsComponent* car = GetPhysics(v);
        if (!car) continue;
        if (m_iNumRoadTerrains > 0) car->SetRoadTerrains(m_iNumRoadTerrains, m_piRoadTerrains);
        car->SetTerrains(m_ppMapTerrains, m_iNumMapMaterials);
        for (int w = 0; w < CVehicle::kNumWheels; ++w) {
            CWheel& wheel = car->GetWheel(w);
            // Wheels start on the first record. CalcWheelCollisionNew replaces it at a hit.
            wheel.SetTerrain(m_pTerrains);
            wheel.SetDefaultTerrain(m_pTerrains);
        }
    }
}

// Gives null only when there is no terrain table at all, which is why AddContact tests the result.
const STerrain* CQW_ObstacleManager::TerrainOfMaterial(int material) const {
    if (!m_ppMapTerrains || m_iNumMapMaterials <= 0) return m_pTerrains;
    // An index the map or a restored record names outside the table takes the first
    // record.
    if (material < 0 || material >= m_iNumMapMaterials) return m_pTerrains;
    return m_ppMapTerrains[material];
}
