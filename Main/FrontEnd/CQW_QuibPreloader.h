// Pulls the files the menus use into the game file layer's RAM drive before the menus
// start, so that opening a menu movie reads memory instead of the disc: the menu files,
// the menu pages (each its movie, its text dictionary and its graphics package) and the
// graphics libraries named by three list files, and, in a career, the textures of the
// player's gear, team and last awards. The flow's menu-preload state holds one: it
// preloads on entry and unloads in reverse on exit. Files in the RAM drive are counted,
// so a file two lists name stays until both have removed it.
//
// A list file is XML: one root element whose children, of any tag, carry the attribute
// "Value" (docs/formats/menu-preload.md). Main thread only.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CQW_PreloadedResourceInfoArray.h"

class CQW_QuibPreloader {
public:
    // The names the flow's state gives the three lists.
    static const char* const kMenuFilesList;     // "data\menufiles.xml"
    static const char* const kMenuPagesList;     // "data\menupages.xml"
    static const char* const kMenuTexturesList;  // "data\menutextures.xml"
    // Always preloaded after the files list: the menus' background movie.
    static const char* const kMenuBackgroundMovie;  // "Movies\WII\Sfmenu.thp"

    // Gear and award texture names: [0] suspensions, [1] engine, [2] body, [3] team,
    // [4] to [6] unused, [7] to [16] the last race's item and car awards.
    static constexpr int kNEGTNames = 17;
    static constexpr int kFirstAwardName = 7;
    static constexpr int kNAwardNames = kNEGTNames - kFirstAwardName;
    // The longest name a list entry gives, in characters.
    static constexpr int kMaxNameLength = 255;
    static constexpr uint8_t kNoLibrary = 255;

    struct SQW_QuibPreloaderInfo {
        struct SQW_QuibPreloaderMenuFilesInfo {
            char* pszName = nullptr;  // owned; null when nothing was loaded
        };
        struct SQW_QuibPreloaderMenuPageInfo {
            char* pszName = nullptr;  // owned: the page name
            // owned: the text dictionary's name as loaded, so that it is removed under
            // that name even when the language (the text path) changed meanwhile
            char* pszDictionary = nullptr;
        };
        struct SQW_QuibPreloaderMenuTextureLibInfo {
            uint8_t uiLibrary = kNoLibrary;  // the player's library slot; 255 when none
        };
    };
    typedef SQW_QuibPreloaderInfo::SQW_QuibPreloaderMenuFilesInfo SFilesInfo;
    typedef SQW_QuibPreloaderInfo::SQW_QuibPreloaderMenuPageInfo SPageInfo;
    typedef SQW_QuibPreloaderInfo::SQW_QuibPreloaderMenuTextureLibInfo STextureLibInfo;

    CQW_QuibPreloader();
    // Unloads the files, pages and texture-library lists, in that order.
    virtual ~CQW_QuibPreloader();
    CQW_QuibPreloader(const CQW_QuibPreloader&) = delete;
    CQW_QuibPreloader& operator=(const CQW_QuibPreloader&) = delete;

    // Each entry of the list file into the RAM drive with category 2, then the menu
    // background movie. A list that cannot be opened or has no root element preloads
    // nothing and says so in the log. What the list held before is unloaded first.
    void PreloadMenuFiles(const char* listName);
    // Each page of the list file: "Menu\<name>.vxf" (category 1), "Menu\" + the player's
    // text path + name + ".zti" (category 3), "GfxPak\<name>" ".lib", ".bin" and ".ptr"
    // (category 2).
    void PreloadMenuPages(const char* listName);
    // Each graphics library of the list file (name + ".lib") into the menu player.
    void PreloadTextureLibs(const char* listName);
    void UnloadMenuFiles() { m_oFiles.Cleanup(); }
    void UnloadMenuPages() { m_oPages.Cleanup(); }
    void UnloadTextureLibs() { m_oTextureLibs.Cleanup(); }

    // The gear, team and award textures of the career's player, while the game model has
    // a menu mode and the career's race mode is Season or Challenge; each name is loaded
    // into the RAM drive with category 2. At most ten award names are taken.
    void PreloadEGTData();
    // Removes from the RAM drive the names the last PreloadEGTData loaded (0 to 3, then 6
    // to 4, then the awards) and forgets them.
    void UnloadEGTData();

    // The per-entry loaders and unloaders of the three lists.
    static void LoadMenuFileData(const QWchar* value, int index, SFilesInfo* record);
    static void UnloadMenuFileData(SFilesInfo* record);
    static void LoadMenuPagesData(const QWchar* value, int index, SPageInfo* record);
    static void UnloadMenuPagesData(SPageInfo* record);
    static void LoadTextureLibFileData(const QWchar* value, int index, STextureLibInfo* record);
    static void UnloadTextureLibFileData(STextureLibInfo* record);

    const char* GetEGTName(int index) const { return index >= 0 && index < kNEGTNames ? m_apszEGTNames[index] : nullptr; }
    const CQW_PreloadedResourceInfoArray<SFilesInfo>& GetFiles() const { return m_oFiles; }
    const CQW_PreloadedResourceInfoArray<SPageInfo>& GetPages() const { return m_oPages; }
    const CQW_PreloadedResourceInfoArray<STextureLibInfo>& GetTextureLibs() const { return m_oTextureLibs; }

private:
    // Reads the list file's entries into the list; extra, when given, is loaded as one
    // more last record. False when the list file could not be read.
    template <class TRecord>
    static bool ReadList(const char* listName, CQW_PreloadedResourceInfoArray<TRecord>& list, const char* extra);

    const char* m_apszEGTNames[kNEGTNames];
    CQW_PreloadedResourceInfoArray<SFilesInfo> m_oFiles;
    CQW_PreloadedResourceInfoArray<SPageInfo> m_oPages;
    CQW_PreloadedResourceInfoArray<STextureLibInfo> m_oTextureLibs;
};
