// The loading screens' rig: the tests' application over the sample disc with the game's
// view factory, which ends the loading thread and gives the loading picture's textures
// back before the engine they were made in goes, so that each test leaves no thread and
// no texture behind.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/TSingleton.h"
#include "Engine/System/CWIISystemListener.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

namespace LoadingTest {

class LoadingRig : public MenuTest::MenuAppTest {
protected:
    LoadingRig() { factory = &ZMainCallback; }

    void SetUp() override {
        m_savedCfg = std::string(reinterpret_cast<const char*>(CDUX_ZVLoadingScreenBase::s_sLoadingCfg),
                                 sizeof CDUX_ZVLoadingScreenBase::s_sLoadingCfg);
        // The loading view makes the system listener when there is none.
        m_hadListener = NOX::TSingleton<NOX::CWIISystemListener>::PeekSlot() != nullptr;
        MenuTest::MenuAppTest::SetUp();
    }
    void TearDown() override {
        // The movies close (a loading view starts its thread then), the thread ends, the
        // textures go back, then the engine.
        if (player) {
            for (u32 index : m_loaded) player->Unload(index);
        }
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
        CDUX_ZVLoadingScreenBase::GetHandler().ReleaseTextures();
        std::memcpy(CDUX_ZVLoadingScreenBase::s_sLoadingCfg, m_savedCfg.data(), m_savedCfg.size());
        if (!m_hadListener) {
            NOX::TSingleton<NOX::CWIISystemListener>::ReleaseInstance();
            NOX::TSingleton<NOX::CWIISystemListener>::ForgetRelease();
        }
        MenuTest::MenuAppTest::TearDown();
    }

    // Opens a movie; its load index.
    u32 Open(const char* name) {
        const u32 index = player->Load(name);
        EXPECT_NE(index, 0u) << name;
        if (index) m_loaded.push_back(index);
        return index;
    }
    void Close(u32 index) {
        for (auto it = m_loaded.begin(); it != m_loaded.end(); ++it) {
            if (*it == index) {
                m_loaded.erase(it);
                break;
            }
        }
        player->Unload(index);
    }
    CDUX_ZVLoadingScreenBase* View(u32 index) {
        CQW_ZFlashFile* movie = player->GetFile(index);
        return movie ? dynamic_cast<CDUX_ZVLoadingScreenBase*>(movie->GetView()) : nullptr;
    }
    static NOX::NOX_LoadingHandler& Handler() { return CDUX_ZVLoadingScreenBase::GetHandler(); }

private:
    std::vector<u32> m_loaded;
    std::string m_savedCfg;
    bool m_hadListener = true;
};

}  // namespace LoadingTest
