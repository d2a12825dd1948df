// The career's tests read their data files as the game does, through the game file layer
// and the XML layer: texts handed to the RAM drive and parsed as text (the fuzz targets
// read the same way), or the sample disc read from its caches and its archive.
#pragma once
#include <cstdint>
#include <string>

#include "Core/FileApi.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_System.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/RamDriveFiles.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace CareerTest {

// The XML layer parsing text before caches; its options and character mode put back.
class XmlTextScope {
public:
    XmlTextScope() : m_bUnicode(CQW_AbsXmlMng::s_bUnicode), m_uOptions(CQW_XmlMng::s_oMe.GetOptions()) {
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    }
    ~XmlTextScope() {
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions);
        CQW_AbsXmlMng::s_bUnicode = m_bUnicode;
    }
    XmlTextScope(const XmlTextScope&) = delete;
    XmlTextScope& operator=(const XmlTextScope&) = delete;

private:
    bool m_bUnicode;
    uint32_t m_uOptions;
};

// Data files served from memory and read as text, for one test; the disc is an empty
// folder, so that a file not put is missing.
class Files {
public:
    Files() { m_settings->discDir = m_disc.Path(); }
    void Put(const std::string& name, const std::string& text) { m_drive.Put(name, text); }

private:
    TestSupport::TempDir m_disc;
    TestSupport::SettingsScope m_settings;
    XmlTextScope m_xml;
    TestSupport::RamDriveFiles::Scope m_drive;
};

// A document: the declaration and a root element around body.
inline std::string Doc(const std::string& root, const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<" + root + ">" + body + "</" + root + ">\n";
}

// body repeated n times, "#" replaced by the repetition's number.
inline std::string Repeat(int n, const std::string& body) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        std::string one = body;
        for (size_t at = one.find('#'); at != std::string::npos; at = one.find('#', at)) {
            one.replace(at, 1, std::to_string(i));
        }
        out += one;
    }
    return out;
}

// The sample disc as the game reads it: the console file system over the disc folder,
// the game file layer reading archives only, the XML files from their caches.
class SampleDisc {
public:
    explicit SampleDisc(const char* folder) : m_bUnicode(CQW_AbsXmlMng::s_bUnicode) {
        m_settings->discDir = folder;
        m_ok = m_engine.InitFileSystem() == 1;
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
    }
    ~SampleDisc() {
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CEnFile::FreeStaticResources();
        m_engine.Terminate();
        CQW_AbsXmlMng::s_bUnicode = m_bUnicode;
    }
    SampleDisc(const SampleDisc&) = delete;
    SampleDisc& operator=(const SampleDisc&) = delete;
    bool Ok() const { return m_ok; }

private:
    // The engine's end releases the class registries for good; later tests (the menus'
    // texture archives) need them back. Declared before the engine so that it runs last.
    struct HolderReset {
        ~HolderReset() { EngineTest::ForgetReleasedHolders(); }
    } m_holders;
    TestSupport::SettingsScope m_settings;
    NOX::CEngine m_engine;
    bool m_bUnicode;
    bool m_ok = false;
};

}  // namespace CareerTest
