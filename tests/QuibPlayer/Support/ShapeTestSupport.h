// Shapes for the tests: movies of one frame that define them, written by the movie
// writer, and the shapes read back from the movie's character table.
#pragma once
#include <string>

#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

namespace QuibTest {

class ShapeMovieTest : public PlayerTest {
protected:
    // Opens a movie of the source and parses its first frame.
    CQW_ZFlashFile* OpenMovie(const std::string& source, const char* name = "Menu\\s.vxf") {
        disc.Put(name, Movie(source));
        const u32 index = player->Load(name);
        EXPECT_NE(index, 0u);
        CQW_ZFlashFile* movie = player->GetFile(index);
        if (movie) movie->GetParser()->Parse(nullptr);
        return movie;
    }
    // Shape 1 of a movie whose only frame defines it from these lines (styles, records),
    // its records not yet turned into strips.
    CQW_ZShape* DefinedShape(const std::string& lines, const std::string& options = "bounds=0,0,100,100") {
        CQW_ZFlashFile* movie =
            OpenMovie("header characters=10\nDefineShape id=1 " + options + "\n" + lines + "EndShape\nShowFrame\n",
                      ("Menu\\s" + std::to_string(++m_movies) + ".vxf").c_str());
        CQW_ZCharacter* c = movie ? movie->GetCharacterMng()->GetCharacter(1) : nullptr;
        EXPECT_NE(c, nullptr);
        return c && c->GetType() == CQW_ZCharacter::eTYPE_SHAPE ? static_cast<CQW_ZShape*>(c) : nullptr;
    }

private:
    int m_movies = 0;
};

}  // namespace QuibTest
