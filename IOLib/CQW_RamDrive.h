// The RAM drive: whole files kept in memory under their names, so that later opens of
// those names by the game file object are served without touching the disc. Files are
// loaded at once (Load) or while the game goes on (AsyncLoad, driven by the engine's file
// updates through an asynchronous game file). A ".pak" container is loaded as one file
// and split into its members, each a RAM-drive file of its own. Every file carries a
// category, so that groups can be dropped together, and a reference count, so that
// several users can load and remove the same file.
//
// Names are matched with CEnFile::IsSameFileName, the key the game file object uses:
// "dvd:\Data\x.dat", "DATA\X.DAT" and "Data/x.dat" are one file.
//
// Everything runs on the main thread; asynchronous reports come from the engine's file
// update in the frame loop.
#pragma once
#include "IOLib/IRamDrive.h"

class CEnAsyncFile;
class CEnFile;
class CQW_RamDriveFile;

class CQW_RamDrive : public IRamDrive {
public:
    // Chosen by the callers; the drive only compares them.
    enum EQW_FileCategories {
        eQW_FC_None = 0,
        eQW_FC_MenuPages = 1,  // the preloaded menu pages' movies
        eQW_FC_Menu = 2,       // the other preloaded menu files: lists, fonts, libraries
        eQW_FC_MenuLanguage = 3,  // dropped when the language changes
        eQW_FC_Backgrounds = 4,  // the menu backgrounds' pictures and cars
        eQW_FC_Jukebox = 5,
    };

    // Where an asynchronous load stands.
    enum ELoadState {
        eLS_Idle = 0,
        eLS_Opening = 1,
        eLS_Reading = 3,
        eLS_Cancelled = 4,
    };

    // The read unit of containers and of asynchronous loads.
    static constexpr unsigned int kChunkSize = 32768;

    // The game file layer's RAM drive (CEnFile::GetRamDrive), or null when another kind
    // of drive was installed there.
    static CQW_RamDrive* GetInstance();

    CQW_RamDrive();
    // Deletes every file and ends the load in progress without reporting it.
    ~CQW_RamDrive() override;
    CQW_RamDrive(const CQW_RamDrive&) = delete;
    CQW_RamDrive& operator=(const CQW_RamDrive&) = delete;

    // A file named name is given data (a block of the external-memory heap, which the
    // drive now owns) and size: the loaded file of that name, whose earlier block is let
    // go (freed once no game file opened over it reads it any more), or a new one with one reference at the end of the list. When name is the file
    // being loaded asynchronously, the references of that load move to this file (the
    // load is then discarded when it completes). The record goes to *out when given.
    // Returns 1.
    int AddFile(const char* name, void* data, int size, EQW_FileCategories category,
                CQW_RamDriveFile** out = nullptr);

    // Loads name at once (default lookup order of the game file object). A file already
    // loaded gains one reference. 1 when the file is in the drive afterwards; 0 when it
    // cannot be opened, read whole, or held, or is a container with a damaged directory
    // (nothing is added then).
    int Load(const char* name, EQW_FileCategories category);
    // 1 when a loaded file has this name.
    int IsLoaded(const char* name) const;
    // Drops one reference of the loaded file (or of the file being loaded); a loaded file
    // without references is deleted, a container with the references it holds on its
    // members.
    void RemoveFile(const char* name);
    // Deletes every loaded file of the category, whatever its references.
    void RemoveFiles(EQW_FileCategories category);
    // Deletes every loaded file; drops one reference of the file being loaded.
    void Reset();

    // 3: already loaded (one reference added); 1: this same file is being loaded (one
    // reference added to the load); 0: another file is being loaded, or the open failed;
    // 2: the load has started.
    int AsyncLoad(const char* name, EQW_FileCategories category);
    bool IsLoading() const;
    // Cancels the load in progress, if any: the file is dropped, nothing of it is kept.
    void AsyncClose();

    // IRamDrive: the first loaded file of this name with its bytes.
    bool FindFileData(const char* name, const void** data, int* size) override;
    // The same, with a hold on the file's bytes: a game file opened over them keeps
    // reading them after the name is loaded again or removed.
    bool HoldFileData(const char* name, const void** data, int* size, IHold** hold) override;

    // The loaded file of this name, or null (tests and tools look inside).
    CQW_RamDriveFile* FindFile(const char* name) const;
    CQW_RamDriveFile* GetFirstFile() const { return m_pFiles; }
    CQW_RamDriveFile* GetLoadingFile() const { return m_pLoading; }
    int GetLoadState() const { return m_eLoadState; }
    unsigned int GetBytesLoaded() const { return m_uiBytesLoaded; }

    // ---- the steps of an asynchronous load ------------------------------------------
    // Starts loading name: 1, or 0 when it cannot be opened (nothing is kept then).
    int AsyncOpen(const char* name, EQW_FileCategories category);
    // The loader's reports: opened, read done, closed, or an error.
    void AsyncFrame(CEnAsyncFile* file, unsigned long long value, unsigned int amount, int operation, void* user);
    // Passes one chunk of a container to its members; the first chunk carries the
    // directory. False when the directory is refused.
    bool UpdatePakFileData(CQW_RamDriveFile* container, const unsigned char* chunk, unsigned int length, bool first);

    // A file name is a ".pak" container when it holds both ".pak" and "Pak".
    static bool IsContainerName(const char* name);

private:
    CQW_RamDriveFile* FindIn(CQW_RamDriveFile* head, const char* name) const;
    CQW_RamDriveFile* InsertFile(const char* name, EQW_FileCategories category);
    void TakeOverLoadingReferences(CQW_RamDriveFile* record, const char* name);
    // Drops one reference; deletes the record when none remain and it is not loading.
    void DropReference(CQW_RamDriveFile* record);
    // Deletes the record, first dropping the references a container holds on its members
    // and forgetting the record in every container that lists it.
    void DeleteFile(CQW_RamDriveFile* record);
    // Members of a container whose bytes are all there become files of the drive.
    void PublishCompleteMembers(CQW_RamDriveFile* container);
    bool ReadContainer(CEnFile& file, CQW_RamDriveFile* container, int size);

    // Ends the load in progress: the record joins the loaded files when keep is set and
    // every byte arrived, and is dropped otherwise; the loader is released.
    void FinishLoad(bool keep);
    void FailLoad();
    void ReadNextChunk();
    void FreeChunk();
    // The loader is released when no report of it is being handled any more.
    void RetireLoader();
    void ReleaseRetiredLoader();

    CQW_RamDriveFile* m_pFiles;
    CQW_RamDriveFile* m_pLoading;
    CEnAsyncFile* m_pLoader;
    unsigned int m_uiBytesLoaded;
    int m_eLoadState;
    unsigned int m_uiChunkSize;
    unsigned char* m_pChunk;        // a container's chunk buffer during an asynchronous load
    CEnAsyncFile* m_pRetiredLoader; // finished, waiting to be released
    int m_iDepth;                   // nesting of the drive's asynchronous entry points
    bool m_bLoadFailed;             // the last asynchronous load was dropped
};

// The loader's callback: AsyncFrame of the drive given as user data.
void RAMDRIVE_AsyncOpCallBack(CEnAsyncFile* file, unsigned long long value, unsigned int amount, int operation,
                              void* user);
