/*
 * Keeps files in memory as lists of reference-counted records, filled either in one blocking call
 * or chunk by chunk from an async file's callback. In the second path the record waits on
 * m_pLoading while AsyncFrame steps through the opened, read and closed reports, and FinishLoad
 * moves it to m_pFiles when it is whole. A container is split while its chunks arrive, and its
 * members then become records that point back to it. A finished loader is parked until m_iDepth is
 * back to zero, because the drive may still be inside one of its calls.
 */
#include "IOLib/CQW_RamDrive.h"

#include <climits>
#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "IOLib/CEnAsyncFile.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_RamDriveBlock.h"
#include "IOLib/CQW_RamDriveDataPak.h"
#include "IOLib/CQW_RamDriveFile.h"
#include "Platform/OS/OS.h"

namespace {

// A file's block: its size rounded up to 32 bytes, 32-byte aligned; an empty file still
// gets one, so that it has data to be served from.
void* AllocFileData(int size) {
    const unsigned long bytes = size > 0 ? static_cast<unsigned long>(size) : 1ul;
    return NOX::CExtMemAllocatorBase::Malloc(bytes, 32, __FILE__, __LINE__, __func__);
}

void FreeFileData(void* data) { NOX::CExtMemAllocatorBase::Free(data, __FILE__, __LINE__, __func__); }

// Other hardware reads RAM-drive files straight from memory.
void WriteBack(void* data, int size) {
    if (!data || size <= 0) return;
    // Rounds up to whole 32-byte cache lines: 33 bytes write back 64, while 64 stay 64.
    const u32 bytes = (static_cast<u32>(size) + 31u) & ~31u;
    DCFlushRange(data, bytes);
    DCStoreRange(data, bytes);
    PPCSync();
}

}  // namespace

void RAMDRIVE_AsyncOpCallBack(CEnAsyncFile* file, unsigned long long value, unsigned int amount, int operation,
                              void* user) {
    if (user) static_cast<CQW_RamDrive*>(user)->AsyncFrame(file, value, amount, operation, user);
}

// Null when there is no RAM drive or when it is of another class.
CQW_RamDrive* CQW_RamDrive::GetInstance() { return dynamic_cast<CQW_RamDrive*>(CEnFile::GetRamDrive()); }

CQW_RamDrive::CQW_RamDrive()
    : m_pFiles(nullptr),
      m_pLoading(nullptr),
      m_pLoader(nullptr),
      m_uiBytesLoaded(0),
      m_eLoadState(eLS_Idle),
      m_uiChunkSize(kChunkSize),
      m_pChunk(nullptr),
      m_pRetiredLoader(nullptr),
      m_iDepth(0),
      m_bLoadFailed(false) {}

CQW_RamDrive::~CQW_RamDrive() {
    if (m_pLoader) {
        // The callback is cut first, so that releasing the loader cannot report into a drive that
        // is being destroyed.
        m_pLoader->SetCallback(nullptr, nullptr);
        CEnAsyncFile* loader = m_pLoader;
        m_pLoader = nullptr;
        loader->Release();
    }
    // ReleaseRetiredLoader does nothing while the depth is above zero; clearing it makes sure the
    // parked loader goes too.
    m_iDepth = 0;
    ReleaseRetiredLoader();
    FreeChunk();
    while (m_pLoading) {
        m_pLoading->SetLoading(false);
        DeleteFile(m_pLoading);
    }
    while (m_pFiles) DeleteFile(m_pFiles);
}

bool CQW_RamDrive::IsContainerName(const char* name) {
    // Both tests are case sensitive and both must hold: "Paks\a.pak" is a container, while "a.pak"
    // lacks the capital "Pak" and loads as a plain file.
    return name && std::strstr(name, ".pak") && std::strstr(name, "Pak");
}

// ---- records ---------------------------------------------------------------------------

CQW_RamDriveFile* CQW_RamDrive::FindIn(CQW_RamDriveFile* head, const char* name) const {
    if (!name) return nullptr;
    for (CQW_RamDriveFile* f = head; f; f = f->GetNext()) {
        if (CEnFile::IsSameFileName(f->GetName(), name)) return f;
    }
    return nullptr;
}

CQW_RamDriveFile* CQW_RamDrive::FindFile(const char* name) const { return FindIn(m_pFiles, name); }

// Does not look for an existing record. Load and AddFile search first, which keeps one record per
// name.
CQW_RamDriveFile* CQW_RamDrive::InsertFile(const char* name, EQW_FileCategories category) {
    CQW_RamDriveFile* record = NOX_NEW CQW_RamDriveFile(name, category);
    if (!record) return nullptr;
    record->LinkAtEnd(&m_pFiles);
    return record;
}

void CQW_RamDrive::TakeOverLoadingReferences(CQW_RamDriveFile* record, const char* name) {
    // Covers a file that arrives by another path while the same name is still loading. With 1
    // reference on the record and 2 on the loading one, the record ends with 3 and the loading one
    // with 0, so FinishLoad later deletes it instead of keeping a second copy.
    if (!m_pLoading || m_pLoading == record || !CEnFile::IsSameFileName(m_pLoading->GetName(), name)) return;
    record->SetReferences(record->GetReferences() + m_pLoading->GetReferences());
    m_pLoading->SetReferences(0);
}

int CQW_RamDrive::AddFile(const char* name, void* data, int size, EQW_FileCategories category,
                          CQW_RamDriveFile** out) {
    if (out) *out = nullptr;
    // AddFile takes over the data in every case: the record gets it, or it is freed when no record
    // can be made. A record that exists under the name is reused with its references and its
    // category, and the category passed in counts just for a new one.
    CQW_RamDriveFile* record = FindIn(m_pFiles, name);
    if (!record) record = InsertFile(name, category);
    if (!record) {
        FreeFileData(data);
        return 0;
    }
    record->SetData(data, size);
    TakeOverLoadingReferences(record, name);
    if (out) *out = record;
    return 1;
}

void CQW_RamDrive::DropReference(CQW_RamDriveFile* record) {
    record->SetReferences(record->GetReferences() - 1);
    // A record that is still loading survives a count of zero, because the running read writes
    // into its memory. FinishLoad checks the count again and deletes it then.
    if (record->GetReferences() <= 0 && !record->IsLoading()) DeleteFile(record);
}

void CQW_RamDrive::DeleteFile(CQW_RamDriveFile* record) {
    // Deletes the record whatever its count; DropReference is the way that respects it. Unlinking
    // comes first so that the list walk below does not meet the record itself.
    record->Unlink();
    // A container holds one reference on each of its members.
    if (CQW_RamDriveDataPak* pak = record->GetDataPak()) {
        for (unsigned int i = 0; i < pak->GetMemberCount(); ++i) {
            CQW_RamDriveDataPak::SMember* member = pak->GetMember(i);
            CQW_RamDriveFile* child = member->record;
            if (!child) continue;
            // Cleared before the drop, since the drop may delete the child and leave this pointer
            // dangling.
            member->record = nullptr;
            DropReference(child);
        }
    }
    // The heads are read after the members are dropped, because deleting a member may have changed
    // them. The walk then removes what other records still know of this one: member entries in
    // other containers and parent links.
    CQW_RamDriveFile* heads[] = {m_pFiles, m_pLoading};
    for (CQW_RamDriveFile* head : heads) {
        for (CQW_RamDriveFile* f = head; f; f = f->GetNext()) {
            if (f->GetDataPak()) f->GetDataPak()->ForgetRecord(record);
            if (f->GetParent() == record) f->SetParent(nullptr);
        }
    }
    NOX::NOX_SAFE_DELETE(record);
}

// ---- loading at once --------------------------------------------------------------------

int CQW_RamDrive::Load(const char* name, EQW_FileCategories category) {
    if (!name || !*name) return 0;
    // A file already in the drive just gains a reference, so two Loads of a name need two
    // RemoveFile calls before it goes.
    if (CQW_RamDriveFile* loaded = FindIn(m_pFiles, name)) {
        loaded->AddReference();
        return 1;
    }
    CEnFile* file = CreateEnFileInstance();
    if (!file) return 0;
    // The drive was just searched: the file comes from the archives or the disc.
    if (!file->Open(name, "rb", CEnFile::eAP_Default, true)) {
        file->Release();
        return 0;
    }
    const int size = file->GetSize();
    int result = 0;
    if (size < 0) {
        NOX::CLog::OnConsole("RamDrive: %s has no size\n", name);
    } else if (IsContainerName(name)) {
        // The record joins the list before its contents are read, so a refused container must be
        // deleted again.
        CQW_RamDriveFile* container = InsertFile(name, category);
        if (container && container->CreateRamDriveDataPak() && ReadContainer(*file, container, size)) {
            PublishCompleteMembers(container);
            TakeOverLoadingReferences(container, name);
            result = 1;
        } else if (container) {
            NOX::CLog::OnConsole("RamDrive: container %s refused\n", name);
            DeleteFile(container);
        }
    } else {
        void* data = AllocFileData(size);
        if (data && file->Read(data, 1, size) == size) {
            // Written back before the hand-over, because AddFile may free the block when it cannot
            // make a record.
            WriteBack(data, size);
            result = AddFile(name, data, size, category);
        } else {
            NOX::CLog::OnConsole("RamDrive: %s could not be read whole\n", name);
            FreeFileData(data);
        }
    }
    file->Release();
    return result;
}

bool CQW_RamDrive::ReadContainer(CEnFile& file, CQW_RamDriveFile* container, int size) {
    // The size must be set before the first chunk, since UpdatePakFileData passes it on to
    // ReadDirectory.
    container->SetSize(size);
    unsigned char* chunk = NOX::NoxNewA<unsigned char>(m_uiChunkSize, __FILE__, __LINE__, __func__, 32);
    if (!chunk) return false;
    bool ok = true;
    bool first = true;
    int done = 0;
    // The first flag makes the loop run once even for a size of 0, so an empty container is judged
    // by ReadDirectory too.
    while (ok && (first || done < size)) {
        const int n = size - done < static_cast<int>(m_uiChunkSize) ? size - done : static_cast<int>(m_uiChunkSize);
        ok = file.Read(chunk, 1, n) == n &&
             UpdatePakFileData(container, chunk, static_cast<unsigned int>(n), first);
        first = false;
        done += n;
    }
    NOX::NOX_SAFE_DELETE_A(chunk);
    return ok && container->GetDataPak()->IsComplete();
}

bool CQW_RamDrive::UpdatePakFileData(CQW_RamDriveFile* container, const unsigned char* chunk, unsigned int length,
                                     bool first) {
    CQW_RamDriveDataPak* pak = container ? container->GetDataPak() : nullptr;
    if (!pak) return false;
    // FillChildData gets no file offset, so chunks must come in file order. The first one starts
    // with the directory: if that takes 100 of 32768 bytes, the other 32668 are already member
    // data, while later chunks are passed on whole.
    if (!first) {
        pak->FillChildData(chunk, length);
        return true;
    }
    unsigned int directoryEnd = 0;
    const unsigned int containerSize = container->GetSize() > 0 ? static_cast<unsigned int>(container->GetSize()) : 0;
    if (!pak->ReadDirectory(chunk, length, containerSize, &directoryEnd, container->GetName())) return false;
    pak->FillChildData(chunk + directoryEnd, length - directoryEnd);
    return true;
}

void CQW_RamDrive::PublishCompleteMembers(CQW_RamDriveFile* container) {
    CQW_RamDriveDataPak* pak = container->GetDataPak();
    while (CQW_RamDriveDataPak::SMember* member = pak->NextCompleteMember()) {
        // Must be asked before AddFile, which creates a missing record. For a new record the
        // starting count stands for the container; an existing one has users of its own and needs
        // one more. A file held once goes to 2, and deleting the container brings it back to 1.
        const bool existed = FindIn(m_pFiles, member->name) != nullptr;
        CQW_RamDriveFile* record = nullptr;
        AddFile(member->name, member->data, static_cast<int>(member->size),
                static_cast<EQW_FileCategories>(container->GetCategory()), &record);
        // The container's own reference, released when the container goes.
        if (record && existed) record->AddReference();
        if (record) {
            record->SetParent(container);
            WriteBack(record->GetData(), record->GetSize());
        }
        pak->HandOver(member, record);
    }
}

// ---- lookups and removal ----------------------------------------------------------------

bool CQW_RamDrive::FindFileData(const char* name, const void** data, int* size) {
    CQW_RamDriveFile* record = FindIn(m_pFiles, name);
    if (!record || !record->GetData() || record->GetSize() < 0) return false;
    if (data) *data = record->GetData();
    if (size) *size = record->GetSize();
    return true;
}

// Works like FindFileData but also counts the caller as a holder of the block, for users that need
// the bytes beyond the life of the record. The caller gives the hold back with Release. With a
// null hold nothing is counted.
bool CQW_RamDrive::HoldFileData(const char* name, const void** data, int* size, IHold** hold) {
    if (hold) *hold = nullptr;
    CQW_RamDriveFile* record = FindIn(m_pFiles, name);
    if (!record || !record->GetBlock() || record->GetSize() < 0) return false;
    if (data) *data = record->GetData();
    if (size) *size = record->GetSize();
    if (hold) {
        record->GetBlock()->AddHolder();
        *hold = record->GetBlock();
    }
    return true;
}

int CQW_RamDrive::IsLoaded(const char* name) const { return FindIn(m_pFiles, name) ? 1 : 0; }

void CQW_RamDrive::RemoveFile(const char* name) {
    // Takes back one Load or AsyncLoad. For a name still loading this lowers the count but does
    // not stop the load; AsyncClose does that.
    CQW_RamDriveFile* record = FindIn(m_pFiles, name);
    if (!record) record = FindIn(m_pLoading, name);
    if (record) DropReference(record);
}

void CQW_RamDrive::RemoveFiles(EQW_FileCategories category) {
    // Deleting a container may delete its members anywhere in the list: start over after
    // every deletion.
    bool deleted = true;
    while (deleted) {
        deleted = false;
        for (CQW_RamDriveFile* f = m_pFiles; f; f = f->GetNext()) {
            if (f->GetCategory() == category) {
                // DeleteFile does not look at the references, so files of the category go even
                // when they were loaded several times.
                DeleteFile(f);
                deleted = true;
                break;
            }
        }
    }
}

void CQW_RamDrive::Reset() {
    while (m_pFiles) DeleteFile(m_pFiles);
    // The running load is not cancelled. It loses one reference, and if that was the last, the
    // file is dropped when its load finishes.
    if (m_pLoading) DropReference(m_pLoading);
}

// ---- loading while the game goes on -------------------------------------------------------

bool CQW_RamDrive::IsLoading() const { return m_pLoading || m_pLoader; }

int CQW_RamDrive::AsyncLoad(const char* name, EQW_FileCategories category) {
    if (!name || !*name) return 0;
    // The result tells the cases apart: 3 for a file already loaded, 1 for one already being
    // loaded, 2 for a load started now, and 0 for a failure or while another file is loading.
    // Nothing is queued, so after a 0 the caller has to ask again.
    if (CQW_RamDriveFile* loaded = FindIn(m_pFiles, name)) {
        loaded->AddReference();
        return 3;
    }
    if (IsLoading()) {
        if (m_pLoading && CEnFile::IsSameFileName(m_pLoading->GetName(), name)) {
            m_pLoading->AddReference();
            return 1;
        }
        return 0;
    }
    return AsyncOpen(name, category) ? 2 : 0;
}

int CQW_RamDrive::AsyncOpen(const char* name, EQW_FileCategories category) {
    ReleaseRetiredLoader();
    if (!name || !*name || IsLoading()) return 0;
    CQW_RamDriveFile* record = NOX_NEW CQW_RamDriveFile(name, category);
    if (!record) return 0;
    record->SetLoading(true);
    if (IsContainerName(name) && !record->CreateRamDriveDataPak()) {
        NOX::NOX_SAFE_DELETE(record);
        return 0;
    }
    record->LinkAtEnd(&m_pLoading);
    m_eLoadState = eLS_Opening;
    m_uiBytesLoaded = 0;
    m_bLoadFailed = false;

    CEnAsyncFile* loader = NOX_NEW CEnAsyncFile();
    if (!loader) {
        FailLoad();
        return 0;
    }
    // The callback, m_pLoader and the load state are all set before Open, which may report before
    // it returns; AsyncFrame ignores reports from a file other than m_pLoader.
    loader->SetCallback(&RAMDRIVE_AsyncOpCallBack, this);
    m_pLoader = loader;
    ++m_iDepth;
    const int opened = loader->Open(name, "rb", CEnFile::eAP_Default, false);
    // A report during Open may already have ended the load and retired this loader. The comparison
    // keeps FailLoad from running a second time.
    if (!opened && m_pLoader == loader) FailLoad();
    --m_iDepth;
    ReleaseRetiredLoader();
    // The flag covers a load that opened but failed before Open returned. One that was completed
    // within Open still answers 1.
    return opened && !m_bLoadFailed ? 1 : 0;
}

void CQW_RamDrive::AsyncFrame(CEnAsyncFile* file, unsigned long long value, unsigned int amount, int operation,
                              void*) {
    if (!file || file != m_pLoader || !m_pLoading) return;
    ++m_iDepth;
    // Opened and read reports count just in their own state. Once AsyncClose has set
    // eLS_Cancelled, a late one starts no further read, while errors and the closed report are
    // still handled.
    const unsigned int op = static_cast<unsigned int>(operation);
    if (op & CEnAsyncFile::kErrorBit) {
        NOX::CLog::OnConsole("RamDrive: error 0x%08X while loading %s\n", op, m_pLoading->GetName());
        FailLoad();
    } else if (op == CEnAsyncFile::eOp_Opened && m_eLoadState == eLS_Opening) {
        CQW_RamDriveFile* record = m_pLoading;
        const int size = m_pLoader->GetSize();
        bool ok = size >= 0;
        if (ok && record->GetDataPak()) {
            // Container chunks go through this buffer to be split, whereas a plain file is read
            // straight into its final block.
            m_pChunk = NOX::NoxNewA<unsigned char>(m_uiChunkSize, __FILE__, __LINE__, __func__, 32);
            ok = m_pChunk != nullptr && size > 0;
            record->SetSize(size);
        } else if (ok) {
            record->SetData(AllocFileData(size), size);
            ok = record->GetData() != nullptr;
        }
        // Set before the close of an empty file below, because the closed report keeps a file just
        // when it finds this state.
        m_eLoadState = eLS_Reading;
        m_uiBytesLoaded = 0;
        if (!ok) {
            FailLoad();
        } else if (size == 0) {
            // Nothing to read (an empty read would never be reported): done.
            m_pLoader->Close();
        } else {
            ReadNextChunk();
        }
    } else if (op == CEnAsyncFile::eOp_Read && m_eLoadState == eLS_Reading) {
        CQW_RamDriveFile* record = m_pLoading;
        // Works out again what ReadNextChunk asked for, which holds because m_uiBytesLoaded has
        // not moved since. With 32768-byte chunks, a 70000-byte file at 65536 expects 4464.
        const unsigned int remaining = static_cast<unsigned int>(record->GetSize()) - m_uiBytesLoaded;
        const unsigned int asked = remaining < m_uiChunkSize ? remaining : m_uiChunkSize;
        // Fewer bytes than asked means the file is shorter than its size said: asking on
        // would never finish it.
        if (amount != asked || value < amount) {
            NOX::CLog::OnConsole("RamDrive: short read of %s\n", record->GetName());
            FailLoad();
        } else if (record->GetDataPak() && !UpdatePakFileData(record, m_pChunk, amount, m_uiBytesLoaded == 0)) {
            NOX::CLog::OnConsole("RamDrive: container %s refused\n", record->GetName());
            FailLoad();
        } else {
            // Moved on after the pak has taken the chunk, because a count of zero is what marks
            // the first chunk for UpdatePakFileData.
            m_uiBytesLoaded += amount;
            if (m_uiBytesLoaded < static_cast<unsigned int>(record->GetSize())) {
                ReadNextChunk();
            } else {
                m_pLoader->Close();
            }
        }
    } else if (op == CEnAsyncFile::eOp_Closed) {
        // Both a finished and a cancelled load end in a closed report; the state tells them apart.
        FinishLoad(m_eLoadState == eLS_Reading);
    }
    --m_iDepth;
    ReleaseRetiredLoader();
}

void CQW_RamDrive::ReadNextChunk() {
    CQW_RamDriveFile* record = m_pLoading;
    const unsigned int remaining = static_cast<unsigned int>(record->GetSize()) - m_uiBytesLoaded;
    const unsigned int n = remaining < m_uiChunkSize ? remaining : m_uiChunkSize;
    // The chunk buffer is reused for each read of a container, so its contents must have been
    // split before the next read is asked for.
    unsigned char* destination =
        record->GetDataPak() ? m_pChunk : static_cast<unsigned char*>(record->GetData()) + m_uiBytesLoaded;
    m_pLoader->Read(destination, 1, static_cast<int>(n));
}

void CQW_RamDrive::AsyncClose() {
    if (!m_pLoader) return;
    ++m_iDepth;
    CEnAsyncFile* loader = m_pLoader;
    // Set before Close, whose report may arrive before it returns and must find the load
    // cancelled. When AsyncClose returns, the load is over either way.
    m_eLoadState = eLS_Cancelled;
    loader->Close();
    // A loader that had nothing open reports nothing: end the load here.
    if (m_pLoader == loader) FailLoad();
    --m_iDepth;
    ReleaseRetiredLoader();
}

void CQW_RamDrive::FinishLoad(bool keep) {
    CQW_RamDriveFile* record = m_pLoading;
    FreeChunk();
    if (record) {
        record->SetLoading(false);
        CQW_RamDriveDataPak* pak = record->GetDataPak();
        // A close alone does not prove success: the byte count must match the size, and a
        // container must also be complete. With 65536 of 70000 bytes the record is deleted.
        const bool complete = keep && record->GetSize() >= 0 &&
                              m_uiBytesLoaded == static_cast<unsigned int>(record->GetSize()) &&
                              (!pak || pak->IsComplete());
        if (!complete) {
            // A cancelled or cut load keeps nothing: the front of a file must never be served
            // as the whole.
            m_bLoadFailed = true;
            DeleteFile(record);
        } else {
            record->LinkAtEnd(&m_pFiles);
            if (pak) PublishCompleteMembers(record);
            // The count can be zero here because RemoveFile, Reset and TakeOverLoadingReferences
            // may lower it during the load.
            if (record->GetReferences() <= 0) {
                DeleteFile(record);
            } else {
                WriteBack(record->GetData(), record->GetSize());
            }
        }
    }
    m_eLoadState = eLS_Idle;
    m_uiBytesLoaded = 0;
    RetireLoader();
}

void CQW_RamDrive::FailLoad() {
    // Can be called at any stage, even before a loader exists, because the steps below check what
    // there is to undo. The record goes whatever its references.
    m_bLoadFailed = true;
    FreeChunk();
    if (m_pLoading) {
        m_pLoading->SetLoading(false);
        DeleteFile(m_pLoading);
    }
    m_eLoadState = eLS_Idle;
    m_uiBytesLoaded = 0;
    if (m_pLoader) {
        // Its close must not come back here.
        m_pLoader->SetCallback(nullptr, nullptr);
        if (m_pLoader->IsOpen()) m_pLoader->Close();
        RetireLoader();
    }
}

void CQW_RamDrive::FreeChunk() { NOX::NOX_SAFE_DELETE_A(m_pChunk); }

void CQW_RamDrive::RetireLoader() {
    if (!m_pLoader) return;
    m_pLoader->SetCallback(nullptr, nullptr);
    if (m_pRetiredLoader) {
        // Only one load runs at a time, so an earlier one is no longer on the stack.
        m_pRetiredLoader->Release();
    }
    // Parking the loader lets IsLoading turn false at once while the object stays alive for the
    // calls still using it.
    m_pRetiredLoader = m_pLoader;
    m_pLoader = nullptr;
}

void CQW_RamDrive::ReleaseRetiredLoader() {
    // A depth above zero means AsyncOpen, AsyncFrame or AsyncClose is still at work; they call
    // this again after lowering it.
    if (m_iDepth > 0 || !m_pRetiredLoader) return;
    CEnAsyncFile* loader = m_pRetiredLoader;
    // Cleared before the release, so that a nested call finds nothing to release twice.
    m_pRetiredLoader = nullptr;
    loader->Release();
}
