/*
 * Opens a named file from the RAM drive, the disk or a ".mix" archive and reads, seeks and writes
 * it through one interface. Open picks the source and Attach pairs the resulting wrapper with a
 * free cache from a small shared pool, so the pool limits how many files can be open at once.
 * Reads and positions go through that cache, while writes go straight to the wrapper and then
 * reset the cache. AllocStaticResources must have made the pool before an open can succeed, and
 * FreeStaticResources declines to run while a cache is lent. The language, platform, archive list
 * and access priority are static and shared by all file objects.
 */
#include "IOLib/CEnFile.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Core/IFileSystem.h"
#include "GenericLib/PathUtils.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CMixerArchives.h"
#include "IOLib/CMixerFileSystem.h"
#include "IOLib/CQW_BufferWrapper.h"
#include "IOLib/CQW_RamDrive.h"
#include "IOLib/IoErrorCallback.h"
#include "Platform/OS/OS.h"

namespace {

const int kKindMix = 1;
const int kKindFile = 2;
const int kCallbackBytes = 4096;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The cast to unsigned char matters: toupper is undefined for negative values, which plain char
// can give for accented letters.
char FoldForCompare(char c) {
    if (c == '/') return '\\';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The loop stops at the first terminator, so the last comparison is true only when both names end
// together. "Data/a.mix" equals "DATA\A.MIX", while "a" against "ab" ends comparing a terminator
// with 'b' and is false.
bool SameIgnoringCaseAndSeparators(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (FoldForCompare(*a) != FoldForCompare(*b)) return false;
    }
    return *a == *b;
}

// snprintf that reports a cut result as a failure.
bool Format(char (&out)[CEnFile::kPathSize], const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Format(char (&out)[CEnFile::kPathSize], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(out, sizeof out, format, arguments);
    va_end(arguments);
    // vsnprintf answers the length the full text needs without its terminator, so a result equal
    // to the buffer size is already a cut one.
    return n >= 0 && n < static_cast<int>(sizeof out);
}

// The parts are later joined with nothing between them, so dir has to keep its trailing separator
// and ext its dot.
struct SPathParts {
    char drive[kPathDriveSize];
    char dir[kPathPartSize];
    char fname[kPathPartSize];
    char ext[kPathPartSize];
};

// False for a name whose parts do not fit the path buffers.
bool Split(const char* name, SPathParts& parts) {
    return SplitPath(name, parts.drive, sizeof parts.drive, parts.dir, sizeof parts.dir, parts.fname,
                     sizeof parts.fname, parts.ext, sizeof parts.ext);
}

}  // namespace

// Stands in as the stream of every closed file, so m_pStream is never null. It is shared and must
// never be released; Close relies on its IsOpen answering false.
CQW_FakeWrapper CEnFile::s_oNULL;
CEnFile::EAccessPriority CEnFile::s_ePriority = CEnFile::eAP_FileThenMix;
IRamDrive* CEnFile::s_poRamDrive = nullptr;
CFileCache* CEnFile::s_aoCaches = nullptr;
NOX::IFileSystem* CEnFile::s_pMixerFileSystem = nullptr;
// The archives that may be used, in upper case. An empty list allows every archive.
char CEnFile::s_aszLibs[CEnFile::kMaxLibs][CEnFile::kLibNameSize];
int CEnFile::s_iNumLibs = 0;
char CEnFile::s_szLanguage[CEnFile::kPathSize] = "";
char CEnFile::s_szPlatform[CEnFile::kPathSize] = "WII";
void (*CEnFile::s_pLoadCallback)() = nullptr;
bool CEnFile::s_bEnableCallback = false;
OSThread* CEnFile::s_sLoadThread = nullptr;
int CEnFile::s_iTotRead = 0;
IMixerArchives* CEnFile::s_pMixerArchives = &CMixerArchives::Instance();
NOX::IFileSystem* (*CEnFile::s_pfnCreateMixerFileSystem)() = &CMixerFileSystem::Create;
IRamDrive* (*CEnFile::s_pfnCreateRamDrive)() = nullptr;

CEnFile* CreateEnFileInstance() { return NOX_NEW CEnFile(); }

CEnFile::CEnFile() : m_pStream(&s_oNULL), m_pCache(nullptr), m_bText(false) {}

// Inside a destructor the virtual call reaches this class's Close, not an override, so a derived
// class has to close its own resources in its own destructor.
CEnFile::~CEnFile() { Close(); }

void CEnFile::Release() {
    CEnFile* self = this;
    NOX::NOX_SAFE_DELETE(self);
}

const char* CEnFile::FullName() { return m_pStream->FullName(); }

// ---- opening and closing ----------------------------------------------------------

CFileCache* CEnFile::FindFreeCache() {
    if (!s_aoCaches) return nullptr;
    for (int i = 0; i < kNumCaches; ++i) {
        // The cache is only found here, not reserved. It stays free until Attach gives it an
        // owner, so nothing else may open a file between the two steps.
        if (s_aoCaches[i].IsFree() && s_aoCaches[i].HasBuffer()) return &s_aoCaches[i];
    }
    return nullptr;
}

// Takes over the wrapper in both outcomes: it is released here on failure and by Close after
// success. The object must be closed beforehand, or the stream and cache it holds would be
// overwritten without being given back.
int CEnFile::Attach(IFileWrapper* wrapper) {
    CFileCache* cache = FindFreeCache();
    if (!cache) {
        // Every cache is lent (or none exists): the file could not be read, so it is not
        // opened at all.
        NOX::CLog::OnConsole("CEnFile: no free read cache for %s\n", wrapper->FullName());
        wrapper->Release();
        return 0;
    }
    m_pStream = wrapper;
    m_pCache = cache;
    m_pCache->SetOwner(wrapper);
    return 1;
}

int CEnFile::OpenFromBuffer(const void* data, int size) { return OpenOverBlock(data, size, nullptr); }

// Takes over hold, which may be null. It passes to the wrapper when one is made and is released
// here otherwise, so the caller must not release it after this call.
int CEnFile::OpenOverBlock(const void* data, int size, IRamDrive::IHold* hold) {
    if (IsOpen()) Close();
    CQW_BufferWrapper* wrapper = FindFreeCache() ? NOX_NEW CQW_BufferWrapper(data, size, hold) : nullptr;
    if (!wrapper) {
        if (hold) hold->Release();
        return 0;
    }
    return Attach(wrapper);
}

int CEnFile::Open(const char* name, const char* mode, EAccessPriority priority, bool skipRamDrive) {
    // Resolved once, before anything else. If the static priority is itself eAP_Default, the
    // switch below matches no case and the open answers 0.
    if (priority == eAP_Default) priority = s_ePriority;
    // Closing first gives this object's own cache back to the pool, where the check below may need
    // it. It also means that a failed open leaves the object closed, not on its earlier file.
    if (IsOpen()) Close();
    if (!name || !*name) return 0;
    if (!mode) mode = "";

    SOpenMode openMode;
    // Here read means read only. "rb" gives read without truncate, binary; "r+b" gives neither
    // read nor truncate; "w" gives truncate and text, because text is assumed unless a 'b' is
    // present. An empty mode is a text read.
    openMode.read = !std::strpbrk(mode, "+wW");
    openMode.truncate = std::strpbrk(mode, "wW") != nullptr;
    m_bText = std::strpbrk(mode, "tT") || !std::strpbrk(mode, "bB");

    // Without a free cache nothing could be read: fail before touching any source.
    if (!FindFreeCache()) {
        NOX::CLog::OnConsole("CEnFile: every read cache is lent, %s not opened\n", name);
        return 0;
    }
    // The RAM drive is made with the caches' first use, not before: an open refused for
    // want of caches leaves no drive behind to stand in the place of a later factory's.
    GetRamDrive();

    // Files held in memory cannot be written: only reads look in the RAM drive. The open
    // file holds the bytes it reads, so a later load of the same name cannot pull them
    // away from under it.
    if (!skipRamDrive && openMode.read && s_poRamDrive) {
        const void* data = nullptr;
        int size = -1;
        IRamDrive::IHold* hold = nullptr;
        if (s_poRamDrive->HoldFileData(name, &data, &size, &hold)) {
            // A usable block settles the open: if it fails here, the disk and archives are not
            // tried. A size of 0 counts as usable.
            if (data && size >= 0) return OpenOverBlock(data, size, hold);
            // A hold that came without usable data is given back, and the search goes on to the
            // files and archives.
            if (hold) hold->Release();
        }
    }

    // Every mode follows the same lookup order. Archives never yield a writable file, so
    // with archives only a write finds nothing and leaves every plain file as it was;
    // with archives first the covering archive is still looked for (and cached).
    switch (priority) {
    case eAP_MixOnly:
        return OpenWithPriority(name, openMode, kKindMix);
    case eAP_FileOnly:
        return OpenWithPriority(name, openMode, kKindFile);
    case eAP_FileThenMix:
        return OpenWithPriority(name, openMode, kKindFile) || OpenWithPriority(name, openMode, kKindMix);
    case eAP_MixThenFile:
        return OpenWithPriority(name, openMode, kKindMix) || OpenWithPriority(name, openMode, kKindFile);
    default:
        return 0;
    }
}

// Tries one kind of source. For archives it first settles which archive covers the name, then
// looks for all the variants in that one archive. The wrapper found first is attached, and a
// failure to attach ends the search.
int CEnFile::OpenWithPriority(const char* name, const SOpenMode& mode, int kind) {
    SPathParts parts;
    if (!Split(name, parts)) return 0;
    CMixerRTLib* library = nullptr;

    if (kind == kKindMix) {
        if (!s_pMixerArchives) return 0;
        const char* dir = parts.dir;
        // With a drive, the leading separator goes too, so "D:\data\a.txt" is looked up as
        // "data\a.txt".
        if (parts.drive[0] && IsSeparator(dir[0])) ++dir;
        char entry[kPathSize];
        // The language form is tried only against archives already cached. Only the plain form
        // below can lead to another archive being fetched.
        if (s_szLanguage[0] && Format(entry, "%s%s\\%s%s", dir, s_szLanguage, parts.fname, parts.ext)) {
            library = s_pMixerArchives->FindInCachedLibs(entry);
        }
        if (!library && Format(entry, "%s%s%s", dir, parts.fname, parts.ext)) {
            library = s_pMixerArchives->FindInCachedLibs(entry);
            if (!library) library = GetCandidateMixerLib(entry);
            // This depends on the static priority, not on the one given to Open, so an
            // archives-only open made under another static priority fails without a report.
            if (!library && s_ePriority == eAP_MixOnly) ReportIoError(entry);
        }
        if (!library) return 0;
    }

    // The platform and language variants, most specific first.
    const char* platform = s_szPlatform;
    const char* language = s_szLanguage;
    char candidate[kPathSize];
    IFileWrapper* wrapper = nullptr;
    // For "data\a.txt" with platform "WII" and language "EN" the order is "data\WII\EN\a.txt",
    // "data\WII\a.txt", "data\EN\a.txt", "data\a.txt". A variant too long for the buffer is
    // skipped and the shorter ones are still tried.
    if (!wrapper && platform[0] && language[0] &&
        Format(candidate, "%s%s%s\\%s\\%s%s", parts.drive, parts.dir, platform, language, parts.fname, parts.ext)) {
        wrapper = GetWrapperInstance(library, candidate, mode, kind);
    }
    if (!wrapper && platform[0] &&
        Format(candidate, "%s%s%s\\%s%s", parts.drive, parts.dir, platform, parts.fname, parts.ext)) {
        wrapper = GetWrapperInstance(library, candidate, mode, kind);
    }
    if (!wrapper && language[0] &&
        Format(candidate, "%s%s%s\\%s%s", parts.drive, parts.dir, language, parts.fname, parts.ext)) {
        wrapper = GetWrapperInstance(library, candidate, mode, kind);
    }
    if (!wrapper && Format(candidate, "%s%s%s%s", parts.drive, parts.dir, parts.fname, parts.ext)) {
        wrapper = GetWrapperInstance(library, candidate, mode, kind);
    }
    if (!wrapper) return 0;
    return Attach(wrapper);
}

// Answers null when the candidate cannot be opened, which sends the caller on to its next variant.
// Archives serve read-only modes alone; plain files get the name unchanged, drive included.
IFileWrapper* CEnFile::GetWrapperInstance(CMixerRTLib* library, const char* name, const SOpenMode& mode, int kind) {
    if (kind == kKindFile) return CFileWrapper::Open(name, mode.read, mode.truncate);
    if (kind != kKindMix || !mode.read || !library || !s_pMixerArchives) return nullptr;
    SPathParts parts;
    if (!Split(name, parts)) return nullptr;
    // Entries are asked for by a path without drive or leading separator: "D:\data\a.txt" becomes
    // "data\a.txt".
    const char* dir = parts.dir;
    if (IsSeparator(dir[0])) ++dir;
    char entry[kPathSize];
    if (!Format(entry, "%s%s%s", dir, parts.fname, parts.ext)) return nullptr;
    return s_pMixerArchives->CreateMixerWrapper(library, entry);
}

// Walks up the folders of the name, trying each as an archive, nearest first. For "data\lv1\a.txt"
// it tries "data\lv1.mix" and then "data.mix". A name without a folder has no candidate.
CMixerRTLib* CEnFile::GetCandidateMixerLib(const char* name) {
    if (!s_pMixerArchives) return nullptr;
    SPathParts parts;
    if (!Split(name, parts)) return nullptr;
    char candidate[kPathSize] = "";
    if (parts.dir[0] && !Format(candidate, "%s%s", parts.drive, parts.dir)) return nullptr;
    // Archive names use backslashes; a path written with slashes is covered alike.
    for (char* p = candidate; *p; ++p) {
        if (*p == '/') *p = '\\';
    }

    CMixerRTLib* library = nullptr;
    while (!library) {
        // Each round cuts at the last backslash. That first removes the trailing one, and later
        // drops the previous folder together with the ".mix" added to it, so the text shrinks each
        // time and the loop ends.
        char* cut = std::strrchr(candidate, '\\');
        if (!cut) break;
        *cut = '\0';
        // Leaves room for the four characters of ".mix" and the terminator.
        if (std::strlen(candidate) + 4 >= sizeof candidate) break;
        std::strcat(candidate, ".mix");
        bool allowed = s_iNumLibs == 0;
        // The whole path is compared, so a list entry must name the folders too, as in
        // "DATA\LV1.MIX".
        for (int i = 0; i < s_iNumLibs && !allowed; ++i) allowed = SameIgnoringCaseAndSeparators(candidate, s_aszLibs[i]);
        if (allowed) library = s_pMixerArchives->GetLib(candidate);
    }
    return library;
}

int CEnFile::Close() {
    if (!m_pStream->IsOpen()) return 0;
    // The cache has to let go of the stream before the stream is released. It also becomes free
    // for the next open at this point.
    if (m_pCache) m_pCache->SetOwner(nullptr);
    m_pCache = nullptr;
    IFileWrapper* stream = m_pStream;
    m_pStream = &s_oNULL;
    stream->Release();
    return 1;
}

// ---- stream answers -------------------------------------------------------------

bool CEnFile::IsOpen() { return m_pStream->IsOpen(); }
bool CEnFile::IsReadOnly() { return m_pStream->IsReadOnly(); }
bool CEnFile::IsTextFile() { return m_bText; }
void* CEnFile::GetStream() { return m_pStream->GetStream(); }
void* CEnFile::GetRWHandle() { return m_pStream->GetRWHandle(); }
int CEnFile::PutString(const char* text) { return m_pStream->PutString(text); }
int CEnFile::PutChar(int character) { return m_pStream->PutChar(character); }

int CEnFile::Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = m_pStream->Printf(format, arguments);
    va_end(arguments);
    return result;
}

// No times are available: the outputs are left untouched.
int CEnFile::GetFileTime(unsigned int*, unsigned int*, unsigned int*) { return 0; }

// ---- positions and reads ------------------------------------------------------------

int CEnFile::Seek(int offset, int origin) {
    if (!m_pCache) return 0;
    // Computed in 64 bits so that position plus offset cannot overflow before it is limited to the
    // range 0 to INT_MAX.
    long long target;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<long long>(m_pCache->StreamGetPos()) + offset;
        break;
    case 2:
        // A distance back from the end.
        target = static_cast<long long>(m_pCache->StreamGetSize()) - offset;
        break;
    default:
        // An unknown origin moves nothing, yet answers 1 like a completed seek.
        return 1;
    }
    if (target < 0) target = 0;
    if (target > INT_MAX) target = INT_MAX;
    m_pCache->StreamSeek(static_cast<int>(target));
    return 1;
}

int CEnFile::GetPos() { return m_pCache ? m_pCache->StreamGetPos() : 0; }

int CEnFile::GetSize() { return m_pCache ? m_pCache->StreamGetSize() : 0; }

bool CEnFile::Eof() {
    // A closed file has nothing more to give; answering true ends "read until the end"
    // loops instead of spinning.
    if (!m_pCache) return true;
    // An empty file is at its end at once, before any read.
    return m_pCache->StreamGetPos() >= m_pCache->StreamGetSize();
}

// Answers whole elements, not bytes. The byte total is limited to what an int holds, rounded down
// to full elements: for 4-byte elements the limit is 2147483644.
int CEnFile::Read(void* destination, int elementSize, int count) {
    if (elementSize <= 0 || count <= 0 || !destination || !m_pCache) return 0;
    long long total = static_cast<long long>(elementSize) * count;
    if (total > INT_MAX) total = static_cast<long long>(INT_MAX / elementSize) * elementSize;

    // Lets the loading callback run about every 4096 bytes, counted over all files read on the
    // load thread. Two reads of 3000 bytes show it: the first brings the count to 3000, the second
    // exceeds the 1096 left, so the count returns to 0 and the callback runs before the bytes are
    // read. The read that triggers it is not counted, and one larger than 4096 triggers it each
    // time.
    if (s_sLoadThread && OSGetCurrentThread() == s_sLoadThread) {
        if (total > kCallbackBytes - s_iTotRead) {
            s_iTotRead = 0;
            if (s_bEnableCallback && s_pLoadCallback) s_pLoadCallback();
        } else {
            s_iTotRead += static_cast<int>(total);
        }
    }

    const int read = m_pCache->StreamRead(destination, static_cast<int>(total));
    // A plain file that gives fewer bytes than it holds is failing.
    if (read < total && m_pStream->GetRWHandle() && m_pCache->StreamGetPos() < m_pCache->StreamGetSize()) {
        ReportIoError("");
    }
    // A partly read element is not counted: 10 bytes of 4-byte elements answer 2, though the
    // position has moved by all 10.
    return read / elementSize;
}

// Answers the whole elements written, and 0 for a closed or read-only file.
int CEnFile::Write(const void* data, int elementSize, int count) {
    if (elementSize <= 0 || count <= 0 || !data || !m_pCache || m_pStream->IsReadOnly()) return 0;
    long long total = static_cast<long long>(elementSize) * count;
    if (total > INT_MAX) total = static_cast<long long>(INT_MAX / elementSize) * elementSize;
    // Write where the file says it is (the read-ahead may have moved the stream on), then
    // drop the read window so later reads see the new bytes.
    const int position = m_pCache->StreamGetPos();
    if (m_pStream->StreamGetPos() != position && !m_pStream->StreamSeek(position)) return 0;
    int written = m_pStream->StreamWrite(data, static_cast<int>(total));
    if (written < 0) written = 0;
    m_pCache->SetOwner(m_pStream);
    // Setting the owner again loses the cache's position, so it is put just behind the bytes that
    // were really written.
    m_pCache->StreamSeek(position + written);
    return written / elementSize;
}

int CEnFile::Truncate() {
    if (!m_pCache) return 0;
    // Cut where the file says it is, not where the read-ahead left the stream.
    const int position = m_pCache->StreamGetPos();
    if (m_pStream->StreamGetPos() != position && !m_pStream->StreamSeek(position)) return 0;
    const int result = m_pStream->Truncate();
    m_pCache->SetOwner(m_pStream);
    m_pCache->StreamSeek(position);
    return result;
}

// ---- static resources ----------------------------------------------------------------

void CEnFile::AllocStaticResources() {
    // Each resource is made only when missing, so repeated calls do no harm. Without a factory
    // there is no archive file system, but the caches are still made.
    if (!s_pMixerFileSystem && s_pfnCreateMixerFileSystem) {
        s_pMixerFileSystem = s_pfnCreateMixerFileSystem();
        if (s_pMixerFileSystem) s_pMixerFileSystem->Initialize();
    }
    if (!s_aoCaches) s_aoCaches = NOX::NoxNewA<CFileCache>(kNumCaches, "", 0, "", 32);
}

// Gives up without freeing anything if one cache still has an owner. The caller is not told, but
// can ask IsStaticResourcesAllocated afterwards.
void CEnFile::FreeStaticResources() {
    // An open file reads through its cache, and may read from the RAM drive, an archive
    // or a file of the archive-aware file system: while one is open nothing is freed.
    if (s_aoCaches) {
        for (int i = 0; i < kNumCaches; ++i) {
            if (!s_aoCaches[i].IsFree()) {
                NOX::CLog::OnConsole("CEnFile: files are still open, the static resources are kept\n");
                return;
            }
        }
    }
    // The pointers must be null after these deletes, because AllocStaticResources and GetRamDrive
    // create only what they find missing.
    NOX::NOX_SAFE_DELETE(s_poRamDrive);
    NOX::NOX_SAFE_DELETE_A(s_aoCaches);
    // The archives object is not owned here; only its cache is emptied, and the pointer stays set
    // for later use.
    if (s_pMixerArchives) s_pMixerArchives->ResetCache();
    if (s_pMixerFileSystem) {
        s_pMixerFileSystem->Destroy();
        NOX::NOX_SAFE_DELETE(s_pMixerFileSystem);
    }
}

// Answers for the caches alone; the archive file system may be missing even when this is true.
bool CEnFile::IsStaticResourcesAllocated() { return s_aoCaches != nullptr; }

// Made on the first call and then kept, so a factory set later has no effect until the drive has
// been freed. If the factory answers null, the next call tries again.
IRamDrive* CEnFile::GetRamDrive() {
    if (!s_poRamDrive) s_poRamDrive = s_pfnCreateRamDrive ? s_pfnCreateRamDrive() : NOX_NEW CQW_RamDrive();
    return s_poRamDrive;
}

// Replaces the list. It reads through an ordinary file object, so the caches must exist. When the
// list cannot be opened it stays empty, which allows every archive. The RAM drive is looked in
// before the disk.
void CEnFile::LoadValidLibs(const char* listName) {
    s_iNumLibs = 0;
    CEnFile* list = CreateEnFileInstance();
    if (!list) return;
    if (list->Open(listName, "rb", eAP_FileOnly, false)) {
        // One name a line; carriage returns, line feeds, tabs and zero bytes separate names. A name
        // too long for an entry is cut; names beyond the list's capacity are ignored.
        char line[kLibNameSize];
        int length = 0;
        bool more = true;
        while (more && s_iNumLibs < kMaxLibs) {
            char c;
            // A failed read acts as one last separator, so a final name without a line end is
            // still stored. The loop then stops.
            more = list->Read(&c, 1, 1) == 1;
            if (more && c != '\r' && c != '\n' && c != '\t' && c != '\0') {
                if (length < kLibNameSize - 1) line[length++] = c;
                continue;
            }
            // Skips empty names: in "a.mix\r\nb.mix" the carriage return stores the first name and
            // the line feed finds nothing to store.
            if (length == 0) continue;
            line[length] = '\0';
            for (int i = 0; i < length; ++i) line[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
            std::memcpy(s_aszLibs[s_iNumLibs++], line, static_cast<size_t>(length) + 1);
            length = 0;
        }
    }
    list->Release();
}

int CEnFile::GetNumValidLibs() { return s_iNumLibs; }

const char* CEnFile::GetValidLib(int index) { return index >= 0 && index < s_iNumLibs ? s_aszLibs[index] : nullptr; }

// The name is inserted as one folder into every lookup path, so separators, drives, "." and ".."
// are refused and the old value stays. An empty string is accepted and turns the language variants
// off; null changes nothing.
void CEnFile::SetLanguageDirectory(const char* language) {
    if (!language) return;
    const size_t length = std::strlen(language);
    const bool bare = length < sizeof s_szLanguage && !std::strpbrk(language, "\\/:") && std::strcmp(language, "..") != 0 &&
                      std::strcmp(language, ".") != 0;
    if (!bare) {
        NOX::CLog::OnConsole("CEnFile: language directory %s refused\n", language);
        return;
    }
    std::memcpy(s_szLanguage, language, length + 1);
}

const char* CEnFile::GetLanguageDirectory() { return s_szLanguage; }

const char* CEnFile::GetPlatformDirectory() { return s_szPlatform; }

void CEnFile::SetAccessPriority(EAccessPriority priority) { s_ePriority = priority; }

CEnFile::EAccessPriority CEnFile::GetAccessPriority() { return s_ePriority; }

// Must be called on the thread that does the loading, since the calling thread becomes the one
// whose reads are counted. The callback does not run until EnableCallback has turned it on.
void CEnFile::SetLoadingCallback(void (*callback)()) {
    s_pLoadCallback = callback;
    s_sLoadThread = OSGetCurrentThread();
}

void CEnFile::EnableCallback(bool enable) {
    s_bEnableCallback = enable;
    // Starts a fresh count, so bytes read earlier do not bring the first callback forward.
    s_iTotRead = 0;
}

// ---- names --------------------------------------------------------------------------

const char* CEnFile::RamDriveKey(const char* name) {
    if (!name) return "";
    const char* colon = std::strchr(name, ':');
    // A name without a colon is its own key, leading separator included. Otherwise the key follows
    // the device and one separator: "D:\data\a.txt" gives "data\a.txt". The result points into
    // name and lives only as long as it does.
    if (!colon) return name;
    const char* key = colon + 1;
    if (IsSeparator(*key)) ++key;
    // If more colons follow, the key starts right after the last one, so "dvd:/C:a.txt" gives
    // "a.txt".
    const char* further = std::strrchr(key, ':');
    return further ? further + 1 : key;
}

// Drives are ignored as well as case and separator style: "D:/data/a.txt" and "DATA\A.TXT" are the
// same file. Two null names also compare equal.
bool CEnFile::IsSameFileName(const char* a, const char* b) {
    return SameIgnoringCaseAndSeparators(RamDriveKey(a), RamDriveKey(b));
}

// ---- seams ----------------------------------------------------------------------------

void CEnFile::SetMixerArchives(IMixerArchives* archives) { s_pMixerArchives = archives; }
IMixerArchives* CEnFile::GetMixerArchives() { return s_pMixerArchives; }
// Takes effect only when AllocStaticResources next finds no file system, so it has to be set
// before that call.
void CEnFile::SetMixerFileSystemFactory(NOX::IFileSystem* (*create)()) { s_pfnCreateMixerFileSystem = create; }
NOX::IFileSystem* CEnFile::GetMixerFileSystem() { return s_pMixerFileSystem; }
void CEnFile::SetRamDriveFactory(IRamDrive* (*create)()) { s_pfnCreateRamDrive = create; }
