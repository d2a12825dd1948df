// Wave packs and wave banks: the records a pack gives, the bank waves they name, and the
// packs and banks that are refused without keeping anything.
#include <gtest/gtest.h>

#include "Engine/Sound/CWIIWaveBank.h"
#include "Engine/Sound/CWavePack.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Engine/Sound/SoundTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Support/FuzzSeeds.h"
#include "fuzz/FuzzParts.h"

using namespace NOX;

namespace {

// Files in memory and the TinyXML reader; no audio device is needed to load.
class Packs : public ::testing::Test {
protected:
    // gtest builds a new fixture for every test, so a test may overwrite or erase these bank files
    // without touching the next one.
    void SetUp() override { SoundTest::PutBank(files, "Sfx/Test", SoundTest::TestBank()); }
    // A pack of the given "Wave" elements (and whatever else) for the test bank.
    void PutPack(const std::string& body) { files.Put("Sfx/Test.xml", "<WavePack>" + body + "</WavePack>"); }

    // Declared first and so destroyed last: the files and the reader go while the scope still
    // stands.
    EngineTest::Scope scope;
    TestSupport::MemoryFileSystem files;
    SoundTest::TinyXmlReader xml;
};

// The name has to come first, since the pack reads fields by position. Whatever is in rest fills
// the second place onwards.
std::string Wave(const std::string& name, const std::string& rest = "") {
    return "<Wave><szResourceName>" + name + "</szResourceName>" + rest + "</Wave>";
}

}  // namespace

TEST_F(Packs, EveryFieldOfAWaveIsReadInItsPlace) {
    files.Put("Sfx/Test.xml", SoundTest::TestPackXml());
    CWavePack pack;
    // Only the document is named here. The bank's .spt and .spd are found beside it under the same
    // base name.
    ASSERT_EQ(pack.Load("Sfx/Test.xml", false), 1);
    EXPECT_TRUE(pack.IsLoaded());
    EXPECT_STREQ(pack.GetName(), "Sfx/Test.xml");
    ASSERT_EQ(pack.GetWavesNumber(), 3);
    // Valid indexes run from 0 to 2, and the count itself already gives null.
    EXPECT_EQ(pack.GetWave(3), nullptr);
    const CWavePack::SWave* hum = pack.GetWave(1);
    EXPECT_STREQ(hum->szResourceName.c_str(), "Hum");
    EXPECT_STREQ(hum->szFileName.c_str(), "Sfx/hum.wav");  // the pack's directory
    EXPECT_FLOAT_EQ(hum->fAttenuator, 1.0f);
    EXPECT_EQ(hum->iCategory, 3);
    EXPECT_TRUE(hum->bIs3D);
    ASSERT_EQ(hum->GetWavesCount(), 1);
    CWIIWaveBank* bank = pack.GetWaveBank();
    ASSERT_EQ(bank->GetNumWaves(), 3);
    // Records and bank entries pair up by position: record 1 gives bank wave 1 its name, and the
    // record points to that same wave object.
    EXPECT_EQ(hum->waves[0], bank->GetWave(1));
    EXPECT_EQ(bank->GetWave("Hum"), bank->GetWave(1));
    EXPECT_EQ(bank->GetWave("hum"), nullptr);  // names are exact
    EXPECT_EQ(bank->GetWave(3), nullptr);
    EXPECT_EQ(bank->GetWave(-1), nullptr);
    EXPECT_FLOAT_EQ(pack.GetWave(0)->fAttenuator, 0.8f);
    EXPECT_FALSE(pack.GetWave(0)->bIs3D);
    EXPECT_EQ(pack.GetWave(2)->iCategory, 2);
    EXPECT_EQ(xml.open, 0);
}

TEST_F(Packs, MissingAndMisnamedFieldsKeepTheirDefaults) {
    // A field must have both the right place and the right name. The order is resource name, file
    // name, attenuator, category, 3D flag, channel count. A wrong name uses up its place and
    // leaves the default, without shifting the fields after it.
    PutPack(Wave("A") +                                                                  // nothing but the name
            Wave("B", "<szFileName>b</szFileName><fAttenuator>2</fAttenuator><iCategory>4</iCategory>"
                      "<bIs3D>TRUE</bIs3D><Channels>2</Channels>") +                     // sixth misnamed
            Wave("C", "<szFile>c</szFile><fAttenuator>0.25</fAttenuator><iCategory>x</iCategory>"
                      "<bIs3D>yes</bIs3D>") +                                            // second misnamed
            "<Comment>not a wave</Comment>");
    CWavePack pack;
    ASSERT_EQ(pack.Load("Sfx/Test.xml", false), 1);
    // Three, not four: the Comment element is passed over and takes no record number.
    ASSERT_EQ(pack.GetWavesNumber(), 3);
    const CWavePack::SWave* a = pack.GetWave(0);
    EXPECT_STREQ(a->szFileName.c_str(), "");
    EXPECT_FALSE(a->bIs3D);
    EXPECT_EQ(a->iCategory, 0);
    EXPECT_EQ(a->fAttenuator, 1.0f);
    ASSERT_EQ(a->GetWavesCount(), 1);  // no sixth element: one channel
    EXPECT_EQ(a->waves[0], pack.GetWaveBank()->GetWave(0));
    const CWavePack::SWave* b = pack.GetWave(1);
    EXPECT_TRUE(b->bIs3D);  // "TRUE"
    EXPECT_EQ(b->iCategory, 4);
    EXPECT_EQ(b->fAttenuator, 2.0f);
    // Absent and misnamed differ here: without a sixth element a record gets one channel, with a
    // misnamed one it gets none and a null array. Check the count before indexing waves.
    EXPECT_EQ(b->GetWavesCount(), 0);  // a sixth element of another name: none
    EXPECT_EQ(b->waves, nullptr);
    const CWavePack::SWave* c = pack.GetWave(2);
    EXPECT_STREQ(c->szFileName.c_str(), "");  // consumed, not read
    EXPECT_EQ(c->fAttenuator, 0.25f);         // the next position still is
    // The name is right but "x" is not a number, so the result is 0, the same as the default.
    EXPECT_EQ(c->iCategory, 0);
    EXPECT_FALSE(c->bIs3D);  // "yes" leaves it
}

TEST_F(Packs, NamesFindTheFirstWaveAndChannelsTheirNumberedWaves) {
    // Twin, Twin and Duo take bank waves 0 to 2. Duo asks for two channels, which are looked up by
    // its name with the channel number added: Duo0 and Duo1.
    PutPack(Wave("Twin") + Wave("Twin") + Wave("Duo", "<szFileName/><fAttenuator>1</fAttenuator><iCategory>0"
                                                      "</iCategory><bIs3D>false</bIs3D><uiChannelsCount>2"
                                                      "</uiChannelsCount>"));
    SPBankWriter four = SoundTest::TestBank();
    SPBankSound extra;
    // Just 10 ms of tone; these entries matter for their positions, not for their sound.
    extra.pcm = SoundTest::Tone(100.0, 320, 32000, 0.5);
    four.Add(extra);
    four.Add(extra);
    // Replaces the bank from SetUp with one of five entries, the two added ones at 3 and 4, so
    // that Duo0 and Duo1 have waves to name.
    SoundTest::PutBank(files, "Sfx/Test", four);
    // The bank's extra waves are named by records of their own.
    files.Get("Sfx/Test.xml").insert(files.Get("Sfx/Test.xml").size() - std::string("</WavePack>").size(),
                                     Wave("Duo0") + Wave("Duo1"));
    CWavePack pack;
    // Duo comes before Duo0 and Duo1 in the document, so its waves cannot be resolved while its
    // own record is being read: the later names must be in place first.
    ASSERT_EQ(pack.Load("Sfx/Test.xml", false), 1);
    CWIIWaveBank* bank = pack.GetWaveBank();
    EXPECT_EQ(pack.GetWave(0)->waves[0], bank->GetWave(0));
    // Bank wave 1 is called Twin as well, but a search by name stops at wave 0, so the second
    // record shares the first one's wave.
    EXPECT_EQ(pack.GetWave(1)->waves[0], bank->GetWave(0));  // the first of the name
    const CWavePack::SWave* duo = pack.GetWave(2);
    ASSERT_EQ(duo->GetWavesCount(), 2);
    EXPECT_EQ(duo->waves[0], bank->GetWave(3));
    EXPECT_EQ(duo->waves[1], bank->GetWave(4));
}

TEST_F(Packs, FewerWavesThanTheBankHoldsLeaveTheRestUnnamed) {
    // One record for three entries is accepted; the reverse, four records for three entries, is
    // refused in the test of refused packs.
    PutPack(Wave("Only"));
    CWavePack pack;
    ASSERT_EQ(pack.Load("Sfx/Test.xml", false), 1);
    EXPECT_STREQ(pack.GetWaveBank()->GetWave(0)->GetName().c_str(), "Only");
    // The wave is still there and can be reached by index, with an empty name.
    EXPECT_STREQ(pack.GetWaveBank()->GetWave(2)->GetName().c_str(), "");
}

TEST_F(Packs, ARefusedPackOrBankKeepsNothing) {
    auto doc = [](const std::string& body) { return "<WavePack>" + body + "</WavePack>"; };
    std::vector<u8> table, samples;
    ASSERT_TRUE(SoundTest::TestBank().Write(table, samples));
    const std::string whole(table.begin(), table.end());
    std::string refused = whole;
    // The table's 16-byte header and the entry's 4-byte type come first, which puts the rate at
    // offset 20.
    refused.replace(16 + 4, 4, 4, '\0');  // the first entry's rate: 0 Hz
    const struct {
        const char* what;
        std::string pack;  // empty: no document
        bool samples;
        std::string table;  // empty: the test bank's
    } cases[] = {
        {"no document", "", true, ""},
        {"not XML", "<WavePack><Wave>", true, ""},
        {"no .spd", doc(Wave("a")), false, ""},
        {"more waves than entries", doc(Wave("a") + Wave("b") + Wave("c") + Wave("d")), true, ""},
        {"a table the library refuses", doc(Wave("a")), true, refused},
        {"a table cut short", doc(Wave("a")), true, whole.substr(0, 40)},
    };
    for (const auto& c : cases) {
        // The full bank is put back before a case removes or replaces its part. Done later, this
        // would undo the damage the case is about.
        SoundTest::PutBank(files, "Sfx/Test", SoundTest::TestBank());
        if (!c.samples) files.files.erase("Sfx/Test.spd");
        if (!c.table.empty()) files.Put("Sfx/Test.spt", c.table);
        // Clears the document of the round before, so a case with an empty pack really has none
        // wherever it stands in the list.
        files.files.erase("Sfx/Test.xml");
        if (!c.pack.empty()) files.Put("Sfx/Test.xml", c.pack);
        EngineTest::HeapWatch heaps;
        {
            // The pack lives in an inner block so that its destructor has run before the heaps are
            // compared.
            CWavePack pack;
            EXPECT_EQ(pack.Load("Sfx/Test.xml", true), 0) << c.what;
            EXPECT_FALSE(pack.IsLoaded()) << c.what;
            EXPECT_EQ(pack.GetWavesNumber(), 0) << c.what;
            EXPECT_EQ(pack.GetWaveBank(), nullptr) << c.what;
        }
        EXPECT_TRUE(heaps.Balanced()) << c.what;
        EXPECT_EQ(xml.open, 0) << c.what;
    }
    // Without the game's XML layer nothing is read.
    SoundTest::PutBank(files, "Sfx/Test", SoundTest::TestBank());
    files.Put("Sfx/Test.xml", SoundTest::TestPackXml());
    // Every file is in place now, so the missing reader alone can cause the failure. The old
    // reader is kept because the next load needs it back.
    NOX::IXmlReader* layer = NOX::SetXmlReader(nullptr);
    CWavePack pack;
    EXPECT_EQ(pack.Load("Sfx/Test.xml", false), 0);
    NOX::SetXmlReader(layer);
    // The same pack object loads after its failure, so a refused load leaves it usable.
    EXPECT_EQ(pack.Load("Sfx/Test.xml", false), 1);
    // Loaded again, what it held goes first.
    PutPack(Wave("a"));
    // Three records give way to one; the new waves are not added to the old.
    EXPECT_EQ(pack.Load("Sfx/Test.xml", false), 1);
    EXPECT_EQ(pack.GetWavesNumber(), 1);
}

TEST_F(Packs, ABankOpensOnceAndFreesItsFilesWithItself) {
    const u32 before = EngineTest::HeapWatch::FreeExternalBytes();
    CWIIWaveBank* bank = NOX_NEW CWIIWaveBank;
    // The extension is ignored: the bank takes the base name and opens the .spt and .spd that
    // belong to it.
    ASSERT_EQ(bank->Open("Sfx/Test.whatever", false), 1);
    EXPECT_LT(EngineTest::HeapWatch::FreeExternalBytes(), before);
    EXPECT_EQ(bank->GetNumWaves(), 3);
    // A bank that is already open refuses a second Open and keeps its three waves, whereas a pack
    // replaces what it held.
    EXPECT_EQ(bank->Open("Sfx/Test.spt", false), 0);
    EXPECT_EQ(bank->GetNumWaves(), 3);
    EXPECT_EQ(bank->Save("x"), 0);
    EXPECT_EQ(bank->AddWave("x", GString("y")), 0);
    // A wave kept by someone else outlives the bank's list, not the samples: the sounds
    // that play it are terminated before their bank goes.
    CWIIWave* wave = static_cast<CWIIWave*>(bank->GetWave(0));
    // The bank's waves read straight from the samples the bank loaded, which is why the samples
    // must outlive any playing sound.
    EXPECT_TRUE(wave->IsInMemory());
    EXPECT_EQ(wave->GetSampleEntry().sampleRate, 32000u);
    // This gives back the bank's external memory in full, so the wave pointer taken above must not
    // be used from here on.
    Release(bank);
    EXPECT_EQ(EngineTest::HeapWatch::FreeExternalBytes(), before);
}

TEST_F(Packs, TheSeedOfThePackTargetIsTheTestPackAndBank) {
    std::vector<u8> table, samples;
    ASSERT_TRUE(SoundTest::TestBank().Write(table, samples));
    // The three parts are joined in a fixed order: document, table, samples. Changing the test
    // pack or bank changes these bytes, and the stored seed then no longer matches.
    TestSupport::MatchSeed("wave_pack", "test-pack",
                           FuzzParts::Join({SoundTest::TestPackXml(), std::string(table.begin(), table.end()),
                                            std::string(samples.begin(), samples.end())}));
}
