// Text dictionaries written by the writer and read through the game's file layer: the
// lookup order between a movie's dictionary and the shared slots, the manager's slots,
// reloading after a change of language, and files that must be refused.
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "QuibPlayer/Text/QUIB.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"
#include "tests/QuibPlayer/Text/TextTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

using namespace QuibTest;

namespace {

// Writes small text dictionaries onto an in-test disc, loads them through a player and checks
// which text each key and row gives. The fixture supplies the player, its shared text manager and
// a movie with a dictionary of its own; files go on the disc first, then the manager or the movie
// loads them, then lookups are compared. The binary layout is checked by patching bytes of written
// dictionaries and loading them directly. The last tests need no player: they check the writer's
// errors, its byte layout and two seed dictionaries. Lookups here go by key id, so a key is hashed
// before it is asked for.
s32 Id(const char* key) { return static_cast<s32>(QBID(key)); }

// The language directory is static state of the file layer and outlives the player, so the fixture
// saves it before each test and puts it back afterwards. Without that, the "FR" of the reload test
// would leak into later tests.
class TextDictionaries : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_savedLanguage = CEnFile::GetLanguageDirectory();
    }
    void TearDown() override {
        CEnFile::SetLanguageDirectory(m_savedLanguage.c_str());
        PlayerTest::TearDown();
    }
    // The manager belongs to the player, so what a test loads into its slots is also what the
    // movies of that player fall back to.
    CQW_ZTextMng& Texts() { return player->GetTextMng(); }
    // A movie "Menu\m.vxf" with its own dictionary from the source (none when empty).
    CQW_ZFlashFile* MovieWithTexts(const std::string& source) {
        disc.Put("Menu\\m.vxf", Movie(LabelledFrames(2)));
        // The dictionary is tied to the movie by name alone: m.vxf goes with Text\m.zti beside it.
        // It is put on the disc before Load, so that the movie has it from the start.
        if (!source.empty()) disc.Put("Menu\\Text\\m.zti", Dictionary(source));
        const u32 index = player->Load("Menu\\m.vxf");
        return player->GetFile(index);
    }
    std::string m_savedLanguage;
};

TEST_F(TextDictionaries, AMovieFallsBackToTheSharedSlotsInOrder) {
    disc.Put("Menu\\Text\\Common.zti", Dictionary("SHARED\n  slot 0\nBOTH\n  from slot 0\n"));
    disc.Put("Menu\\Text\\CommonExtra.zti", Dictionary("ONLY_EXTRA\n  slot 1\nBOTH\n  from slot 1\n"));
    // The names asked for end in .xml while the disc holds .zti files: the manager exchanges the
    // extension. The order of these two calls decides the slots, Common in 0 and CommonExtra in 1.
    Texts().LoadDictionary("Menu\\Text\\Common.xml");
    Texts().LoadDictionary("Menu\\Text\\CommonExtra.xml");
    CQW_ZFlashFile* movie = MovieWithTexts("OWN\n  the movie's\n");
    ASSERT_NE(movie, nullptr);
    const CQW_ZTextDictionary* own = movie->GetTextDictionary();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetOwner(), movie);
    EXPECT_EQ(own->GetParent(), &Texts());
    // A movie's dictionary carries no file name, unlike one in a slot, which reports its .zti
    // path.
    EXPECT_EQ(own->GetFileName(), nullptr);

    // Asked for in lower case although the source says OWN: ids ignore case.
    EXPECT_EQ(Narrow(own->GetString(Id("own"), 0)), "the movie's");
    EXPECT_EQ(Narrow(own->GetString(Id("ONLY_EXTRA"), 0)), "slot 1");
    // Both slots hold this key, and the lower slot wins.
    EXPECT_EQ(Narrow(own->GetString(Id("both"), 0)), "from slot 0");
    // Compares pointers, not characters: a failed lookup must return the shared constant itself.
    EXPECT_EQ(own->GetString(Id("NOWHERE"), 0), QUIB::UNDEFINED_TEXT);
    // A shared dictionary does not fall back.
    EXPECT_EQ(Texts().GetDictionary(1)->GetString(Id("SHARED"), 0), QUIB::UNDEFINED_TEXT);
    // Through an entry.
    CQW_ZTextEntry entry;
    entry.SetText("Only_Extra", 0);
    EXPECT_EQ(Narrow(entry.GetText(own)), "slot 1");
    EXPECT_TRUE(entry.Exist(&Texts()));
}

TEST_F(TextDictionaries, ARowOutOfRangeDoesNotFallBackInAMovieButDoesAmongSlots) {
    disc.Put("Menu\\Text\\Common.zti", Dictionary("KEY\n  a0\n  a1\n"));
    // KEY has two rows in slot 0 and three in slot 1, so row 2 exists in slot 1 alone. EMPTY_FIRST
    // is a key without rows here and gets its three rows from the next file.
    disc.Put("Menu\\Text\\CommonExtra.zti", Dictionary("KEY\n  b0\n  b1\n  b2\nEMPTY_FIRST\n"));
    disc.Put("Menu\\Text\\Third.zti", Dictionary("EMPTY_FIRST\n  c0\n  c1\n  c2\n"));
    Texts().LoadDictionary("Menu\\Text\\Common.xml");
    Texts().LoadDictionary("Menu\\Text\\CommonExtra.xml");
    Texts().LoadDictionary("Menu\\Text\\Third.xml");
    CQW_ZFlashFile* movie = MovieWithTexts("KEY\n  m0\n  m1\n");
    ASSERT_NE(movie, nullptr);
    // The movie holds the id: its answer stands, the very undefined text.
    EXPECT_EQ(movie->GetTextDictionary()->GetString(Id("KEY"), 2), QUIB::UNDEFINED_TEXT);
    EXPECT_EQ(Narrow(movie->GetTextDictionary()->GetString(Id("KEY"), 1)), "m1");
    // Among the slots an answer out of range moves on.
    EXPECT_EQ(Narrow(Texts().GetString(Id("KEY"), 2)), "b2");
    // Exist follows the same search as GetString: row 2 is found in slot 1, while row 3 is beyond
    // both slots.
    EXPECT_TRUE(Texts().Exist(Id("KEY"), 2));
    EXPECT_FALSE(Texts().Exist(Id("KEY"), 3));
    EXPECT_EQ(Texts().GetString(Id("KEY"), 3), QUIB::UNDEFINED_TEXT);
    // 0 rows in slot 1, 3 in slot 2.
    EXPECT_EQ(Texts().GetNString(Id("EMPTY_FIRST")), 3);
    // The count comes from the first slot that has rows for the key, here 2 from slot 0. It is not
    // the limit for GetString, which found row 2 in slot 1 above.
    EXPECT_EQ(Texts().GetNString(Id("KEY")), 2);
    EXPECT_EQ(Texts().GetNString(Id("NOWHERE")), 0);
}

TEST_F(TextDictionaries, LoadDictionaryTakesEachNameOnceAndFiveSlots) {
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    for (const char* n : names) disc.Put(std::string("Menu\\Text\\") + n + ".zti", Dictionary(std::string(n) + "\n  x\n"));
    disc.Put("Menu\\Text\\Common.zti", Dictionary("K\n  k\n"));
    Texts().LoadDictionary("Menu\\Text\\Common.xml");
    Texts().LoadDictionary("Menu\\Text\\Common.xml");
    // The .zti spelling names the same dictionary as the .xml one, so neither repeat takes a slot
    // and slot 1 stays empty.
    Texts().LoadDictionary("Menu\\Text\\Common.zti");
    EXPECT_EQ(Texts().GetDictionary(1), nullptr);
    ASSERT_NE(Texts().GetDictionary(0), nullptr);
    EXPECT_STREQ(Texts().GetDictionary(0)->GetFileName(), "Menu\\Text\\Common.zti");
    // Common already holds slot 0, so A to D fill slots 1 to 4, and E and F are left over.
    for (const char* n : names) Texts().LoadDictionary((std::string("Menu\\Text\\") + n + ".xml").c_str());
    for (int slot = 0; slot < CQW_ZTextMng::kSlots; ++slot) ASSERT_NE(Texts().GetDictionary(slot), nullptr) << slot;
    // The sixth name found no slot.
    EXPECT_EQ(Texts().GetString(Id("E"), 0), QUIB::UNDEFINED_TEXT);
    EXPECT_EQ(Narrow(Texts().GetString(Id("D"), 0)), "x");
}

// Names compare up to the extension of their file name: a dot in a directory does not
// cut them short, and a name without extension loads nothing.
TEST_F(TextDictionaries, LoadDictionaryNamesWithDotsInTheirDirectory) {
    // If names were cut at their first dot, both would shorten to "Menu" and the second load would
    // be taken for a repeat of the first.
    disc.Put("Menu.v2\\Text\\One.zti", Dictionary("ONE\n  1\n"));
    disc.Put("Menu.v2\\Text\\Two.zti", Dictionary("TWO\n  2\n"));
    Texts().LoadDictionary("Menu.v2\\Text\\One.xml");
    Texts().LoadDictionary("Menu.v2\\Text\\Two.xml");
    EXPECT_EQ(Narrow(Texts().GetString(Id("ONE"), 0)), "1");
    EXPECT_EQ(Narrow(Texts().GetString(Id("TWO"), 0)), "2");
    Texts().LoadDictionary("Menu.v2\\Text\\Two");
    EXPECT_EQ(Texts().GetDictionary(2), nullptr);
    EXPECT_TRUE(CQW_ZTextMng::SameDictionaryName("a.b\\c.xml", "a.b\\c.zti"));
    EXPECT_FALSE(CQW_ZTextMng::SameDictionaryName("a.b\\c.xml", "a.b\\d.xml"));
    // One name being the start of the other is not enough: the whole part before the extension
    // must match.
    EXPECT_FALSE(CQW_ZTextMng::SameDictionaryName("Common.xml", "CommonExtra.xml"));
}

TEST_F(TextDictionaries, ReloadFollowsTheLanguageDirectory) {
    disc.Put("Menu\\Text\\Common.zti", Dictionary("HELLO\n  Hello\n"));
    disc.Put("Menu\\Text\\FR\\Common.zti", Dictionary("HELLO\n  Bonjour\n"));
    disc.Put("Menu\\Text\\FR\\m.zti", Dictionary("TITLE\n  Titre\n"));
    Texts().LoadDictionary("Menu\\Text\\Common.xml");
    CQW_ZFlashFile* movie = MovieWithTexts("TITLE\n  Title\n");
    ASSERT_NE(movie, nullptr);
    disc.Put("Menu\\r.vxf", Movie(LabelledFrames(2)));
    disc.Put("Menu\\Text\\r.zti", Dictionary("TITLE\n  Resident\n"));
    // A resident movie is kept apart from the loaded ones and is reached through GetResidentFile,
    // so the reload has to visit both kinds.
    const u32 resident = player->LoadInMemory("Menu\\r.vxf", true);
    ASSERT_NE(resident, 0u);
    EXPECT_EQ(Narrow(movie->GetTextDictionary()->GetString(Id("HELLO"), 0)), "Hello");
    EXPECT_EQ(Narrow(movie->GetTextDictionary()->GetString(Id("TITLE"), 0)), "Title");

    CEnFile::SetLanguageDirectory("FR");
    player->ReloadTextDictionaries();
    // The dictionary is fetched from the movie again after each reload rather than kept in a
    // variable, because a reload can replace it or leave none.
    EXPECT_EQ(Narrow(movie->GetTextDictionary()->GetString(Id("HELLO"), 0)), "Bonjour");
    EXPECT_EQ(Narrow(movie->GetTextDictionary()->GetString(Id("TITLE"), 0)), "Titre");
    // The resident movie has no French dictionary: the plain one is read again.
    EXPECT_EQ(Narrow(player->GetResidentFile(resident)->GetTextDictionary()->GetString(Id("TITLE"), 0)), "Resident");

    // Files gone: every dictionary empties, texts read "#UNDEF#".
    disc.Remove("Menu\\Text\\FR\\Common.zti");
    // The plain file has to go as well as the French one, otherwise the reload would fall back to
    // it as it did for the resident movie.
    disc.Remove("Menu\\Text\\Common.zti");
    disc.Remove("Menu\\Text\\FR\\m.zti");
    disc.Remove("Menu\\Text\\m.zti");
    player->ReloadTextDictionaries();
    EXPECT_EQ(Texts().GetDictionary(0), nullptr);
    EXPECT_EQ(movie->GetTextDictionary(), nullptr);
    CQW_ZTextEntry entry;
    entry.SetText("HELLO", 0);
    EXPECT_EQ(entry.GetText(&Texts()), QUIB::UNDEFINED_TEXT);
    EXPECT_EQ(Narrow(entry.GetText(&Texts())), "#UNDEF#");
}

// Damaged files: each is refused as a missing one would be.
TEST_F(TextDictionaries, DamagedFilesAreRefused) {
    const std::string good = Dictionary("A\n  one\n  two\nB\n  three\n");
    // Entries sorted by id: the first entry's fields start at 20.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        Host::StoreBE32(&bytes[at], value);
        return bytes;
    };
    // An entry is 12 bytes: row count at +0, id at +4, row table offset at +8. The first starts at
    // 20 and the second at 32, so 28 is the first table offset and 36 the second id.
    const uint32_t firstTable = Host::LoadBE32(&good[28]);
    // Offsets count from the start of their entry, not of the file, hence the 20 added to reach
    // the table. A table holds one 4-byte text offset a row.
    const uint32_t firstText = Host::LoadBE32(&good[20 + firstTable]);
    // Some values traced: a count of 0x7FFF asks for 32767 x 12 bytes of entries; an offset of 4
    // lands at 20 + 4 = 24, inside the first entry; 1000 rows need a 4000-byte table. An id of
    // 0x7FFFFFFF is the largest signed one, so the id after it cannot be in order.
    const struct {
        const char* what;
        std::string bytes;
    } kCases[] = {
        {"shorter than the header", good.substr(0, 19)},
        {"empty", std::string()},
        {"entries past the end", good.substr(0, 12) + std::string("\x7F\xFF", 2) + good.substr(14)},
        {"a row table past the end", patched(28, 0x7FFFFFF0u)},
        {"a row table inside the entries", patched(28, 4)},
        {"rows past the end", patched(20, 1000)},
        {"a text past the end", patched(20 + firstTable, 0x7FFFFFF0u)},
        {"a text at an odd offset", patched(20 + firstTable, firstText + 1)},
        {"a text inside the entries", patched(20 + firstTable, 4)},
        {"a text without terminator", good.substr(0, good.size() - 2)},
        {"ids out of order", patched(24, 0x7FFFFFFFu)},
        {"ids repeated", patched(24, Host::LoadBE32(&good[36]))},
    };
    for (const auto& c : kCases) {
        disc.Put("Menu\\Text\\Bad.zti", c.bytes);
        EXPECT_EQ(CQW_ZTextDictionary::LoadBinary(&Texts(), nullptr, "Menu\\Text\\Bad.zti"), nullptr) << c.what;
    }
    // The undamaged bytes must load, which shows that the refusals above come from the patches and
    // not from the way the file is made.
    disc.Put("Menu\\Text\\Good.zti", good);
    CQW_ZTextDictionary* dictionary = CQW_ZTextDictionary::LoadBinary(&Texts(), nullptr, "Menu\\Text\\Good.zti");
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(Narrow(dictionary->GetString(Id("A"), 1)), "two");
    dictionary->Release();
    EXPECT_EQ(CQW_ZTextDictionary::LoadBinary(&Texts(), nullptr, "Menu\\Text\\Missing.zti"), nullptr);
}

// Texts may share their characters (one text the tail of another): each character is
// turned to host order once.
TEST_F(TextDictionaries, SharedTextTailsAreReadOnce) {
    std::string bytes = Dictionary("A\n  abc\nB\n  x\n");
    // Point B's row at the "bc" inside A's text.
    const uint32_t aTable = Host::LoadBE32(&bytes[28]);
    const uint32_t aText = Host::LoadBE32(&bytes[20 + aTable]);
    // Entries are sorted by id, and ids are hashes, so the order of A and B in the file does not
    // follow from the source.
    const bool aFirst = Host::LoadBE32(&bytes[24]) == QBID("A");
    const size_t bEntry = aFirst ? 32 : 20, aEntry = aFirst ? 20 : 32;
    (void)aEntry;
    const uint32_t bTable = Host::LoadBE32(&bytes[bEntry + 8]);
    const size_t aTextAt = 20 + aText;
    // A row's offset counts from its own entry, so the file position is reduced by B's entry
    // start. The 2 skips one 16-bit character.
    Host::StoreBE32(&bytes[bEntry + bTable], static_cast<uint32_t>(aTextAt + 2 - bEntry));
    disc.Put("Menu\\Text\\Tail.zti", bytes);
    CQW_ZTextDictionary* dictionary = CQW_ZTextDictionary::LoadBinary(&Texts(), nullptr, "Menu\\Text\\Tail.zti");
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(Narrow(dictionary->GetString(Id("A"), 0)), "abc");
    // If each text were converted separately, the shared characters would be swapped twice on a
    // little-endian host and end up in file order again.
    EXPECT_EQ(Narrow(dictionary->GetString(Id("B"), 0)), "bc");
    dictionary->Release();
}

TEST(ZtiWriter, SourceErrorsNameTheirLine) {
    const struct {
        const char* source;
        const char* error;
    } kCases[] = {
        {"  row first\n", "line 1: a row before the first key"},
        {"A\n  one\nB\na\n", "line 4: the key's id is that of line 1"},
        {"A\n  \"open\n", "line 2: the quote is not closed"},
        {"A\n  bad\\q\n", "line 2: unknown escape \\q"},
        {"@12\n", "line 1: an id is '@' and eight hexadecimal digits"},
    };
    // The strings are new for each case, so no error text can be left over from the case before.
    // The third case fails because "a" and "A" hash to the same id.
    for (const auto& c : kCases) {
        std::string bytes, error;
        EXPECT_FALSE(Zti::Write(c.source, &bytes, &error)) << c.source;
        EXPECT_EQ(error, c.error);
    }
    // Ids sorted as signed numbers; texts big-endian; "@" ids as given.
    std::string bytes, error;
    // 0xFFFFFFFF is -1 as a signed number, so it comes before 1 although the source lists it
    // second. The quotes keep the space at the end of its text.
    ASSERT_TRUE(Zti::Write("@00000001\n  \"\"\n@FFFFFFFF\n  \"\\u00e9 \"\n", &bytes, &error)) << error;
    EXPECT_EQ(Host::LoadBE16(&bytes[12]), 2);
    EXPECT_EQ(Host::LoadBE32(&bytes[24]), 0xFFFFFFFFu);
    EXPECT_EQ(Host::LoadBE32(&bytes[36]), 1u);
    // Follows the first entry, that of id -1: its table offset is at 28, the table's first row
    // gives the text offset, and both count from 20.
    const uint32_t text = 20 + Host::LoadBE32(&bytes[20 + Host::LoadBE32(&bytes[28])]);
    EXPECT_EQ(Host::LoadBE16(&bytes[text]), 0xE9);
    EXPECT_EQ(Host::LoadBE16(&bytes[text + 2]), 0x20);
    // A text ends with a 16-bit zero.
    EXPECT_EQ(Host::LoadBE16(&bytes[text + 4]), 0);
}

TEST(ZtiSeeds, WrittenByTheWriter) {
    TestSupport::MatchSeed("zti", "common.zti",
                           Dictionary("# the shared texts\nHELLO\n  Hello\n  \"  spaced  \"\nEMPTY\nTITLE\n  Ridge "
                                      "Runners\n  \\u00c9t\\u00e9\n  line\\nbreak\n"));
    // The source order is lowest, highest, zero, so the writer has to sort: as signed numbers
    // 0x80000000 comes first, then 0, then 0x7FFFFFFF.
    TestSupport::MatchSeed("zti", "ids.zti", Dictionary("@80000000\n  lowest\n@7FFFFFFF\n  highest\n@00000000\n  \"\"\n"));
}

}  // namespace
