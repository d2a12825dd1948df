// Game files read as XML text (no binary cache looked for first) from the files the test
// serves through the file layer's RAM drive only, not the sample disc's; the XML layer's
// options are put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "XMLLib/CQW_XmlMng.h"
#include "tests/IOLib/EnFileFakes.h"

namespace GameLibTest {

class XmlFilesTest : public IOLibTest::EnFileTest {
protected:
    void SetUp() override {
        IOLibTest::EnFileTest::SetUp();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        m_uOptions = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    }
    void TearDown() override {
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions);
        IOLibTest::EnFileTest::TearDown();
    }
    // Serves text under the name.
    static void Put(const std::string& name, const std::string& text) {
        IOLibTest::g_ramDrive->files.push_back({name, text, true});
    }

private:
    uint32_t m_uOptions = 0;
};

}  // namespace GameLibTest
