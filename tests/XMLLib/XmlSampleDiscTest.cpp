// The sample disc's XML files reach the game as their caches, written by the build's
// xml2bml step and read through the console file system.
#include <gtest/gtest.h>

#include <string>

#include "Core/CWIIFileSystem.h"
#include "IOLib/CEnFile.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/Support/SettingsScope.h"
#include "tests/XMLLib/XmlTestDocs.h"

// Brings up the console file system first and CEnFile on top of it, then takes them down in
// reverse once the document is closed.
TEST(XmlSampleDisc, GameConfigLoadsFromItsCache) {
    XmlTest::ModeScope mode;
    TestSupport::SettingsScope settings;
    // Points the disc folder at the built sample before the file system is initialised.
    settings->discDir = RR_SAMPLE_DISC;
    NOX::CWIIFileSystem fileSystem;
    fileSystem.Initialize();
    CEnFile::AllocStaticResources();
    CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);

    CQW_AbsXmlMng& m = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = m.OpenRead("Data\\GameConfig.xml");
    ASSERT_TRUE(m.DoSerialize(doc, false));
    CQW_AbsXmlElement* root = doc->m_poRoot;
    EXPECT_EQ(std::u16string(root->GetTagName(nullptr, 0)), u"GameConfig");
    // The search ignores case, so the lower-case tag finds the element however the file spells it.
    CQW_AbsXmlElement* laps = m.Search1stElemByTagname(u"inumlaps", root);
    ASSERT_NE(laps, nullptr);
    EXPECT_EQ(std::u16string(laps->GetAttribute(u"value", nullptr, 0)), u"3");
    // Every direct child of the root must carry a value that is not empty; on failure, the
    // Describe text shows which one does not.
    for (CQW_AbsXmlElement* e = root->GetFirstChild(); e; e = e->m_poNextSibling)
        EXPECT_NE(std::u16string(e->GetAttribute(u"value", nullptr, 0)), u"") << XmlTest::Describe(e);
    m.Close(doc);

    CEnFile::FreeStaticResources();
    CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
    fileSystem.Destroy();
}
