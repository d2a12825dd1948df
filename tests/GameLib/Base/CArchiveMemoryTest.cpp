// The menus' archive memories: handed back to a running engine they wait for the next
// frame's release (the textures in them may still be drawn this frame); without an
// engine they are destroyed at once.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Runtime/CEngine.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "tests/Engine/Support/EngineTestSupport.h"

TEST(CArchiveMemoryTest, HandedBackMemoryWaitsForTheEnginesNextRelease) {
    EngineTest::Scope scope;
    std::unique_ptr<NOX::CEngine> engine(new NOX::CEngine);
    NOX::CArchiveManager* pending = engine->GetArchiveManager();
    NOX::CArchiveMemory* memory = NOX::CArchiveMemory::Create();
    ASSERT_NE(memory, nullptr);
    NOX::CArchiveMemory::HandBack(memory);
    NOX::CArchiveMemory::HandBack(nullptr);  // harmless
    EXPECT_EQ(pending->GetPendingCount(), 1u);
    EXPECT_FALSE(pending->IsReleased());
    pending->ReleaseArchives();
    EXPECT_EQ(pending->GetPendingCount(), 0u);
    engine.reset();

    // No engine: nothing can still draw from it, and nothing would ever free it later.
    NOX::CArchiveMemory::HandBack(NOX::CArchiveMemory::Create());
}
