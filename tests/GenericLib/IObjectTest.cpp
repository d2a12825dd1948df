#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core/CMemLocker.h"
#include "Core/NoxNew.h"
#include "GenericLib/IObject.h"

namespace {

struct SCall {
    const IObject* listener;
    const IObject* sender;
    int a;
    intptr_t b;
    bool operator==(const SCall& o) const { return listener == o.listener && sender == o.sender && a == o.a && b == o.b; }
};

// A listener that logs what it is told and can run an action from inside Execute.
class CRecorder : public IObject {
public:
    CRecorder(std::vector<SCall>* log, int* destroyed = nullptr) : m_pLog(log), m_pDestroyed(destroyed) {}
    ~CRecorder() override {
        if (m_pDestroyed != nullptr) ++*m_pDestroyed;
    }
    void Execute(IObject* sender, int a, intptr_t b) override {
        if (m_pLog != nullptr) m_pLog->push_back({this, sender, a, b});
        if (m_Action) m_Action();
    }
    std::function<void()> m_Action;

private:
    std::vector<SCall>* m_pLog;
    int* m_pDestroyed;
};

CRecorder* NewRecorder(std::vector<SCall>* log = nullptr, int* destroyed = nullptr) {
    return new (NOX::gmem, "", 0, "") CRecorder(log, destroyed);
}

// Every test leaves the shared listener pool as it found it.
class IObjectTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(IObject::s_oListenersMng.GetListsInUse(), 0u);
        EXPECT_EQ(IObject::s_oListenersMng.GetFreeCount(), IObject::kListenerNodes);
    }
};

}  // namespace

TEST_F(IObjectTest, ListenersAreToldInRegistrationOrder) {
    std::vector<SCall> log;
    CRecorder* source = NewRecorder();
    CRecorder* l1 = NewRecorder(&log);
    CRecorder* l2 = NewRecorder(&log);
    CRecorder* l3 = NewRecorder(&log);

    source->Fire(1, 2);  // no list yet: nothing happens
    EXPECT_EQ(source->GetListenerList(), nullptr);

    for (CRecorder* l : {l1, l2, l3}) EXPECT_NE(source->AddListener(l), nullptr);
    source->Fire(7, 8);
    EXPECT_EQ(log, (std::vector<SCall>{{l1, source, 7, 8}, {l2, source, 7, 8}, {l3, source, 7, 8}}));

    // Removing L2 and adding it again puts it last.
    log.clear();
    EXPECT_TRUE(source->RemoveListener(l2));
    source->AddListener(l2);
    source->Fire(0, 0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].listener, l1);
    EXPECT_EQ(log[1].listener, l3);
    EXPECT_EQ(log[2].listener, l2);

    // With every listener removed, Fire calls nothing; the object keeps its list.
    log.clear();
    source->RemoveAllListener();
    EXPECT_NE(source->GetListenerList(), nullptr);
    source->Fire(0, 0);
    EXPECT_TRUE(log.empty());

    for (CRecorder* o : {source, l1, l2, l3}) o->Release();
}

TEST_F(IObjectTest, RegisteringTwiceKeepsOneRegistration) {
    std::vector<SCall> log;
    CRecorder* source = NewRecorder();
    CRecorder* l = NewRecorder(&log);
    neListElem<IObject*>* node = source->AddListener(l);
    EXPECT_EQ(source->AddListener(l), node);
    source->Fire(1, 1);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(source->RemoveListener(l));
    EXPECT_FALSE(source->RemoveListener(l));
    EXPECT_FALSE(l->RemoveListener(source));  // never had a list
    source->Release();
    l->Release();
}

// The 60 nodes of the shared pool are a hard limit over all objects together.
TEST_F(IObjectTest, SixtyFirstRegistrationFailsUntilOneIsRemoved) {
    std::vector<CRecorder*> sources, listeners;
    for (int i = 0; i < 3; ++i) sources.push_back(NewRecorder());
    for (unsigned i = 0; i < IObject::kListenerNodes + 1; ++i) listeners.push_back(NewRecorder());

    for (unsigned i = 0; i < IObject::kListenerNodes; ++i) {
        EXPECT_NE(sources[i % 3]->AddListener(listeners[i]), nullptr) << i;
    }
    CRecorder* extra = listeners.back();
    EXPECT_EQ(sources[0]->AddListener(extra), nullptr);
    EXPECT_EQ(sources[1]->AddListener(extra), nullptr);

    std::vector<SCall> log;
    CRecorder* logger = NewRecorder(&log);
    EXPECT_EQ(sources[2]->AddListener(logger), nullptr);  // refused cleanly: not registered
    sources[2]->Fire(1, 1);
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(sources[1]->RemoveListener(listeners[1]));
    EXPECT_NE(sources[0]->AddListener(extra), nullptr);
    EXPECT_EQ(sources[0]->AddListener(logger), nullptr);

    for (CRecorder* o : sources) o->Release();
    for (CRecorder* o : listeners) o->Release();
    logger->Release();
}

// 60 lists: a 61st object cannot have listeners until one holder is destroyed.
TEST_F(IObjectTest, DestroyingAHolderGivesItsListBack) {
    std::vector<CRecorder*> holders;
    CRecorder* listener = NewRecorder();
    for (unsigned i = 0; i < IObject::kListenerLists; ++i) {
        holders.push_back(NewRecorder());
        ASSERT_NE(holders.back()->AddListener(listener), nullptr);
        holders.back()->RemoveListener(listener);  // keep nodes free: only lists run out
    }
    CRecorder* late = NewRecorder();
    EXPECT_EQ(late->AddListener(listener), nullptr);
    holders.back()->Release();
    holders.pop_back();
    EXPECT_NE(late->AddListener(listener), nullptr);

    for (CRecorder* o : holders) o->Release();
    late->Release();
    listener->Release();
}

// A listener that removes itself from inside Execute must not make the next one be
// skipped; one that removes a later listener stops that one from being called.
TEST_F(IObjectTest, RemovingDuringFireSkipsNobody) {
    std::vector<SCall> log;
    CRecorder* source = NewRecorder();
    CRecorder* l1 = NewRecorder(&log);
    CRecorder* l2 = NewRecorder(&log);
    CRecorder* l3 = NewRecorder(&log);
    CRecorder* l4 = NewRecorder(&log);
    for (CRecorder* l : {l1, l2, l3, l4}) source->AddListener(l);

    l1->m_Action = [&] { source->RemoveListener(l1); };
    l2->m_Action = [&] { source->RemoveListener(l4); };
    source->Fire(5, 0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].listener, l1);
    EXPECT_EQ(log[1].listener, l2);
    EXPECT_EQ(log[2].listener, l3);

    // A listener added during Fire is first told by the next Fire.
    log.clear();
    l1->m_Action = nullptr;
    l2->m_Action = [&] { source->AddListener(l1); };
    source->Fire(6, 0);
    ASSERT_EQ(log.size(), 2u);
    l2->m_Action = nullptr;
    log.clear();
    source->Fire(7, 0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].listener, l1);

    for (CRecorder* o : {source, l1, l2, l3, l4}) o->Release();
}

TEST_F(IObjectTest, NestedFireReachesEveryoneOnBothLevels) {
    std::vector<SCall> log;
    CRecorder* source = NewRecorder();
    CRecorder* l1 = NewRecorder(&log);
    CRecorder* l2 = NewRecorder(&log);
    source->AddListener(l1);
    source->AddListener(l2);
    bool nested = false;
    l1->m_Action = [&] {
        if (nested) return;
        nested = true;
        source->Fire(2, 0);
    };
    source->Fire(1, 0);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].a, 1);
    EXPECT_EQ(log[1].a, 2);
    EXPECT_EQ(log[2].a, 2);
    EXPECT_EQ(log[3].listener, l2);
    EXPECT_EQ(log[3].a, 1);
    for (CRecorder* o : {source, l1, l2}) o->Release();
}

// A listener destroyed while registered used to stay in the list, and the next Fire
// called freed memory.
TEST_F(IObjectTest, DestroyedListenerLeavesEveryListItWasIn) {
    std::vector<SCall> log;
    CRecorder* s1 = NewRecorder();
    CRecorder* s2 = NewRecorder();
    CRecorder* dying = NewRecorder(&log);
    CRecorder* staying = NewRecorder(&log);
    s1->AddListener(dying);
    s1->AddListener(staying);
    s2->AddListener(dying);
    dying->Release();
    EXPECT_EQ(s1->GetListenerList()->GetCount(), 1u);
    EXPECT_EQ(s2->GetListenerList()->GetCount(), 0u);
    s1->Fire(1, 1);
    s2->Fire(1, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].listener, staying);

    // Destroyed from inside Fire by an earlier listener: not called afterwards.
    log.clear();
    CRecorder* victim = NewRecorder(&log);
    CRecorder* killer = NewRecorder(&log);
    s1->RemoveAllListener();
    s1->AddListener(killer);
    s1->AddListener(victim);
    killer->m_Action = [&] { victim->Release(); };
    s1->Fire(3, 3);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].listener, killer);

    for (CRecorder* o : {s1, s2, staying, killer}) o->Release();
}

// A listener may destroy the object that is telling it; the rest of that Fire must not
// read the freed object.
TEST_F(IObjectTest, ListenerReleasingTheSenderEndsTheFire) {
    std::vector<SCall> log;
    int destroyed = 0;
    CRecorder* source = NewRecorder(nullptr, &destroyed);
    CRecorder* outer = NewRecorder(&log);
    CRecorder* l1 = NewRecorder(&log);
    CRecorder* l2 = NewRecorder(&log);
    outer->AddListener(source);
    source->AddListener(l1);
    source->AddListener(l2);
    // Nested: outer fires at source, which fires at l1, which releases source.
    source->m_Action = [&] { source->Fire(2, 0); };
    l1->m_Action = [&] { source->Release(); };
    outer->Fire(1, 0);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].listener, l1);
    EXPECT_EQ(outer->GetListenerList()->GetCount(), 0u);  // source left outer's list too
    for (CRecorder* o : {outer, l1, l2}) o->Release();
}

TEST_F(IObjectTest, CallAnswersReleaseOnly) {
    int destroyed = 0;
    CRecorder* o = NewRecorder(nullptr, &destroyed);
    EXPECT_FALSE(o->Call("Release", 1, nullptr, nullptr));
    EXPECT_FALSE(o->Call("Destroy", 0, nullptr, nullptr));
    EXPECT_FALSE(o->Call(nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(o->Call("release", 0, nullptr, nullptr));
    EXPECT_EQ(destroyed, 1);
}

// An object inside a locked archive image is destroyed by Release but its memory stays.
TEST_F(IObjectTest, ReleaseInsideLockedImageRunsDestructorOnly) {
    alignas(16) static unsigned char image[256];
    NOX::MemoryLockArchive(nullptr, image, sizeof image);
    int destroyed = 0;
    std::vector<SCall> log;
    CRecorder* inImage = new (image + 32) CRecorder(&log, &destroyed);
    CRecorder* source = NewRecorder();
    source->AddListener(inImage);
    inImage->Release();  // ASan would report a free of memory that is not a heap block
    EXPECT_EQ(destroyed, 1);
    source->Fire(1, 1);
    EXPECT_TRUE(log.empty());
    source->Release();
    NOX::MemoryUnlock(image);
}
