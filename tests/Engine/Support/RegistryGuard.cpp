// Every engine test leaves the class registries as it found them. Tests register the
// classes they need (and every engine start registers the platform's), and a class left
// registered changes what a later test in the same process may create by id. A listener,
// installed before the tests run, notes each registry's entries as a test starts and
// puts them back when it ends: classes the test added are taken out, classes it took out
// or replaced are registered again. Tests therefore register what they need each time
// (no function-local static registerers). (The serialization registry is left alone: what it
// records is how a class is stored, the same whoever registered it.)
#include <gtest/gtest.h>

#include <map>

#include "Core/CGrowableArray.h"
#include "Core/GArchive.h"
#include "Core/TRegistry.h"
#include "Engine/Animation/CAnimator.h"
#include "Engine/Runtime/EngineRegistries.h"

namespace {

// The entries of one registry: ids with their create functions; no live registry: none.
template <class Base>
class RegistrySnapshot {
public:
    typedef typename NOX::TRegistry<Base>::CreateFunc CreateFunc;

    void Take() {
        m_Entries.clear();
        m_bLive = Live() != nullptr;
        if (!m_bLive) return;
        NOX::CGrowableArray<u32> ids;
        Live()->GetRegisteredIds(ids);
        for (unsigned long i = 0; i < ids.size(); ++i) m_Entries[ids[i]] = Live()->GetCreateFunc(ids[i]);
    }

    void Restore() const {
        NOX::TRegistry<Base>* registry = Live();
        if (!registry && m_bLive) {
            // The test's engine released it: a fresh one takes the entries back.
            NOX::TRegistry<Base>::ForgetRelease();
            registry = NOX::TRegistry<Base>::GetInstance();
        }
        if (!registry) return;
        NOX::CGrowableArray<u32> ids;
        registry->GetRegisteredIds(ids);
        for (unsigned long i = 0; i < ids.size(); ++i) {
            if (!m_Entries.count(ids[i])) registry->Unregister(ids[i]);
        }
        for (const auto& entry : m_Entries) {
            if (registry->GetCreateFunc(entry.first) != entry.second) registry->Register(entry.first, entry.second);
        }
    }

private:
    static NOX::TRegistry<Base>* Live() {
        const void* slot = NOX::TRegistry<Base>::PeekSlot();
        if (!slot || NOX::TRegistry<Base>::IsReleased()) return nullptr;
        return NOX::TRegistry<Base>::GetInstance();
    }

    bool m_bLive = false;
    std::map<u32, CreateFunc> m_Entries;
};

class RegistryGuard : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        Each([](auto& snapshot) { snapshot.Take(); });
    }
    void OnTestEnd(const testing::TestInfo&) override {
        Each([](auto& snapshot) { snapshot.Restore(); });
    }

private:
    template <class F>
    void Each(F f) {
        f(m_VertexBuffers);
        f(m_IndexBuffers);
        f(m_Nodes);
        f(m_Materials);
        f(m_Textures);
        f(m_Effects);
        f(m_Worlds);
        f(m_Tracks);
        f(m_Techniques);
        f(m_Archives);
        f(m_Sounds);
        f(m_Players);
    }

    RegistrySnapshot<NOX::IVertexBuffer> m_VertexBuffers;
    RegistrySnapshot<NOX::IIndexBuffer> m_IndexBuffers;
    RegistrySnapshot<NOX::CObject3d> m_Nodes;
    RegistrySnapshot<NOX::CMaterial> m_Materials;
    RegistrySnapshot<NOX::ITexture> m_Textures;
    RegistrySnapshot<NOX::AfterFXBase> m_Effects;
    RegistrySnapshot<NOX::CWorld> m_Worlds;
    RegistrySnapshot<NOX::IAnimTrack> m_Tracks;
    RegistrySnapshot<NOX::CAnimator::IBTechnique> m_Techniques;
    RegistrySnapshot<NOX::GArchive> m_Archives;
    RegistrySnapshot<NOX::ISound> m_Sounds;
    RegistrySnapshot<NOX::IVideoPlayer> m_Players;
};

// Installed before main runs the tests; GoogleTest owns and deletes it.
const bool g_installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new RegistryGuard);
    return true;
}();

}  // namespace
