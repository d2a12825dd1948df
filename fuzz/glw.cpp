// Glow files (".glw") of any text, read into a race world as the race reads a track's and
// the car graphics a car's (for a root it follows), then updated for a camera on a race
// clock: the reader answers 0 or 1, every group is named uniquely within 259 characters,
// holds no more glows than its room with one quad mesh each, and no update faults.
//
// Inputs are kept to geometry the curve code measures quickly (as the curve targets do)
// and to a bounded number of glows: each glow is a mesh of its own.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/GString.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GameLib/World/CQW_GlowManager.h"
#include "IOLib/CQW_IniFile.h"
#include "fuzz/CurveGraphChecks.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

using CurveGraphChecks::Require;

constexpr size_t kMaxInput = 8192;
constexpr long kMaxGlowsPerInput = 8192;

// The lines of the input, lower case.
std::vector<std::string> Lines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n' || c == '\r') {
            lines.emplace_back();
        } else {
            lines.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return lines;
}

// At most as many glows as every "GlowNumber" of the input together (each cut to a group's
// room), and a full group for each curve section; the curve sections small enough to measure.
bool Tractable(const uint8_t* data, size_t size) {
    long glows = 0;
    for (const std::string& line : Lines(data, size)) {
        const size_t key = line.find("glownumber");
        if (key != std::string::npos) {
            const size_t equals = line.find('=', key);
            const long n = equals == std::string::npos ? 0 : std::strtol(line.c_str() + equals + 1, nullptr, 10);
            glows += n < 0 ? 0 : (n > CQW_GlowGroup::kMaxGlows ? CQW_GlowGroup::kMaxGlows : n);
        }
        if (line.size() > 2 && line[0] == '[' && line.back() == ']') {
            const std::string section = line.substr(1, line.size() - 2);
            if (section.compare(0, 7, "spline_") != 0) continue;
            glows += CQW_GlowGroup::kMaxGlows;
            CQW_IniFile ini;
            if (!ini.Read("fuzz.glw")) return true;
            auto curve = std::make_unique<CQW_HermiteCurveGraph>();
            curve->LoadFromIni(ini, section.c_str());
            if (CurveGraphChecks::LengthBound(*curve) > 400.0) return false;
        }
    }
    return glows <= kMaxGlowsPerInput;
}

void RegisterOnce() {
    static const bool registered = [] {
        NOX::RegisterPlatformClasses();
        NOX::RegisterLightClasses();
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::RegisterWorldClasses();
        NOX::CMaterialManager::RegisterClasses();
        NOX::CGameWorld::Register();
        return true;
    }();
    (void)registered;
}

void RequireGroups(NOX::CGameWorld& world) {
    CQW_GlowManager& manager = *world.GetGlowManager();
    std::set<uint64_t> names;
    for (unsigned int i = 0; i < manager.GetNumGroups(); ++i) {
        const CQW_GlowGroup* g = manager.GetGroup(i);
        Require(g != nullptr && g->IsEnabled());
        Require(std::strlen(g->GetName()) < CQW_GlowGroup::kNameSize && !std::strchr(g->GetName(), '@'));
        Require(names.insert(g->GetId().GetHash()).second);
        Require(g->GetNumGlows() >= 0 && g->GetNumGlows() <= g->GetMaxGlows() &&
                g->GetMaxGlows() <= CQW_GlowGroup::kMaxGlows);
        Require(g->GetMeshArray()->size() == static_cast<unsigned long>(g->GetNumGlows()));
    }
    Require(world.GetGlowObjects().GetSize() == manager.GetNumGroups());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    RegisterOnce();
    FuzzRamDrive::Install("fuzz.glw", data, size);
    if (!Tractable(data, size)) return 0;

    NOX::CGameWorld* world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
    world->Initialize();
    NOX::CModel3d* root = static_cast<NOX::CModel3d*>(NOX::CModel3d::Create());
    NOX::GString suffix;
    const int track = world->GetGlowManager()->Read("fuzz.glw", nullptr, world, suffix);
    const int car = world->GetGlowManager()->Read("fuzz.glw", root, world, suffix);
    Require((track == 0 || track == 1) && car == track);
    RequireGroups(*world);

    CAbsRace race;
    CQW_RunningRace::s_poRace = &race;
    NOX::CCamera* camera = NOX::CCamera::Create();
    NOX::GMatrix view(NOX::GMatrix::IdentityFlag);
    for (float t : {0.0f, 0.25f, 1.5f, 1000.0f}) {
        race.SetRaceTime(t);
        world->GetGlowManager()->UpdateAndDraw(camera, view);
    }
    CQW_RunningRace::s_poRace = nullptr;
    NOX::Release(camera);
    NOX::Release(root);
    NOX::Release(world);
    return 0;
}
