// Callback interfaces: binding by name, the chains that named objects are offered to,
// rebinding, the enabled and visible flags, the hooks, and the ready-made interface
// that asks for none.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "tests/QuibPlayer/Support/PlacedObjTestSupport.h"

using namespace QuibTest;

namespace {

// An interface that logs its hooks and, when given a name to take, takes named objects
// of that name into its own RegisterObj (binding nothing).
class Probe : public CQW_ZCallbackInterface {
public:
    Probe(Log* log, const char* label, const char* name, u32 flags, const char* takes)
        : CQW_ZCallbackInterface(name), m_log(log), m_label(label), m_flags(flags), m_takes(takes ? takes : "") {}
    u32 GetFlags() const override { return m_flags; }
    void Init() override {
        Record("Init");
        CQW_ZCallbackInterface::Init();
    }
    void Uninit() override {
        Record("Uninit");
        CQW_ZCallbackInterface::Uninit();
    }
    void Frame(float) override { Record("Frame"); }
    bool PreDraw(float) override {
        Record("PreDraw");
        return true;
    }
    void PostDraw(float) override { Record("PostDraw"); }
    bool RegisterObj(CQW_ZPlacedObj* obj) override {
        const bool taken = !m_takes.empty() && m_takes == obj->GetName();
        Record(std::string("RegisterObj ") + obj->GetName() + (taken ? " taken" : ""));
        return taken;
    }

private:
    void Record(const std::string& what) { m_log->push_back(m_label + " " + what); }
    Log* m_log;
    std::string m_label;
    u32 m_flags;
    std::string m_takes;
};

class CallbackInterfaces : public PlacedObjTest {
protected:
    // An interface owned by the fixture: it outlives the movie, whose end unbinds it.
    Probe* Interface(const char* label, const char* name = nullptr, u32 flags = 0xFF, const char* takes = nullptr) {
        probes.emplace_back(new Probe(&log, label, name, flags, takes));
        return probes.back().get();
    }

    std::vector<std::unique_ptr<Probe>> probes;
    std::unique_ptr<CQW_ZMovieInterface> movieInterface;
};

TEST_F(CallbackInterfaces, AnInterfaceBindsOnlyToAnObjectOfItsName) {
    const struct {
        const char* interfaceName;
        const char* objectName;
        bool binds;
    } rows[] = {
        {"BTN_a", "BTN_a", true},
        {"BTN_a", "btn_A", true},
        {"BTN_a", "BTN_ab", false},
        {"BTN_a", "BTN_b", false},
        {"", "anything", true},
        {nullptr, "TXT_title", true},
        // Interface names keep 23 characters: an object's longer name cannot match.
        {"BTN_abcdefghijklmnopqrstuvwxyz", "BTN_abcdefghijklmnopqrs", true},
    };
    for (const auto& r : rows) {
        Probe* probe = Interface("p", r.interfaceName);
        CQW_ZPlacedObj* obj = Place(1, nullptr, r.objectName);
        EXPECT_EQ(probe->SetCallbackObj(obj), r.binds) << r.objectName;
        EXPECT_EQ(obj->GetCallbackInterface(), r.binds ? probe : nullptr) << r.objectName;
        EXPECT_EQ(probe->GetCallbackObj(), r.binds ? obj : nullptr) << r.objectName;
        EXPECT_EQ(probe->GetView(), r.binds ? movie->GetView() : nullptr) << r.objectName;
        obj->Uninit();
        pools->Delete(obj);
        EXPECT_EQ(probe->GetCallbackObj(), nullptr);
    }
}

// A named object placed inside bound objects is offered to their chains from its parent
// upwards: the first chain that takes it ends the offer, and the view hears of it only
// when none does.
TEST_F(CallbackInterfaces, NamedObjectsAreOfferedToTheirAncestorsChains) {
    Probe* outer = Interface("outer", "MOV_outer", 0xFF, "TXT_taken");
    Probe* outerFirst = Interface("outerFirst", "TXT_deep");
    Probe* outerSecond = Interface("outerSecond", "BTN_b");
    outer->SetNext(outerFirst);
    outerFirst->SetNext(outerSecond);
    Probe* inner = Interface("inner", "MOV_inner");
    Probe* innerFirst = Interface("innerFirst", "BTN_b");
    inner->SetNext(innerFirst);

    CQW_ZPlacedObj* top = Place(1, nullptr, "MOV_outer");
    ASSERT_TRUE(outer->SetCallbackObj(top));
    // The view is handed down the whole chain.
    EXPECT_EQ(outerSecond->GetView(), movie->GetView());
    CQW_ZPlacedObj* middle = Place(1, top, "MOV_inner");
    ASSERT_TRUE(inner->SetCallbackObj(middle));
    log.clear();

    // The parent's chain binds first; the grandparent's is not asked.
    CQW_ZPlacedObj* b = Place(2, middle, "BTN_b");
    EXPECT_EQ(b->GetCallbackInterface(), innerFirst);
    EXPECT_EQ(log, (Log{"inner RegisterObj BTN_b", "innerFirst Init"}));
    // Refused by the parent's chain, bound further up by name, interface after interface.
    log.clear();
    CQW_ZPlacedObj* deep = Place(3, middle, "TXT_deep");
    EXPECT_EQ(deep->GetCallbackInterface(), outerFirst);
    EXPECT_EQ(log, (Log{"inner RegisterObj TXT_deep", "innerFirst RegisterObj TXT_deep", "outer RegisterObj TXT_deep",
                        "outerFirst Init"}));
    // An interface's own RegisterObj may take the object without binding it.
    log.clear();
    CQW_ZPlacedObj* taken = Place(4, middle, "TXT_taken");
    EXPECT_EQ(taken->GetCallbackInterface(), nullptr);
    EXPECT_TRUE(Seen("RegisterObj TXT_taken taken").size() == 1u);
    EXPECT_TRUE(Seen("#1 RegisterObj").empty());
    // Nobody takes it: the view does.
    log.clear();
    Place(5, middle, "TXT_free");
    EXPECT_EQ(Seen("RegisterObj"), (Log{"inner RegisterObj TXT_free", "innerFirst RegisterObj TXT_free",
                                        "outer RegisterObj TXT_free", "outerFirst RegisterObj TXT_free",
                                        "outerSecond RegisterObj TXT_free", "m.vxf#1 RegisterObj TXT_free"}));
    // Unnamed and disabled objects are offered to nobody.
    log.clear();
    Place(6, middle);
    Place(7, middle, "PS2_BTN_b");
    EXPECT_TRUE(Seen("RegisterObj").empty());
}

TEST_F(CallbackInterfaces, RebindingClearsThePreviousObjectsHooks) {
    Probe* probe = Interface("p", "");
    CQW_ZPlacedObj* first = Place(1, nullptr, "first");
    CQW_ZPlacedObj* second = Place(2, nullptr, "second");
    ASSERT_TRUE(probe->SetCallbackObj(first));
    EXPECT_EQ(first->GetFrameHook(), probe);
    EXPECT_EQ(first->GetDrawHook(), probe);
    EXPECT_TRUE(probe->SetCallbackObj(first));  // already bound: nothing changes
    ASSERT_TRUE(probe->SetCallbackObj(second));
    EXPECT_EQ(first->GetCallbackInterface(), nullptr);
    EXPECT_EQ(first->GetFrameHook(), nullptr);
    EXPECT_EQ(first->GetDrawHook(), nullptr);
    EXPECT_EQ(second->GetCallbackInterface(), probe);
    log.clear();
    player->Frame(0.0f);
    EXPECT_EQ(Seen("p Frame").size(), 1u);
    // The old object goes without telling the interface.
    first->Uninit();
    pools->Delete(first);
    EXPECT_EQ(probe->GetCallbackObj(), second);
}

TEST_F(CallbackInterfaces, TheFlagsAskForTheHooks) {
    Probe* frameOnly = Interface("frame", "a", 1);
    Probe* drawOnly = Interface("draw", "b", 2);
    CQW_ZPlacedObj* a = Place(1, nullptr, "a");
    CQW_ZPlacedObj* b = Place(2, nullptr, "b");
    CQW_ZPlacedObj* c = Place(3, nullptr, "c");
    ASSERT_TRUE(frameOnly->SetCallbackObj(a));
    ASSERT_TRUE(drawOnly->SetCallbackObj(b));
    EXPECT_EQ(a->GetFrameHook(), frameOnly);
    EXPECT_EQ(a->GetDrawHook(), nullptr);
    EXPECT_EQ(b->GetFrameHook(), nullptr);
    EXPECT_EQ(b->GetDrawHook(), drawOnly);
    // The ready-made interface is bound and hooks nothing.
    movieInterface.reset(new CQW_ZMovieInterface("C"));
    ASSERT_TRUE(movieInterface->SetCallbackObj(c));
    EXPECT_EQ(c->GetCallbackInterface(), movieInterface.get());
    EXPECT_EQ(c->GetFrameHook(), nullptr);
    EXPECT_EQ(c->GetDrawHook(), nullptr);
    log.clear();
    player->Frame(0.0f);
    list->Draw(0.0f);
    EXPECT_EQ(log, (Log{"frame Frame", "m.vxf#1 Frame", "draw PreDraw", "draw PostDraw"}));
}

// The interface's flags go to an enabled, visible object (the visible flag over its whole
// subtree); a disabled or hidden object keeps its state.
TEST_F(CallbackInterfaces, BindingAppliesTheEnabledAndVisibleFlags) {
    const struct {
        const char* name;
        bool interfaceEnabled, interfaceVisible;
        bool enabledAfter, visibleAfter;
        bool subtreeVisibleAfter;  // a hidden object's subtree is not touched either
    } rows[] = {
        {"plain", true, true, true, true, true},
        {"plain", false, false, false, false, false},
        {"HIDE_hidden", true, true, true, false, true},
        {"HIDE_hidden", false, true, false, false, true},
        {"PS2_disabled", true, false, false, false, false},
        {"PS2_HIDE_both", true, true, false, false, true},
    };
    for (const auto& r : rows) {
        Probe* probe = Interface("p", "");
        probe->SetEnabled(r.interfaceEnabled);
        probe->SetVisible(r.interfaceVisible);
        CQW_ZPlacedObj* obj = Place(1, nullptr, r.name);
        CQW_ZPlacedObj* child = Place(1, obj, "child");
        CQW_ZPlacedObj* grandchild = Place(1, child);
        ASSERT_TRUE(probe->SetCallbackObj(obj));
        EXPECT_EQ(obj->IsEnabled(), r.enabledAfter) << r.name;
        EXPECT_EQ(obj->IsVisible(), r.visibleAfter) << r.name;
        EXPECT_EQ(grandchild->IsVisible(), r.subtreeVisibleAfter) << r.name;
        // Set while bound, the flags reach the object and its subtree.
        probe->SetVisible(true);
        EXPECT_TRUE(grandchild->IsVisible()) << r.name;
        obj->Uninit();
        pools->Delete(obj);
    }
}

TEST_F(CallbackInterfaces, InitTellsTheViewWhenAsked) {
    Probe* quiet = Interface("quiet", "a");
    Probe* notifying = Interface("notifying", "b");
    notifying->SetNotify(true);
    CQW_ZPlacedObj* parent = Place(1, nullptr, "parent");
    Probe* chain = Interface("chain", "parent");
    chain->SetNext(quiet);
    quiet->SetNext(notifying);
    ASSERT_TRUE(chain->SetCallbackObj(parent));
    log.clear();
    Place(1, parent, "a");
    Place(2, parent, "b");
    EXPECT_EQ(Seen("Init"), (Log{"quiet Init", "notifying Init", "m.vxf#1 NotifyInit b"}));
}

}  // namespace
