// The stand-in HOME menu's data files (docs/formats/home-menu.md): what they hold, how
// the menu reads them, and the writer that puts them on a disc folder (tools/hbmdata,
// run by the build for the sample disc, and the tests).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Host {

// The folder of the files on the disc, and each file's name and exact size.
constexpr const char* kHomeMenuDir = "HomeMenuData/HomeButton2";
struct HomeMenuFile {
    const char* name;  // beginning with a slash, after kHomeMenuDir
    uint32_t size;
};
constexpr int kHomeMenuLanguages = 7;  // Japanese, English, German, French, Spanish, Italian, Dutch
extern const HomeMenuFile kHomeMenuLayouts[kHomeMenuLanguages];
extern const HomeMenuFile kHomeMenuSpeakerSounds;
extern const HomeMenuFile kHomeMenuMessages;
extern const HomeMenuFile kHomeMenuConfig;
extern const HomeMenuFile kHomeMenuButtonSounds;

// A choice's box in menu units (x right, y up, the menu's centre at 0, 0).
struct HomeMenuBox {
    int16_t x, y, width, height;  // (x, y) is the lower left corner
};
constexpr int kHomeMenuChoices = 3;

// What the menu takes from its files.
struct HomeMenuLayout {
    HomeMenuBox boxes[kHomeMenuChoices];
};
struct HomeMenuTexts {
    std::string title;
    std::string choices[kHomeMenuChoices];  // ISO 8859-1
};
struct HomeMenuConfig {
    int dim = 160;     // alpha of the black laid over the game's frame
    bool cursor = true;  // the pointer's cursor is drawn
};

HomeMenuLayout DefaultHomeMenuLayout();
HomeMenuTexts DefaultHomeMenuTexts();

// Readers: false (out untouched) for a buffer that is not such a file.
bool ReadHomeMenuLayout(const void* data, size_t size, HomeMenuLayout& out);
bool ReadHomeMenuTexts(const void* data, size_t size, int language, HomeMenuTexts& out);
bool ReadHomeMenuConfig(const void* data, size_t size, HomeMenuConfig& out);
// The sound archives: 1 speaker sounds, 2 button sounds, 0 not a sound archive.
int ReadHomeMenuSoundKind(const void* data, size_t size);

// Writes every file into discDir/kHomeMenuDir (folders made as needed). False with the
// reason when a file cannot be written.
bool WriteHomeMenuData(const std::string& discDir, std::string& error);

}  // namespace Host
