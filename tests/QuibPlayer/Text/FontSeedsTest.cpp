// The seeds of the font-file fuzz target: ".met" sources as the tests write them, one
// with a second line that reads as a ".spc" spacing.
#include <gtest/gtest.h>

#include "tests/QuibPlayer/Text/FontTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace QuibTest;

TEST(FontSeeds, WrittenLikeTheTestFonts) {
    TestSupport::MatchSeed("font_met", "cells.met", MetSource(CellGlyphs()));
    TestSupport::MatchSeed("font_met", "repeat.met",
                           MetSource({{65, 0, 0, 8, 10}, {65, 8, 0, 16, 10}, {66, 16, 0, 24, 10}, {70000, 0, 0, 1, 1}}));
    TestSupport::MatchSeed("font_met", "spacing.met", "spacing\n0.25\r65 10 20 30 50\r-1 0 0 0 0\r");
}
