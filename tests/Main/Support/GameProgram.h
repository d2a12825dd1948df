// A test's own game as the program runs it (GameTest::Game, tests/Main/Support/Game.h):
// started by the test, ended with it, everything its start set process-wide put back.
// Tests of one road that can look at one game share it instead (SharedGame.h).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Main/Support/Game.h"

namespace GameTest {

class GameProgram : public ::testing::Test {
protected:
    // Starts the engine and links the game into it, its controllers fed by script; with
    // window, the frames are shown in a window.
    void Start(const std::string& script, bool window = false) { m_theGame.Start(script, window); }
    // Starts the game over a road of data/flow (the headless road by default).
    void StartRoad(const char* road = "quick_race.txt") { m_theGame.StartRoad(road); }
    void TearDown() override { m_theGame.End(); }

    CQW_App& App() { return m_theGame.App(); }
    // The flow's current state's id (0 before the flow exists).
    uint32_t Current() { return m_theGame.Current(); }
    // Runs the engine's frame loop until the flow stands in the named state, at most
    // limit frames; true when it does.
    bool RunUntil(const char* name, int limit) { return m_theGame.RunUntil(name, limit); }
    // Runs frames frames of the engine's loop, wherever the flow stands.
    void RunFrames(int frames) { m_theGame.RunFrames(frames); }
    // Each state the flow stood in, with the retrace it was first seen at.
    static std::string Timeline() { return Game::Timeline(); }
    // The states the log names as entered, in order.
    static std::vector<std::string> Entered(const std::string& log) { return Game::Entered(log); }

    // The game itself (its shortcuts to the race, its road scripts).
    Game& TheGame() { return m_theGame; }

private:
    Game m_theGame;
};

}  // namespace GameTest
