// The hashed name index of the files in open ".mix" archives. Each path is split into a
// directory part and a file part; each part is keyed by two 32-bit hashes of its two
// halves, upper-cased, so lookups ignore letter case and take "/" or "\". Records come
// from fixed pools shared by every open archive.
#pragma once
#include <cstdint>

#include "GenericLib/neMultiList.h"

class CFilesHolder {
public:
    struct SKey {
        uint32_t first;
        uint32_t second;
        bool operator==(const SKey& o) const { return first == o.first && second == o.second; }
        bool operator!=(const SKey& o) const { return !(*this == o); }
    };
    struct SDirInfo {
        SKey key;
        bool operator==(const SDirInfo& o) const { return key == o.key; }
    };
    struct SFileInfo {
        SKey key;
        uint8_t dir;  // position of the entry's directory in the directory list
        void* data;
        bool operator==(const SFileInfo& o) const { return key == o.key && dir == o.dir && data == o.data; }
    };

    static constexpr unsigned kPoolLists = 16;
    static constexpr unsigned kDirNodes = 256;
    static constexpr unsigned kFileNodes = 7000;
    static neMultiListMng<SDirInfo> s_oDirsList;
    static neMultiListMng<SFileInfo> s_oFilesList;

    // Takes a directory list and a file list from the pools; IsValid() is false when a
    // pool had no list to give.
    CFilesHolder();
    // Hands both lists back to their pools.
    virtual ~CFilesHolder();
    CFilesHolder(const CFilesHolder&) = delete;
    CFilesHolder& operator=(const CFilesHolder&) = delete;

    bool IsValid() const { return m_pDirs && m_pFiles; }

    // Adds a record for path carrying data, behind any earlier record of the same path.
    // 1, or 0 when a pool has no free node (nothing is added then).
    int AddFileData(const char* path, void* data);
    // The data of the first record of path, or null.
    void* GetFileData(const char* path);

    // The key of one path part (a directory part or a file part), of any length.
    static SKey MakeKey(const char* part);
    // Splits a path into the directory part ("Data\Cars\", "/" turned into "\", with the
    // drive if any) and the file part ("Globals.dat").
    static void SplitForKey(const char* path, char* dirPart, char* filePart);

    static constexpr int kPartSize = 600;  // fits a drive, a directory, a name and an extension

private:
    // Position of the directory with this key in the directory list, or -1.
    int FindDirectory(const SKey& key);

    neMultiList<SDirInfo>* m_pDirs;
    neMultiList<SFileInfo>* m_pFiles;
};
