// The menus' dictionary sources (data/menu/Text, English, and its USFrench folder) read as
// the dictionary writer reads them: French puts a space before a colon ("B : Retour"), and
// a race, track, car or brand is named alike by every dictionary that names it, so a
// player meets one name for it on every screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GenericLib/QWHash.h"
#include "XMLLib/CQW_XmlTextConv.h"
#include "tools/ztiwrite/ZtiWriter.h"

namespace {

namespace fs = std::filesystem;

struct Dictionary {
    std::string file;
    std::vector<Zti::Entry> entries;
};

std::string Folder(const char* language) {
    std::string folder = std::string(RR_SOURCE_DIR) + "/data/menu/Text";
    return *language ? folder + "/" + language : folder;
}

std::vector<Dictionary> Dictionaries(const char* language) {
    std::vector<Dictionary> out;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder(language))) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream source;
        source << in.rdbuf();
        Dictionary d;
        d.file = e.path().filename().string();
        std::string error;
        EXPECT_TRUE(Zti::Parse(source.str(), &d.entries, &error)) << d.file << ": " << error;
        out.push_back(std::move(d));
    }
    std::sort(out.begin(), out.end(), [](const Dictionary& a, const Dictionary& b) { return a.file < b.file; });
    return out;
}

std::string Utf8(const std::u16string& text) { return CQW_XmlTextConv::WideToUtf8(text.c_str()); }

// A time's placeholder ("--:--:--") or a lone separator (":"): no French sentence.
bool IsTimeSeparatorOnly(const std::u16string& row) {
    return row.find_first_not_of(u":-. ") == std::u16string::npos;
}

// Where a French colon is not preceded by a space (plain or no-break); npos when none.
size_t BareColon(const std::u16string& row) {
    if (IsTimeSeparatorOnly(row)) return std::u16string::npos;
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i] == u':' && (i == 0 || (row[i - 1] != u' ' && row[i - 1] != u'\u00A0'))) return i;
    return std::u16string::npos;
}

TEST(MenuDictionaries, EveryFrenchColonStandsAfterASpace) {
    // The rule itself, on texts of the kinds the dictionaries hold.
    EXPECT_EQ(BareColon(u"B: Retour"), 1u);
    EXPECT_EQ(BareColon(u"Saison:"), 6u);
    EXPECT_EQ(BareColon(u":x"), 0u);
    EXPECT_EQ(BareColon(u"B : Retour"), std::u16string::npos);
    EXPECT_EQ(BareColon(u"Astuce\u00A0: gagnez"), std::u16string::npos);
    EXPECT_EQ(BareColon(u"--:--:--"), std::u16string::npos);
    EXPECT_EQ(BareColon(u":"), std::u16string::npos);

    const std::vector<Dictionary> french = Dictionaries("USFrench");
    ASSERT_GT(french.size(), 10u);
    for (const Dictionary& d : french)
        for (const Zti::Entry& e : d.entries)
            for (size_t r = 0; r < e.rows.size(); ++r)
                EXPECT_EQ(BareColon(e.rows[r]), std::u16string::npos)
                    << d.file << " key " << e.id << " row " << r << ": \"" << Utf8(e.rows[r]) << "\"";
}

TEST(MenuDictionaries, ARaceTrackCarOrBrandHasOneNameOnEveryScreen) {
    const char* const kNames[] = {"RACES", "RACES_DESC", "TRACKS", "CARS", "BRANDS"};
    for (const char* language : {"", "USFrench"}) {
        SCOPED_TRACE(*language ? language : "English");
        const std::vector<Dictionary> all = Dictionaries(language);
        for (const char* key : kNames) {
            const int32_t id = static_cast<int32_t>(QBID(key));
            // Per row: the first dictionary that gave it and its text.
            std::map<size_t, std::pair<std::string, std::u16string>> first;
            int holders = 0;
            for (const Dictionary& d : all) {
                for (const Zti::Entry& e : d.entries) {
                    if (e.id != id) continue;
                    ++holders;
                    for (size_t r = 0; r < e.rows.size(); ++r) {
                        auto seen = first.emplace(r, std::make_pair(d.file, e.rows[r]));
                        EXPECT_EQ(Utf8(e.rows[r]), Utf8(seen.first->second.second))
                            << key << " row " << r << ": " << d.file << " against " << seen.first->second.first;
                    }
                }
            }
            EXPECT_GE(holders, 2) << key << " is named by more than one dictionary";
        }
    }
}

}  // namespace
