/*
 * Reads lists of menu resources from XML files and loads what they name ahead of use: files and
 * page files into the RAM drive, texture libraries into the player's texture manager. ReadList
 * does the common work: it empties the old list, counts the entries, makes room for them and hands
 * each value to the list's load function. That function starts the load and notes in its record
 * what the matching unload function needs to undo it. An entry that gives no usable name leaves an
 * empty record, which unloading passes over.
 */
#include "Main/FrontEnd/CQW_QuibPreloader.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "Core/CLog.h"
#include "IOLib/CQW_RamDrive.h"
#include "Main/App/IQW_App.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlModeText.h"
#include "XMLLib/CQW_XmlTextConv.h"

const char* const CQW_QuibPreloader::kMenuFilesList = "data\\menufiles.xml";
const char* const CQW_QuibPreloader::kMenuPagesList = "data\\menupages.xml";
const char* const CQW_QuibPreloader::kMenuTexturesList = "data\\menutextures.xml";
const char* const CQW_QuibPreloader::kMenuBackgroundMovie = "Movies\\WII\\Sfmenu.thp";

namespace {

// An owned copy of text from the engine allocator; null for empty text or no memory.
char* CopyName(const std::string& text) {
    // The copy belongs to the record that receives it and is freed by that record's unload
    // function with the array delete. The extra character carries the terminator along.
    if (text.empty()) return nullptr;
    char* copy = NOX::NoxNewA<char>(text.size() + 1, __FILE__, __LINE__, __func__, 1);
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The entry's wide value as 8-bit text, at most kMaxNameLength characters.
std::string NarrowValue(const QWchar* value) {
    // The buffer starts zeroed, so a null value yields an empty string, which the load functions
    // take as an entry to skip.
    char narrow[CQW_QuibPreloader::kMaxNameLength + 1] = {};
    if (value) CQW_XmlTextConv::WideToLatin1(narrow, sizeof narrow, value);
    return narrow;
}

void RamDriveLoad(const std::string& name, CQW_RamDrive::EQW_FileCategories category) {
    // A failed load is not reported: the menus then read the file from the disc.
    if (CQW_RamDrive* drive = CQW_RamDrive::GetInstance()) drive->Load(name.c_str(), category);
}

// A null name is accepted because records of skipped entries hold none, and their unload functions
// still come through here.
void RamDriveRemove(const char* name) {
    CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
    if (drive && name) drive->RemoveFile(name);
}

// The graphics package files of a page, in the order they are loaded and removed.
const char* const kPackageExtensions[] = {".lib", ".bin", ".ptr"};

// Null without an application. Both texture library functions test for it, since lists may be
// handled when no player exists.
CQW_ZPlayer* Player() { return IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr; }

}  // namespace

// Ties each list to its pair of static functions. The unload function comes first in the list's
// constructor, and the two of a pair must handle the same record type.
CQW_QuibPreloader::CQW_QuibPreloader()
    : m_apszEGTNames(),
      m_oFiles(&UnloadMenuFileData, &LoadMenuFileData),
      m_oPages(&UnloadMenuPagesData, &LoadMenuPagesData),
      m_oTextureLibs(&UnloadTextureLibFileData, &LoadTextureLibFileData) {}

// Fixes the order of release: files, pages, then texture libraries, where member destruction alone
// would run the other way. The lists' own destructors clean up again, but find a count of zero and
// do nothing.
CQW_QuibPreloader::~CQW_QuibPreloader() {
    m_oFiles.Cleanup();
    m_oPages.Cleanup();
    m_oTextureLibs.Cleanup();
}

// The previous contents are unloaded before the new list is opened, so a list that cannot be read
// leaves the array empty rather than unchanged. The optional extra value takes one more record
// after the entries of the file. The result is true only when the file was read and room was
// found.
template <class TRecord>
bool CQW_QuibPreloader::ReadList(const char* listName, CQW_PreloadedResourceInfoArray<TRecord>& list,
                                 const char* extra) {
    list.Cleanup();
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    const bool unicode = CQW_AbsXmlMng::s_bUnicode;
    // The flag is shared by all XML work, so its old value is saved and put back after the
    // document is closed. It is set before opening because the values are to be read as wide text.
    // A return added between these two points would leave it changed.
    CQW_AbsXmlMng::s_bUnicode = true;
    CQW_AbsXmlDoc* doc = listName ? xml.OpenRead(listName) : nullptr;
    // A document can open and still fail to parse. The root is then null, yet the document remains
    // open, which is why closing it below depends on doc and not on root.
    CQW_AbsXmlElement* root = doc && xml.DoSerialize(doc, false) ? doc->m_poRoot : nullptr;
    bool read = root != nullptr;
    if (root) {
        // The entries are the root's child elements; text and comments between them are
        // not entries.
        int n = 0;
        for (CQW_AbsXmlElement* e = root->GetFirstChild(); e; e = e->m_poNextSibling)
            if (e->IsTag()) ++n;
        // The array cannot grow afterwards, so the entries are counted first. With 12 entries and
        // an extra value there are 13 records: the entries fill 0 to 11 and the extra one goes to
        // 12.
        if (list.Allocate(n + (extra ? 1 : 0))) {
            const CQW_XmlModeText valueName("Value");
            int i = 0;
            for (CQW_AbsXmlElement* e = root->GetFirstChild(); e; e = e->m_poNextSibling) {
                // Must be the same test as in the counting loop, or the indexes would no longer
                // match the room that was made.
                if (!e->IsTag()) continue;
                // The attribute's text lives until the next getter call: copied first.
                const QWchar* value = e->GetAttribute(valueName.Get(), nullptr, 0);
                const CQW_XmlTextConv::WideString copy = value ? value : CQW_XmlTextConv::WideString();
                // The index moves on even for an entry without a value, so a record's position
                // always equals its entry's position in the file.
                list.Load(copy.c_str(), i++);
            }
        } else {
            NOX::CLog::OnConsole("Menu preload: no memory for the list %s\n", listName);
            read = false;
        }
    } else {
        NOX::CLog::OnConsole("Menu preload: the list %s cannot be read, nothing preloaded\n",
                             listName ? listName : "(none)");
    }
    if (doc) xml.Close(doc);
    CQW_AbsXmlMng::s_bUnicode = unicode;
    if (read && extra) {
        const CQW_XmlTextConv::WideString value = CQW_XmlTextConv::Latin1ToWide(extra);
        // The last record was reserved for this value by the allocation above. It is filled only
        // after a successful read, so without a readable list the extra file is not preloaded
        // either.
        list.Load(value.c_str(), list.GetCount() - 1);
    }
    return read;
}

// The result is not passed on: a failure has been logged by then, and the list is merely empty.
void CQW_QuibPreloader::PreloadMenuFiles(const char* listName) { ReadList(listName, m_oFiles, kMenuBackgroundMovie); }

void CQW_QuibPreloader::PreloadMenuPages(const char* listName) { ReadList(listName, m_oPages, nullptr); }

void CQW_QuibPreloader::PreloadTextureLibs(const char* listName) { ReadList(listName, m_oTextureLibs, nullptr); }

void CQW_QuibPreloader::LoadMenuFileData(const QWchar* value, int, SFilesInfo* record) {
    const std::string name = NarrowValue(value);
    if (name.empty()) return;
    // A text dictionary is the language's: it goes with the other menu texts when the
    // language changes, so that the reload reads the new language's from the disc.
    const bool dictionary = name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".zti") == 0;
    // The category decides which group the file belongs to in the RAM drive. The extension test
    // ignores case, so "TEXT.ZTI" also counts as a dictionary, while a name that is nothing but
    // ".zti" does not.
    RamDriveLoad(name, dictionary ? CQW_RamDrive::eQW_FC_MenuLanguage : CQW_RamDrive::eQW_FC_Menu);
    record->pszName = CopyName(name);
}

// The file is removed before its name is freed, since the name is the only record of what was
// loaded.
void CQW_QuibPreloader::UnloadMenuFileData(SFilesInfo* record) {
    RamDriveRemove(record->pszName);
    NOX::NOX_SAFE_DELETE_A(record->pszName);
}

// One page name stands for five files. For a page "Main" these are "Menu\Main.vxf", its dictionary
// below the text path, and "GfxPak\Main" with each of the three package extensions.
void CQW_QuibPreloader::LoadMenuPagesData(const QWchar* value, int, SPageInfo* record) {
    const std::string page = NarrowValue(value);
    if (page.empty()) return;
    // The text path is read once, here, and the finished name is kept in the record. Removal
    // therefore finds the same dictionary even if the path has changed in the meantime.
    const std::string dictionary = std::string("Menu\\") + CQW_ZPlayerCfg::s_szTextPath + page + ".zti";
    RamDriveLoad("Menu\\" + page + ".vxf", CQW_RamDrive::eQW_FC_MenuPages);
    RamDriveLoad(dictionary, CQW_RamDrive::eQW_FC_MenuLanguage);
    for (const char* extension : kPackageExtensions)
        RamDriveLoad("GfxPak\\" + page + extension, CQW_RamDrive::eQW_FC_Menu);
    record->pszName = CopyName(page);
    record->pszDictionary = CopyName(dictionary);
}

// Builds the movie and package names again from the page name, so any change to the names in
// LoadMenuPagesData has to be made here as well. Only the dictionary's name comes from the record.
void CQW_QuibPreloader::UnloadMenuPagesData(SPageInfo* record) {
    if (record->pszName) {
        const std::string page = record->pszName;
        RamDriveRemove(("Menu\\" + page + ".vxf").c_str());
        RamDriveRemove(record->pszDictionary);
        for (const char* extension : kPackageExtensions) RamDriveRemove(("GfxPak\\" + page + extension).c_str());
    }
    NOX::NOX_SAFE_DELETE_A(record->pszName);
    NOX::NOX_SAFE_DELETE_A(record->pszDictionary);
}

void CQW_QuibPreloader::LoadTextureLibFileData(const QWchar* value, int, STextureLibInfo* record) {
    // Set before the early return, so that a record without a name or a player is marked as
    // holding no library and unloading leaves it alone.
    record->uiLibrary = kNoLibrary;
    const std::string name = NarrowValue(value);
    CQW_ZPlayer* player = Player();
    if (name.empty() || !player) return;
    // Loaded as the movies ask for their libraries, so that they find it loaded.
    record->uiLibrary = player->GetTxtMng().LoadLibrary((name + ".lib").c_str(), false);
}

void CQW_QuibPreloader::UnloadTextureLibFileData(STextureLibInfo* record) {
    CQW_ZPlayer* player = Player();
    if (record->uiLibrary != kNoLibrary && player) player->GetTxtMng().UnloadLibrary(record->uiLibrary);
    // Cleared even when no player was there to unload it, so a second call for the same record
    // does nothing.
    record->uiLibrary = kNoLibrary;
}
