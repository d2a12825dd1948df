// Tests of one road that look at one game (GameTest::Game, tests/Main/Support/Game.h): a
// game costs minutes under the sanitizers, so the road is run, and drawn, once for all of
// them. The suite's first test starts the game (Share, with how to start it); it is ended
// once the suite's last test is over, or as soon as a test fails, so that the next test
// starts a game of its own from the boot rather than from wherever the failure left it.
//
// Each test runs the game on from where the test before it left it to where it looks: the
// suite's tests stand in the order of the road, and each also passes alone (its game then
// runs the road from the boot). The game keeps its standard error from its start
// (Game::Log): the tests read the flow's entries there and capture nothing themselves.
//
// The whole suite must run in one test process, as ctest runs every suite (one test per
// suite, cmake/RRTestSuites.cmake).
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "tests/Main/Support/Game.h"

namespace GameTest {

class SharedGame : public ::testing::Test {
public:
    static void TearDownTestSuite() { s_game.reset(); }

protected:
    void TearDown() override {
        if (HasFailure()) s_game.reset();
    }

    // The suite's game; start(game) starts it when no test of the suite has yet.
    template <class Start>
    Game& Share(Start start) {
        if (!s_game) {
            s_game = std::make_unique<Game>();
            start(*s_game);
            s_game->KeepLog();
        }
        return *s_game;
    }
    static Game& TheGame() { return *s_game; }

private:
    static inline std::unique_ptr<Game> s_game;
};

}  // namespace GameTest
