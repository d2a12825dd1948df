// The XML layer as the engine reads through it: installed by the manager, documents
// opened and loaded by the manager, texts handed over as 8-bit text; a wave pack loaded
// through it.
#include <gtest/gtest.h>

#include "Engine/Sound/CWIIWaveBank.h"
#include "Engine/Sound/CWavePack.h"
#include "Platform/SP/SPBankWriter.h"
#include "XMLLib/CQW_XmlEngineReader.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/XMLLib/XmlTestDocs.h"

using namespace XmlTest;

namespace {

// The second wave has a lower-case tag and lacks most fields, and an unrelated element stands
// between the two.
const char kPack[] =
    "<WavePack>"
    "<Wave><szResourceName>\"Horn\"</szResourceName><szFileName>horn.wav</szFileName><fAttenuator>0.5</fAttenuator>"
    "<iCategory>5</iCategory><bIs3D>True</bIs3D></Wave>"
    "<Other/>"
    "<wave><szResourceName>Caf\xC3\xA9</szResourceName></wave>"
    "</WavePack>";

}  // namespace

TEST(XmlEngineReader, TheManagerInstallsItAndItReadsTheTree) {
    ModeScope mode;
    MemoryFiles files;
    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    EXPECT_EQ(NOX::GetXmlReader(), &CQW_XmlEngineReader::Instance());
    NOX::IXmlReader& xml = CQW_XmlEngineReader::Instance();
    files.files["Sfx\\Pack.xml"] = kPack;
    // The reader hands out 8-bit text in either string mode, so every expectation in the loop is
    // the same for both.
    for (bool wide : {true, false}) {
        CQW_AbsXmlMng::s_bUnicode = wide;
        NOX::IXmlReader::Document* doc = xml.Open("Sfx\\Pack.xml");
        ASSERT_NE(doc, nullptr);
        NOX::IXmlReader::Element* root = xml.GetRootElement(doc);
        ASSERT_EQ(xml.GetChildCount(root), 3);
        // An index equal to the child count is already out of range and gives null.
        EXPECT_EQ(xml.GetChild(root, 3), nullptr);
        // Room for seven characters and the terminator, which is why "szFileName" comes back as
        // "szFileN".
        char text[8];
        xml.GetTagName(xml.GetChild(root, 1), text, sizeof text);
        EXPECT_STREQ(text, "Other");
        NOX::IXmlReader::Element* horn = xml.GetChild(root, 0);
        ASSERT_EQ(xml.GetChildCount(horn), 5);
        xml.GetText(xml.GetChild(horn, 0), text, sizeof text);
        EXPECT_STREQ(text, "Horn");  // its quotes dropped
        xml.GetTagName(xml.GetChild(horn, 1), text, sizeof text);
        EXPECT_STREQ(text, "szFileN");  // cut to fit
        xml.GetText(xml.GetChild(xml.GetChild(root, 2), 0), text, sizeof text);
        EXPECT_STREQ(text, "Caf\xE9");  // Latin-1
        xml.GetText(xml.GetChild(root, 1), text, sizeof text);
        // The buffer still held the previous text, so an empty element must write an empty string.
        EXPECT_STREQ(text, "");
        xml.Close(doc);
    }
    EXPECT_EQ(xml.Open("Sfx\\Missing.xml"), nullptr);
    files.files["Sfx\\Broken.xml"] = "<WavePack><Wave>";
    EXPECT_EQ(xml.Open("Sfx\\Broken.xml"), nullptr);
}

TEST(XmlEngineReader, AWavePackLoadsThroughIt) {
    ModeScope mode;
    MemoryFiles files;
    // Two separate stores are in play: the XML comes from files, the bank's table and samples from
    // engineFiles.
    TestSupport::MemoryFileSystem engineFiles;  // the bank is read through the engine's file API
    SPBankWriter writer;
    SPBankSound sound;
    sound.pcm.assign(640, 1000);
    // One sound is added for each of the two wave elements in kPack.
    writer.Add(sound);
    writer.Add(sound);
    std::vector<u8> table, samples;
    ASSERT_TRUE(writer.Write(table, samples));
    // The bank files share the pack's path and differ only in their extensions, .spt and .spd.
    engineFiles.Put("Sfx\\Pack.spt", table.data(), table.size());
    engineFiles.Put("Sfx\\Pack.spd", samples.data(), samples.size());

    CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    files.files["Sfx\\Pack.xml"] = kPack;
    CWavePack pack;
    ASSERT_EQ(pack.Load("Sfx\\Pack.xml", false), 1);
    // Of the three children two count: "wave" matches despite its case, and "Other" is skipped.
    ASSERT_EQ(pack.GetWavesNumber(), 2);
    EXPECT_STREQ(pack.GetWave(0)->szResourceName.c_str(), "Horn");
    // The file name in the XML is bare; loading puts the pack's own folder in front.
    EXPECT_STREQ(pack.GetWave(0)->szFileName.c_str(), "Sfx\\horn.wav");
    EXPECT_TRUE(pack.GetWave(0)->bIs3D);
    EXPECT_EQ(pack.GetWave(0)->iCategory, 5);
    // Waves are tied to the bank by position, so the first element gets bank wave 0.
    EXPECT_EQ(pack.GetWave(0)->waves[0], pack.GetWaveBank()->GetWave(0));
    EXPECT_STREQ(pack.GetWave(1)->szResourceName.c_str(), "Caf\xE9");
}
