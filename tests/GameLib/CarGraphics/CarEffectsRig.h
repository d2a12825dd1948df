// What the car-effect tests share: description pairs written as text by a small writer,
// served by the file layer's RAM drive, a race world with the particle classes the
// systems need (taken out again afterwards), and the engine the wrapper asks whether it
// runs multithreaded.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/CarGraphics/NOX_ParticleWrapper.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CQW_IniFile.h"
#include "tests/Engine/Support/ParticleTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/RamDriveFiles.h"

namespace CarEffectsTest {

typedef std::vector<std::pair<std::string, std::string>> Items;

// An INI file of one section: "key = value" lines.
inline std::string IniText(const char* section, const Items& items) {
    std::string text = std::string("[") + section + "]\r\n";
    for (const auto& item : items) text += item.first + " = " + item.second + "\r\n";
    return text;
}
inline std::string SystemText(const Items& items) { return IniText("pSystem000", items); }
inline std::string TypeText(const Items& items) { return IniText("pType000", items); }

// A particle type that lives 2 s and keys added after.
inline std::string PlainType(const Items& more = {}) {
    Items items = {{"name", "puff"}, {"texture", "puff"}, {"ageLimit", "2.0"}};
    items.insert(items.end(), more.begin(), more.end());
    return TypeText(items);
}

// While it lives, g_pEngine is an engine that runs multithreaded. The engine is made once
// and never destroyed: its destructor would empty the class registries of the process.
class MultiThreadedEngine {
public:
    MultiThreadedEngine() : m_pSaved(g_pEngine) {
        static NOX::CEngine* engine = [] {
            NOX::CEngine* saved = g_pEngine;
            NOX::CEngine* made = new NOX::CEngine;
            made->SetMultiThreadStatus(1);
            g_pEngine = saved;
            return made;
        }();
        g_pEngine = engine;
    }
    ~MultiThreadedEngine() { g_pEngine = m_pSaved; }

private:
    NOX::CEngine* m_pSaved;
};

// A race world, the particle classes and the effect files.
class EffectWorld {
public:
    EffectWorld() : world(NOX_NEW NOX::CGameWorld) {}
    ~EffectWorld() { NOX::Release(world); }
    EffectWorld(const EffectWorld&) = delete;
    EffectWorld& operator=(const EffectWorld&) = delete;

    // The pair "Gfx\CarEffects\<name>.pst" and ".pt" on the RAM drive.
    void PutPair(const std::string& name, const std::string& system, const std::string& type) {
        drive.Put("Gfx\\CarEffects\\" + name + ".pst", system);
        drive.Put("Gfx\\CarEffects\\" + name + ".pt", type);
    }
    // The system of the kind built by the wrapper from that pair's text.
    NOX::CParticleSystem* Build(NOX_ParticleWrapper& wrapper, eEmittersType type, unsigned int count,
                                const std::string& system, const std::string& particle,
                                NOX::CPointEmitter** emitters = nullptr) {
        const std::string name = "Pair" + std::to_string(m_pairs++);
        PutPair(name, system, particle);
        CQW_IniFile pst, pt;
        EXPECT_TRUE(pst.Read(("Gfx\\CarEffects\\" + name + ".pst").c_str()));
        EXPECT_TRUE(pt.Read(("Gfx\\CarEffects\\" + name + ".pt").c_str()));
        return wrapper.InitParticleSystem(type, world, count, &pst, &pt, emitters);
    }

    ParticleTest::ClassScope classes;
    TestSupport::RamDriveFiles::Scope drive;
    TestSupport::MemoryFileSystem pictures;  // none: the textures stay without an image
    NOX::CGameWorld* world;

private:
    int m_pairs = 0;
};

}  // namespace CarEffectsTest
