// The race world's glows: the glow files imported through its glow manager, and the
// glow groups found again by name, which the car graphics switch on and off.
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowManager.h"

namespace NOX {

int CGameWorld::ImportGlows(const char* path, CObject3d* parent, GString& outName) {
    if (m_poGlowManager) m_poGlowManager->Read(path, parent, this, outName);
    return 1;  // a car or a track without glows is normal
}

GString CGameWorld::FindNextAvailableGlowName(const GString& base, GString& outSuffix) const {
    const auto used = [this](const GString& name) {
        return m_oGlowObjects.Find(HasName(Hash64(name.c_str()))) != nullptr;
    };
    if (!used(base)) return base;
    // Of as many suffixes as there are groups and one more, one is free, unless the suffix
    // leaves the name's id as it was (ids hash a name's first 126 characters only).
    for (unsigned int n = 0; n <= m_oGlowObjects.GetSize(); ++n) {
        GString suffix;
        suffix.Format("_%u", n);
        const GString candidate = base + suffix;
        if (!used(candidate)) {
            outSuffix = suffix;
            return candidate;
        }
    }
    return GString();
}

CObject3d* CGameWorld::FindGlowObject(CObject3d* root, const HasName& name) const {
    if (!root) return m_oGlowObjects.Find(name);
    return FindInHierDepthFirst(root, name);
}

}  // namespace NOX
