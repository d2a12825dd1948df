// xml2bml: writes the binary cache (".bml") of XML files of the disc.
//
//   xml2bml <disc folder> [name.xml ...]
//
// Each name is a game file name as the game gives it (Data\GameConfig.xml); without
// names, every ".xml" file under the disc folder is converted. The XML is read through
// the game's own file layer and XML manager, the cache is built and saved by the XML
// document (PrecomputeBinaryData, SaveBinaryData) beside it, under the name the game
// loads it from. Answers 0 when every file was converted, 1 otherwise.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/CWIIFileSystem.h"
#include "IOLib/CEnFile.h"
#include "Platform/Host/Settings.h"
#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlMng.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: xml2bml <disc folder> [name.xml ...]\n");
    return 2;
}

// Every ".xml" file under the folder, named as the game names it.
std::vector<std::string> AllXml(const fs::path& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".xml") continue;
        std::string name = fs::relative(it->path(), root, ec).generic_string();
        for (char& c : name)
            if (c == '/') c = '\\';
        names.push_back(name);
    }
    return names;
}

bool Convert(const std::string& name) {
    CQW_XmlMng& m = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = m.OpenRead(name.c_str());
    if (!doc) {
        std::fprintf(stderr, "xml2bml: %s: name too long\n", name.c_str());
        return false;
    }
    bool ok = m.Read(doc, true);
    if (!ok)
        std::fprintf(stderr, "xml2bml: %s: missing or not well-formed XML\n", name.c_str());
    else if (!(ok = doc->PrecomputeBinaryData(false, nullptr, 0)))
        std::fprintf(stderr, "xml2bml: %s: tree too deep for a cache\n", name.c_str());
    else if (!(ok = doc->SaveBinaryData(nullptr)))
        std::fprintf(stderr, "xml2bml: %s: cache could not be written\n", name.c_str());
    m.Close(doc);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const fs::path root = argv[1];
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::fprintf(stderr, "xml2bml: %s is not a folder\n", argv[1]);
        return 1;
    }
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) names = AllXml(root);

    // The disc is read from the folder; what the disc cannot take (the caches) goes to
    // the host device, rooted in the same folder, so each cache lands beside its XML.
    Host::MutableSettings().discDir = root.string();
    Host::MutableSettings().hostDir = root.string();
    NOX::CWIIFileSystem fileSystem;
    fileSystem.Initialize();
    CEnFile::AllocStaticResources();
    CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);

    int failed = 0;
    for (const std::string& name : names) failed += Convert(name) ? 0 : 1;

    CEnFile::FreeStaticResources();
    fileSystem.Destroy();
    if (failed) std::fprintf(stderr, "xml2bml: %d of %zu files failed\n", failed, names.size());
    return failed ? 1 : 0;
}
