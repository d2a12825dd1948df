// Characters and placed objects for the tests: a character that logs what is asked of
// it (with the depth states the device holds when it draws), and a player with an opened
// movie whose display list and character table the tests fill through the pools.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/RenderStates.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

namespace QuibTest {

// Display list tests put logging characters into objects taken from the movie's pools, then read
// the order of calls back from one log. The fixture hands its own log to each character it makes,
// and the test views write to that log too, so character entries ("c5 Init") and view entries
// stand in the order they happened. SetUp must have opened the movie before Character or Place is
// used, as both work through pointers it fetches.
class TestCharacter : public CQW_ZCharacter {
public:
    TestCharacter(CQW_ZCharacterMng* owner, u16 id, Log* log) : CQW_ZCharacter(owner, id), m_log(log) {
        SetType(eTYPE_SHAPE);
    }
    // A virtual call made by the base destructor no longer reaches the Uninit override, so a
    // character destroyed while still initialised gets its entry here.
    ~TestCharacter() override {
        if (IsInitialized()) Record("Uninit");
    }
    void Init() override {
        Record("Init");
        CQW_ZCharacter::Init();
    }
    void Uninit() override {
        Record("Uninit");
        CQW_ZCharacter::Uninit();
    }
    bool IsFrameNeeded() override { return true; }
    bool IsDrawNeeded() override { return true; }
    void Frame(CQW_ZPlacedObj* obj, float) override { Record("Frame " + Label(obj)); }
    void Draw(CQW_ZPlacedObj* obj) override {
        std::string states;
        // With no render device the suffix stays empty and the entry is just "c5 Draw @3"; with
        // one it goes on like " z1 w0", read at the moment of the draw.
        if (NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice) {
            states = " z" + std::to_string(device->GetRenderState(NOX::eRSPT_ZENABLE)) + " w" +
                     std::to_string(device->GetRenderState(NOX::eRSPT_ZWRITEENABLE)) + " f" +
                     std::to_string(device->GetRenderState(NOX::eRSPT_ZFUNC)) + " c" +
                     std::to_string(device->GetRenderState(NOX::eRSPT_COLORWRITEMASK));
        }
        Record("Draw " + Label(obj) + states);
    }
    bool Intersection(CQW_ZPlacedObj*, const NOX::GVector2&, const NOX::GVector2&, NOX::GVector2*) override {
        return false;
    }
    bool Intersection(const NOX::GMatrix2D&, const NOX::GVector2&, const NOX::GVector2&, NOX::GVector2*) override {
        return false;
    }
    bool IsPointInside(CQW_ZPlacedObj*, const NOX::GVector2&) override { return false; }
    bool IsPointInside(const NOX::GMatrix2D&, const NOX::GVector2&) override { return false; }
    // The output vector is left unwritten, so a caller sees whatever it held before.
    void GetMiddlePoint(CQW_ZPlacedObj*, NOX::GVector2*) override {}
    void GetMiddlePoint(const NOX::GMatrix2D&, NOX::GVector2*) override {}

    // The object's name, else "@depth".
    static std::string Label(const CQW_ZPlacedObj* obj) {
        // The name is read without a null check; an unnamed object at depth 3 gives "@3".
        return obj->GetName()[0] ? obj->GetName() : "@" + std::to_string(obj->GetDepth());
    }

private:
    void Record(const std::string& what) {
        if (m_log) m_log->push_back("c" + std::to_string(GetId()) + " " + what);
    }
    // Not owned, may be null (nothing is logged), and must outlive the character, whose destructor
    // can still write to it.
    Log* m_log;
};

// A player with the movie "Menu\m.vxf" (100 characters) opened and playing.
class PlacedObjTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        disc.Put("Menu\\m.vxf", Movie("header characters=100\nShowFrame\nShowFrame\n"));
        const u32 index = player->Load("Menu\\m.vxf");
        movie = player->GetFile(index);
        ASSERT_NE(movie, nullptr);
        list = movie->GetDisplayList();
        characters = movie->GetCharacterMng();
        pools = &player->GetAllocator();
    }
    TestCharacter* Character(u16 id) { return NOX_NEW TestCharacter(characters, id, &log); }
    // An object of the character at that depth, named, initialised.
    CQW_ZPlacedObj* Place(u16 depth, CQW_ZPlacedObj* parent = nullptr, const char* name = nullptr, u16 character = 0) {
        CQW_ZPlacedObj* obj = pools->NewPlacedObj(depth, parent, list);
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        if (character) obj->SetCharacterID(character);
        // The label is what SetOptions returns for the name, not the name itself.
        if (name) obj->SetLabel(obj->SetOptions(name));
        // Comes last, so that Init finds the character id and label already set.
        obj->Init();
        return obj;
    }
    // The depths of a list of siblings.
    static std::vector<int> Depths(const CQW_ZPlacedObj* first) {
        // Follows the sibling links only, so children are not counted; a null first gives an empty
        // list.
        std::vector<int> out;
        for (const CQW_ZPlacedObj* o = first; o; o = o->GetNext()) out.push_back(o->GetDepth());
        return out;
    }

    CQW_ZFlashFile* movie = nullptr;
    CQW_ZDisplayList* list = nullptr;
    CQW_ZCharacterMng* characters = nullptr;
    CQW_ZAllocator* pools = nullptr;
};

}  // namespace QuibTest
