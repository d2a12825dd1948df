/*
 * Turns a ".glw" ini file into glow groups and, for each viewport, has those groups rebuild their
 * quads. Read checks the header, then takes the numbered sections one by one: CreateNewGlow makes
 * and lists the group, and ReadGroup fills it with texture, parent, type, flags, colour, animation
 * and finally a curve or a list of glows. Two members carry state between these steps: m_poWorld,
 * without which no group can be created, and m_fVersion, which decides how older files are
 * understood, so Read sets both before the first group. UpdateAndDraw later walks the same list
 * and picks the update by glow type.
 */
#include "GameLib/World/CQW_GlowManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/CLog.h"
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Core/TManager.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GenericLib/PathUtils.h"
#include "IOLib/CQW_IniFile.h"

namespace {

constexpr int kPathSize = CQW_GlowManager::kPathSize;
// Sections and keys: "Group%d", "Spline_%s", "Width%d" ...
constexpr int kKeySize = 32;
// Room for the "Spline_" prefix as well: its 7 characters, a name of at most kNameSize - 1 and the
// closing zero need kNameSize + 7.
constexpr int kSectionSize = CQW_GlowGroup::kNameSize + 16;

// Versions that change how a group reads.
constexpr float kVersionNoZTest = 1.02f;     // from here "Flags" counts and "ZTest" is gone
constexpr float kVersionGlowType = 1.03f;    // from here "GlowType" is the type, not the orientation
constexpr float kVersionOldAnimations = 1.0f;  // only this one knows "Step" and "Random"

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A static model of the race world's static world named name (a plain model at the top of
// its list), or null.
NOX::CObject3d* FindStaticModel(NOX::CGameWorld& world, const char* name) {
    NOX::CGameStaticWorld* statics = world.GetStaticWorld();
    if (!statics) return nullptr;
    return statics->GetObjects3dManager()->Find(NOX::HasTypeAndName(NOX::CModel3d::kClassId, NOX::Hash64(name)));
}

// The times of an animation, "<prefix>TOn", "TOff", "TOffOn", "TOnOff" and, when asked,
// "TMeanOn" (0 otherwise): the on time's default is tOn, the others' 0.
void ReadTimes(CQW_IniFile& ini, const char* section, const char* prefix, float tOn, bool meanOn, float (&t)[5]) {
    // The order is that of the first five arguments of SetRandomStep, to which the callers pass
    // t[0] to t[4]; both must change together.
    static const char* const kTimes[5] = {"TOn", "TOff", "TOffOn", "TOnOff", "TMeanOn"};
    for (int k = 0; k < 5; ++k) {
        t[k] = 0.0f;
        // Leaves before the fifth key is looked up, with t[4] already set to 0.
        if (k == 4 && !meanOn) break;
        char key[kKeySize];
        // The prefix "Anim_" and k = 0 give the key "Anim_TOn".
        std::snprintf(key, sizeof key, "%s%s", prefix, kTimes[k]);
        ini.GetFloat(section, key, t[k], k == 0 ? tOn : 0.0f);
    }
}

// The key with its index ("ID%d" ...).
const char* Indexed(char (&key)[kKeySize], const char* name, int i) {
    // The returned pointer is the caller's own buffer, so the next call with the same key
    // overwrites it; "Width" and 3 give "Width3".
    std::snprintf(key, sizeof key, "%s%d", name, i);
    return key;
}

}  // namespace

// Without a world CreateNewGlow returns null, so a new manager makes no group until Read has been
// given one.
CQW_GlowManager::CQW_GlowManager()
    : m_fVersion(0.0f),
      m_szLibraryPath(),
      m_iNumGroupsInFile(0),
      m_poWorld(nullptr),
      m_iNumStaticGlows(0),
      m_poCamera(nullptr),
      m_mView(NOX::GMatrix::IdentityFlag),
      m_iNumGroups(0) {}

// Joins folder and library path, adding a separator only where one is missing: "C:", "\tracks\"
// and "glows" give "C:\tracks\glows\".
void CQW_GlowManager::SetLibraryPath(const char* file, const char* libraryPath) {
    char drive[kPathDriveSize] = {0}, dir[kPathPartSize] = {0};
    // Emptied first, so the early returns below leave no path of a previously read file.
    m_szLibraryPath[0] = '\0';
    if (!SplitPath(file, drive, sizeof drive, dir, sizeof dir, nullptr, 0, nullptr, 0)) return;
    char folder[kPathSize];
    const int length = std::snprintf(folder, sizeof folder, "%s%s", drive, dir);
    // snprintf returns the length it needed, not the length it wrote, so a value of kPathSize or
    // more means a cut folder. The check also keeps the index length - 1 below inside the buffer.
    if (length < 0 || length >= kPathSize) return;
    // An empty folder gets no separator, since one would turn a relative library path into a
    // rooted one.
    const char* afterFolder = length > 0 && !IsSeparator(folder[length - 1]) ? "\\" : "";
    const size_t libraryLength = std::strlen(libraryPath);
    const char* afterLibrary = libraryLength > 0 && !IsSeparator(libraryPath[libraryLength - 1]) ? "\\" : "";
    const int written = std::snprintf(m_szLibraryPath, sizeof m_szLibraryPath, "%s%s%s%s", folder, afterFolder,
                                      libraryPath, afterLibrary);
    if (written < 0 || written >= kPathSize) m_szLibraryPath[0] = '\0';  // a cut path would name another folder
}

int CQW_GlowManager::Read(const char* file, NOX::CObject3d* parent, NOX::CWorld* world, NOX::GString& outSuffix) {
    // The cast gives null for any other kind of world. Reading then still goes on and returns 1,
    // but CreateNewGlow refuses each group.
    m_poWorld = dynamic_cast<NOX::CGameWorld*>(world);
    if (!file) return 0;
    // "Track#2.x" reads "Track.glw": the layout variant does not change the lamps.
    char stem[kPathSize], name[kPathSize];
    std::snprintf(stem, sizeof stem, "%s", file);
    if (char* hash = std::strchr(stem, '#')) *hash = '\0';
    if (!ForceFileExtension(name, sizeof name, stem, ".glw")) return 0;
    CQW_IniFile ini;
    if (!ini.Read(name)) return 0;
    // A file without its header is unreadable: nothing in it says how to read it.
    float version = 0.0f;
    int groups = 0;
    if (!ini.GetFloat("GlowHeader", "Version", version) || !ini.GetInt("GlowHeader", "GroupNumber", groups)) {
        NOX::CLog::OnConsole("CQW_GlowManager: \"%s\" has no \"Version\" or \"GroupNumber\"\n", name);
        return 0;
    }
    char library[CQW_IniFile::kValueSize];
    ini.GetString("GlowHeader", "LibraryPath", library, sizeof library, "");
    // Stored only once both header values are there, so a file that fails above leaves the
    // previous version and group count in place. ReadGroup and ReadAnimation depend on this value,
    // hence it comes before the loop.
    m_fVersion = version;
    m_iNumGroupsInFile = groups;
    SetLibraryPath(name, library);
    char baseName[kPathPartSize] = {0};
    SplitPath(name, nullptr, 0, nullptr, 0, baseName, sizeof baseName, nullptr, 0);

    // Only the upper end is limited here; a negative count simply never enters the loop.
    const int count = groups < kMaxGroupsInFile ? groups : kMaxGroupsInFile;
    for (int i = 0; i < count; ++i) {
        char section[kKeySize];
        Indexed(section, "Group", i);
        char groupName[CQW_IniFile::kValueSize];
        ini.GetString(section, "GroupName", groupName, sizeof groupName, "");
        if (!groupName[0]) continue;  // a group without a name cannot be found again
        char full[CQW_GlowGroup::kNameSize];
        // "Lamp" in "Track.glw" becomes "Lamp@Track", while "Lamp@Other" stays as it is.
        const int written = std::strchr(groupName, '@')
                                ? std::snprintf(full, sizeof full, "%s", groupName)
                                : std::snprintf(full, sizeof full, "%s@%s", groupName, baseName);
        if (written < 0 || written >= static_cast<int>(sizeof full)) {
            NOX::CLog::OnConsole("CQW_GlowManager: \"%s\": the name of %s is too long\n", name, section);
            continue;
        }
        CQW_GlowGroup* group = CreateNewGlow(full, outSuffix);
        // A group that could not be created loses only its own section; the loop goes on with the
        // next one.
        if (group) ReadGroup(ini, section, *group, parent);
    }
    SortGlowGroupsByTextureName();
    return 1;
}

// Fills a group that is already named and listed. The glow type must be set before the glows are
// read, because ReadGlows asks the group for it to number static glows.
void CQW_GlowManager::ReadGroup(CQW_IniFile& ini, const char* section, CQW_GlowGroup& group, NOX::CObject3d* parent) {
    char text[CQW_IniFile::kValueSize];
    ini.GetString(section, "TextureName", text, sizeof text, "");
    group.SetTexture(text);

    ini.GetString(section, "GroupParent", text, sizeof text, "NULL");
    // A parent given to Read wins: "GroupParent" is then read but has no effect.
    if (parent) {
        group.SetParentObj(parent);
        group.SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    } else if (strcasecmp(text, "NULL") != 0 && m_poWorld) {
        // A name that matches no static model leaves the group unattached; the rest of its section
        // is still read.
        if (NOX::CObject3d* model = FindStaticModel(*m_poWorld, text)) {
            group.AttachToParent(model);
            group.SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
        }
    }

    // In these older files "GlowType" holds the orientation, so the type itself stays unset and
    // the group is updated as a parented one, not as a static one.
    if (m_fVersion < kVersionGlowType) {
        unsigned int orientation = 0;
        ini.GetUInt(section, "GlowType", orientation, 0);
        group.SetGlowOrientation(static_cast<EQW_Glow_Orientation>(orientation));
        group.SetGlowType(eGlowType_Unset);
    } else {
        unsigned int orientation = 0;
        int type = eGlowType_Unset;
        ini.GetUInt(section, "GlowOrientation", orientation, 0);
        ini.GetInt(section, "GlowType", type, eGlowType_Unset);
        group.SetGlowOrientation(static_cast<EQW_Glow_Orientation>(orientation));
        group.SetGlowType(static_cast<EQW_Glow_Type>(type));
    }

    unsigned int flags = 0;
    ini.GetUInt(section, "Flags", flags, CQW_GlowGroup::kFlagZTest | CQW_GlowGroup::kFlagGroupColor);
    // Replaces whatever "Flags" gave: group colour is always on, and "ZTest" alone decides the
    // other bit.
    if (m_fVersion < kVersionNoZTest) {
        bool zTest = true;
        ini.GetBool(section, "ZTest", zTest, true);
        flags = CQW_GlowGroup::kFlagGroupColor | (zTest ? CQW_GlowGroup::kFlagZTest : 0u);
    }
    group.SetGlowFlags(flags);

    NOX::GColor colour;
    ini.GetColor(section, "Color", colour, NOX::GColor(255, 255, 255, 255));
    group.SetColor(colour);
    float scale, alphaMin, alphaAngle, sizeMin, sizeAngle;
    ini.GetFloat(section, "AlphaScale", scale, 1.0f);
    ini.GetFloat(section, "AlphaMin", alphaMin, 1.0f);
    ini.GetFloat(section, "AlphaMinAngle", alphaAngle, 180.0f);
    ini.GetFloat(section, "SizeMin", sizeMin, 1.0f);
    ini.GetFloat(section, "SizeMinAngle", sizeAngle, 180.0f);
    group.SetAlpha(scale, alphaMin, alphaAngle);
    group.SetSize(sizeMin, sizeAngle);

    ReadAnimation(ini, section, group);

    // A section is either a curve or a list: with "Spline" on, its "GlowNumber" and the numbered
    // glow keys are not looked at.
    bool spline = false;
    ini.GetBool(section, "Spline", spline, false);
    if (spline) {
        float density, width, height;
        bool highlight;
        int highlightLength;
        ini.GetFloat(section, "SplineDensity", density, 1.0f);
        ini.GetFloat(section, "SplineWidth", width, 1.0f);
        ini.GetFloat(section, "SplineHeight", height, 1.0f);
        ini.GetBool(section, "SplineHighlight", highlight, false);
        ini.GetInt(section, "SplineHighlightLength", highlightLength, 1);
        // Must come before RefreshSpline, which spaces the glows by width over density. Width 2
        // and density 4 give a spacing of 0.5, so a single branch of length 10 gets 1 + 10 / 0.5 =
        // 21 glows. With the highlight on, 1 stands in for the width and the spacing is 0.25.
        group.SetSplineValues(density, width, height, highlight, highlightLength);
        char curveSection[kSectionSize];
        std::snprintf(curveSection, sizeof curveSection, "Spline_%s", group.GetName());
        if (CQW_HermiteCurveGraph* curve = group.CreateSpline()) {
            curve->LoadFromIni(ini, curveSection);
            // Needs the nodes loaded just above. The result is not checked, so a group whose curve
            // has no length stays listed without glows.
            group.RefreshSpline();
        }
    } else {
        ReadGlows(ini, section, group);
    }
}

// All known animations end up as a random step with different times and seeds. Type names are
// compared without regard to case.
void CQW_GlowManager::ReadAnimation(CQW_IniFile& ini, const char* section, CQW_GlowGroup& group) {
    char type[CQW_IniFile::kValueSize];
    ini.GetString(section, "AnimationType", type, sizeof type, "");
    CQW_GlowAnimation& animation = group.GetAnimation();
    float t[5];
    int seed = 0;
    if (strcasecmp(type, "RandomStep") == 0) {
        ReadTimes(ini, section, "Anim_", 1.0f, true, t);
        ini.GetInt(section, "Anim_Seed", seed, 0);
        animation.SetRandomStep(t[0], t[1], t[2], t[3], t[4], seed);
    } else if (m_fVersion == kVersionOldAnimations && strcasecmp(type, "Step") == 0) {
        ReadTimes(ini, section, "AnimStep_", 0.0f, false, t);
        // "Step" has no mean time or seed of its own; seed 0 gives it a fixed cycle.
        animation.SetRandomStep(t[0], t[1], t[2], t[3], 0.0f, 0);
    } else if (m_fVersion == kVersionOldAnimations && strcasecmp(type, "Random") == 0) {
        ReadTimes(ini, section, "AnimRandom_", 0.0f, true, t);
        ini.GetInt(section, "AnimRandom_Seed", seed, 0);
        // Seed 0 would make a fixed cycle: "Random" is always random.
        animation.SetRandomStep(t[0], t[1], t[2], t[3], t[4], seed == 0 ? -1 : seed);
    } else {
        // Also reached by "Step" and "Random" in a file of any version but 1.0.
        animation.SetNone();
    }
}

void CQW_GlowManager::ReadGlows(CQW_IniFile& ini, const char* section, CQW_GlowGroup& group) {
    int count = 0;
    ini.GetInt(section, "GlowNumber", count, 0);
    group.ReserveGlows(count);  // without room the group keeps no glow
    const bool isStatic = group.GetGlowType() == eGlowType_Static;
    // Past the reserved slots every glow would be skipped: a damaged count of billions
    // reads nothing rather than looping over them.
    const int listed = std::min(count, group.GetMaxGlows());
    for (int i = 0; i < listed; ++i) {
        const int g = group.AddNewGlow();
        // The keys below use i, not g, so after a failed slot the following glows still read their
        // own entries.
        if (g < 0) continue;
        SQW_Glow& glow = *group.GetGlow(g);
        char key[kKeySize];
        ini.GetInt(section, Indexed(key, "ID", i), glow.m_iId, -1);
        ini.GetFloat(section, Indexed(key, "Width", i), glow.m_fWidth, 1.0f);
        ini.GetFloat(section, Indexed(key, "Height", i), glow.m_fHeight, 1.0f);
        ini.GetFloat(section, Indexed(key, "TimeOffset", i), glow.m_fTimeOffset, 0.0f);
        ini.GetColor(section, Indexed(key, "Color", i), glow.m_oColor, NOX::GColor(255, 255, 255, 255));
        ini.GetVector(section, Indexed(key, "Position", i), glow.m_vPosition, CQW_GlowGroup::s_RwV3dDefaultPos);
        ini.GetVector(section, Indexed(key, "Normal", i), glow.m_vNormal, CQW_GlowGroup::s_RwV3dDefaultNorm);
        ini.GetVector(section, Indexed(key, "Right", i), glow.m_vRight, CQW_GlowGroup::s_RwV3dDefaultRight);
        // The counter belongs to the manager and is not reset between groups or files: if the
        // first static group takes 0 to 2, the next one starts at 3.
        if (isStatic) glow.m_iStaticIndex = m_iNumStaticGlows++;
    }
    int alphaStrength, alphaStrength1;
    float scaleDistance, circleWidth1, circleHeight1, scaleDistance1;
    ini.GetInt(section, "AlphaStrength", alphaStrength, 255);
    // UpdateGlow fades between half this distance and the distance itself: with 10, a glow 7.5
    // away keeps 2 * (10 - 7.5) / 10 = half its alpha.
    ini.GetFloat(section, "ScaleDistance", scaleDistance, 10.0f);
    ini.GetFloat(section, "CircleWidth1", circleWidth1, 1.0f);
    ini.GetFloat(section, "CircleHeight1", circleHeight1, 1.0f);
    ini.GetFloat(section, "ScaleDistance1", scaleDistance1, 10.0f);
    ini.GetInt(section, "AlphaStrength1", alphaStrength1, 255);
    group.SetDistanceValues(alphaStrength, scaleDistance, circleWidth1, circleHeight1, scaleDistance1, alphaStrength1);
}

// The new group starts with one creation reference, which is handed over to the world's glow list.
// Each failure returns null before m_iNumGroups is raised.
CQW_GlowGroup* CQW_GlowManager::CreateNewGlow(const char* name, NOX::GString& outSuffix) {
    if (!m_poWorld || !name) return nullptr;
    // Named before it is listed: a group without a name never blocks a name.
    const NOX::GString unique = m_poWorld->FindNextAvailableGlowName(NOX::GString(name), outSuffix);
    if (unique.Length() == 0) {
        NOX::CLog::OnConsole("CQW_GlowManager: no name tells the glow group \"%s\" apart\n", name);
        return nullptr;
    }
    CQW_GlowGroup* group = NOX::CObjects3dManager::Create<CQW_GlowGroup>(CQW_GlowGroup::kClassId);
    if (!group) return nullptr;
    group->SetWorld(m_poWorld);
    group->SetManager(this);
    group->Create();
    // The size is compared before and after, as this is how a failed push_back shows.
    const unsigned long listed = m_aGroups.size();
    m_aGroups.push_back(group);
    if (m_aGroups.size() == listed) {  // no memory to list it
        NOX::Release(group);
        return nullptr;
    }
    // Must come before the release below, or the group would lose its only reference while
    // m_aGroups still points to it.
    m_poWorld->GetGlowObjects().Add(group);
    NOX::CObject3d* creation = group;
    NOX::Release(creation);  // the world's glow list keeps it
    group->SetGroupName(unique.c_str());
    group->SetName(unique);
    group->SetEnabled(true);
    ++m_iNumGroups;
    return group;
}

// Only rebuilds the quads; no draw call is made here. A null camera is stored too, and the glows
// then keep their last quads.
int CQW_GlowManager::UpdateAndDraw(NOX::CCamera* camera, NOX::GMatrix& view) {
    m_poCamera = camera;
    if (!camera) return 1;
    const NOX::GVector3 eye = camera->GetLocalMatrix().GetTranslation();
    // The glows animate on the race clock; without a race they stand at its start.
    const CAbsRace* race = CQW_RunningRace::GetRace();
    const float t = race ? race->GetRaceTime() : 0.0f;
    for (CQW_GlowGroup* group : m_aGroups) {
        // A skipped group is not touched at all, so its vertex buffers still hold what the last
        // update wrote.
        if (!group || !group->IsEnabled() || (group->NOX::CObject3d::GetFlags() & NOX::eObject3dHidden)) continue;
        if (group->GetGlowType() == eGlowType_Static) {
            group->UpdateStaticGlow(m_mView, view, camera, eye, t);
        } else {
            // The factor 1 leaves the distance to the eye unscaled. The race time is not passed,
            // so these groups do not animate here.
            group->UpdateGlow(camera, eye, 1.0f);
        }
    }
    return 1;
}
