// Seeds of the savegame fuzz target: a save and its banner committed by the library into
// flash, with the banner's description and texture files as the fixture writes them (see
// tests/Support/FuzzSeeds.h and fuzz/SaveGameInput.h).
#include <string>
#include <vector>

#include "fuzz/FuzzParts.h"
#include "fuzz/SaveGameInput.h"
#include "tests/SaveGameLib/SaveGameFixture.h"
#include "tests/Support/FuzzSeeds.h"

using namespace SaveGameInput;
using SaveGameTest::Pattern;
using TestSupport::MatchSeed;

namespace {

class SaveFuzzSeeds : public SaveGameTest::SaveGameFixture {
protected:
    static std::string Text(const std::vector<u8>& v) { return std::string(v.begin(), v.end()); }
    std::string Setup(uint8_t files, uint8_t fault = 0, uint8_t offset = 0) const {
        return std::string{static_cast<char>(files), static_cast<char>(fault), static_cast<char>(offset)};
    }
    // An input: the flash files as they are now, the disc's banner files, new data.
    std::string Input(const std::string& setup, const std::string& newData) const {
        std::vector<std::string> parts(kPartCount);
        parts[kSetup] = setup;
        parts[kDataFile] = FlashFile("GameSaveData");
        parts[kBannerFile] = FlashFile("banner.bin");
        parts[kIconsInfo] = m_disc.ReadFile("Saves/WII/seticon.dat");
        parts[kBannerImage] = m_disc.ReadFile("Saves/WII/banner.tpl");
        parts[kIconsImage] = m_disc.ReadFile("Saves/WII/icons.tpl");
        parts[kNewData] = newData;
        return FuzzParts::Join(parts);
    }
};

const uint8_t kAllFiles = kHasDataFile | kHasBannerFile | kHasIconsInfo | kHasBannerImage | kHasIconsImage;

}  // namespace

TEST_F(SaveFuzzSeeds, MatchTheLibrarysSaves) {
    // One icon keeps the banner small.
    WriteIconsInfo(1);
    WriteTextures(1);
    Start();
    ASSERT_EQ(SaveNew(Pattern(300, 1)), SAVEGAME_OK);
    const std::string newData = Text(Pattern(120, 2));

    // A good save changed in place; the same with a write that stops short.
    MatchSeed("savegame", "change-in-place", Input(Setup(kAllFiles, 0, 10), newData));
    MatchSeed("savegame", "change-short-write", Input(Setup(kAllFiles, kFaultShortWrite | (40 << 2), 75), newData));
    // A new save over it, with and without leave to overwrite, with failing closes.
    MatchSeed("savegame", "create-overwrite-failing-close",
              Input(Setup(kAllFiles | kCreate | kOverwrite, kFaultOneClose), newData));
    MatchSeed("savegame", "create-refused", Input(Setup(kAllFiles | kCreate), newData));
    // The first save of all: no files in flash; then one with its banner's description
    // missing.
    MatchSeed("savegame", "first-save",
              Input(Setup(kHasIconsInfo | kHasBannerImage | kHasIconsImage | kCreate, kFaultTwoCloses), newData));
    MatchSeed("savegame", "no-description", Input(Setup(kAllFiles & ~kHasIconsInfo), newData));
}
