// The glow groups of a race world: the halos of the track's lamps and of the cars'
// lights. The race world makes one empty manager when it initialises; the race reads the
// track's glow file into it, and every car's set-up its own through the world's
// ImportGlows, with the car's root model as parent (a second car of one model gets its
// groups' names with a suffix). Each ".glw" file (docs/formats/glw.md) becomes groups
// created through the scene-object registry, held by the world's glow list and named
// uniquely in the world. Once per drawn viewport the glow pass has every shown group
// rebuild its quads for the camera (UpdateAndDraw), then draws the world's glow list.
//
// The groups are listed here without a reference: the world's glow list holds them and
// releases them before the world deletes the manager.
#pragma once
#include <cstdint>

#include "Core/CGrowableArray.h"
#include "Core/GMatrix.h"

class CQW_GlowGroup;
class CQW_IniFile;

namespace NOX {
class CCamera;
class CGameWorld;
class CObject3d;
class CWorld;
class GString;
}  // namespace NOX

class CQW_GlowManager {
public:
    static constexpr int kPathSize = 260;
    // The most group sections one file is read for: a larger "GroupNumber" reads these.
    static constexpr int kMaxGroupsInFile = 1024;

    CQW_GlowManager();
    CQW_GlowManager(const CQW_GlowManager&) = delete;
    CQW_GlowManager& operator=(const CQW_GlowManager&) = delete;

    // Reads the glow file of file (cut at its first '#', its extension made ".glw") into
    // new groups of world (the race world). A group's name gets "@" and the file's base
    // name unless it holds an '@'; a name that is already used gets "_0", "_1" ... and
    // outSuffix that suffix. With a parent (a car's root), every group follows it; without,
    // a group may hang under a static model of the world ("GroupParent"). 0 when the file
    // cannot be read or has no "Version" or "GroupNumber" (nothing created), else 1; a
    // group without a name, or whose name does not fit 259 characters, is skipped.
    int Read(const char* file, NOX::CObject3d* parent, NOX::CWorld* world, NOX::GString& outSuffix);
    // Creates a group (class id 0xBABEEF09) in the world's glow list and named uniquely
    // after name; null when the object cannot be created, no suffix makes the name unique
    // (CGameWorld::FindNextAvailableGlowName), or the world is not a race world.
    CQW_GlowGroup* CreateNewGlow(const char* name, NOX::GString& outSuffix);
    // The groups stay in creation order.
    void SortGlowGroupsByTextureName() {}
    // Updates every shown, enabled group for the camera, on the running race's clock (0
    // without a race): static groups through their animation, the others as parented. 1.
    int UpdateAndDraw(NOX::CCamera* camera, NOX::GMatrix& view);

    float GetVersion() const { return m_fVersion; }
    const char* GetLibraryPath() const { return m_szLibraryPath; }
    int GetNumGroupsInFile() const { return m_iNumGroupsInFile; }
    NOX::CGameWorld* GetWorld() const { return m_poWorld; }
    int GetNumStaticGlows() const { return m_iNumStaticGlows; }
    NOX::CCamera* GetCamera() const { return m_poCamera; }
    // The render device's world transform, which the glow pass copies here before each
    // update.
    NOX::GMatrix& GetView() { return m_mView; }
    unsigned int GetNumGroups() const { return m_iNumGroups; }
    CQW_GlowGroup* GetGroup(unsigned int i) const { return i < m_aGroups.size() ? m_aGroups[i] : nullptr; }

private:
    // The group of section: every key but the name's, and its glows or its curve.
    void ReadGroup(CQW_IniFile& ini, const char* section, CQW_GlowGroup& group, NOX::CObject3d* parent);
    void ReadAnimation(CQW_IniFile& ini, const char* section, CQW_GlowGroup& group);
    void ReadGlows(CQW_IniFile& ini, const char* section, CQW_GlowGroup& group);
    // m_szLibraryPath: the file's drive and folder, then libraryPath, each closed by a
    // separator; empty when it does not fit.
    void SetLibraryPath(const char* file, const char* libraryPath);

    float m_fVersion;
    char m_szLibraryPath[kPathSize];
    int32_t m_iNumGroupsInFile;
    NOX::CGameWorld* m_poWorld;  // not owned
    int32_t m_iNumStaticGlows;
    NOX::CCamera* m_poCamera;  // not owned
    NOX::GMatrix m_mView;
    uint32_t m_iNumGroups;
    NOX::CGrowableArray<CQW_GlowGroup*> m_aGroups;  // no reference: the world's glow list holds them
};
