// The asynchronous game file over a damaged ".mix" archive, driven by a script of opens,
// reads, seeks, frames and closes (AsyncMixScript.h) on an in-memory file system whose
// requests complete one frame later.
//
// What must hold whatever the bytes: every read and seek gets exactly one report, an open
// that started gets its opened report, nothing stays pending once the frames have run, a
// read never reports more elements than it asked for, the bytes a successful read hands
// out are the entry's (as the synchronous entry reader reads them) or the file's, and
// every buffer goes back to its heap.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/NoxNew.h"
#include "IOLib/CEnAsyncFile.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CMixerArchives.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/CMixerWrapper.h"
#include "IOLib/CQW_BufferWrapper.h"
#include "fuzz/AsyncMixScript.h"
#include "fuzz/FuzzParts.h"
#include "tests/IOLib/CountingAsyncFileSystem.h"

namespace {

using namespace AsyncMixScript;

constexpr int kFrameLimit = 200;

// RR_FUZZ_TRACE=1 prints each step and report, to follow a crashing input.
bool Tracing() {
    static const bool tracing = std::getenv("RR_FUZZ_TRACE") && std::getenv("RR_FUZZ_TRACE")[0] == '1';
    return tracing;
}
#define TRACE(...)                                        \
    do {                                                  \
        if (Tracing()) std::fprintf(stderr, __VA_ARGS__); \
    } while (0)

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "async_mix: %s\n", what);
        std::abort();
    }
}

// What the synchronous entry reader gives for each script entry of the archive.
struct SReference {
    bool present = false;
    bool packed = false;
    long long size = 0;
    std::string bytes;      // as far as the reader delivers, at most kReferenceBytes
    bool whole = false;     // the reader stopped by itself, not at kReferenceBytes
};

constexpr size_t kReferenceBytes = 1u << 20;

std::vector<SReference> ReadReferences(const std::string& archive, bool language) {
    std::vector<SReference> references(8);
    CMixerRTLib* library =
        CMixerRTLib::Open("Reference.mix", NOX_NEW CQW_BufferWrapper(archive.data(), static_cast<int>(archive.size())));
    if (!library) return references;
    for (unsigned i = 0; i < references.size(); ++i) {
        std::string name = EntryName(i);
        std::string localised = name;
        localised.insert(localised.find('\\') + 1, "FRA\\");
        if (language && library->GetEntry(localised.c_str())) name = localised;
        CAbsMixerLib::SRTFileInfo* entry = library->GetEntry(name.c_str());
        if (!entry) continue;
        SReference& r = references[i];
        r.present = true;
        r.packed = entry->packed != 0;
        r.size = entry->size;
        CMixerWrapper reader(name.c_str(), library, entry);
        char chunk[4096];
        int n = 0;
        while (r.bytes.size() < kReferenceBytes && (n = reader.StreamRead(chunk, sizeof chunk)) > 0) r.bytes.append(chunk, n);
        r.whole = n <= 0;
    }
    CMixerRTLib::Close(library);
    return references;
}

struct SRequest {
    int operation;  // CEnAsyncFile::eOp_Read or eOp_Seek
    std::unique_ptr<uint8_t[]> destination;
    int elementSize = 0;
    int count = 0;
    long long position = 0;  // the file's position when the read was asked
};

class CUser {
public:
    CUser(const std::string& archive, const std::vector<SReference>& references)
        : m_archive(archive), m_references(references) {}

    // The file being driven and what it was opened as (entry index, or -1 for the archive
    // as a plain file).
    CEnAsyncFile file;
    int opened = -1;
    bool awaitingOpen = false;
    bool isOpen = false;
    std::deque<SRequest> requests;
    bool inCall = false;

    static void OnReport(CEnAsyncFile* file, unsigned long long value, unsigned int amount, int operation, void* user) {
        static_cast<CUser*>(user)->Report(file, value, amount, operation);
    }

    void Open(uint8_t argument) {
        const bool plain = (argument & 8) != 0;
        const std::string name = plain ? std::string("Data.mix") : EntryName(argument & 7);
        TRACE("open %s\n", name.c_str());
        Close();
        opened = plain ? -1 : (argument & 7);
        awaitingOpen = true;
        inCall = true;
        const int started = file.Open(name.c_str(), "rb", plain ? CEnFile::eAP_FileOnly : CEnFile::eAP_MixOnly);
        inCall = false;
        if (!started) {
            Require(awaitingOpen, "an open that did not start was reported");
            awaitingOpen = false;
            Require(!file.IsOpen(), "an open that did not start left the file open");
            Require(file.FullName()[0] == '\0', "an open that did not start kept its name");
        }
    }

    void Read(int elementSize, int count) {
        SRequest request;
        request.operation = CEnAsyncFile::eOp_Read;
        request.elementSize = elementSize;
        request.count = count;
        request.position = file.GetPos();
        TRACE("read %d x %d at %lld\n", elementSize, count, request.position);
        request.destination.reset(new uint8_t[static_cast<size_t>(elementSize) * count + 1]);
        uint8_t* destination = request.destination.get();
        requests.push_back(std::move(request));
        inCall = true;
        file.Read(destination, elementSize, count);
        inCall = false;
    }

    void Seek(int offset, int origin) {
        TRACE("seek %d from %d\n", offset, origin);
        SRequest request;
        request.operation = CEnAsyncFile::eOp_Seek;
        requests.push_back(std::move(request));
        inCall = true;
        file.Seek(offset, origin);
        inCall = false;
    }

    void Close() {
        if (!file.IsOpen()) return;
        inCall = true;
        file.Close();
        inCall = false;
        Require(!file.IsOpen(), "closed file still open");
        // Requests in flight end with the file.
        requests.clear();
        awaitingOpen = false;
        isOpen = false;
    }

    void Query() {
        const int position = file.GetPos();
        const int size = file.GetSize();
        if (!file.IsOpen()) {
            Require(file.Eof(), "a closed file is not at its end");
            return;
        }
        if (!isOpen || !requests.empty() || opened < 0) return;
        Require(position >= 0, "an entry's position is negative");
        Require(file.Eof() == (position >= size), "end of file and position disagree");
    }

private:
    void Report(CEnAsyncFile* from, unsigned long long value, unsigned int amount, int operation) {
        TRACE("  report 0x%x value %llu amount %u%s\n", static_cast<unsigned>(operation), value, amount,
              inCall ? " (in the call)" : "");
        Require(from == &file, "a report for another file");
        const bool failed = (static_cast<unsigned int>(operation) & CEnAsyncFile::kErrorBit) != 0;
        const int step = static_cast<int>(static_cast<unsigned int>(operation) & ~CEnAsyncFile::kErrorBit);
        switch (step) {
        case CEnAsyncFile::eOp_Opened:
            Require(awaitingOpen, "an opened report nobody waits for");
            awaitingOpen = false;
            isOpen = !failed;
            if (!failed && opened >= 0) {
                const SReference& r = m_references[static_cast<size_t>(opened)];
                if (r.present) Require(static_cast<long long>(value) == r.size, "opened with another size");
                if (r.present && r.packed && r.whole) {
                    Require(static_cast<long long>(r.bytes.size()) == r.size,
                            "a packed entry opened that the entry reader cannot read whole");
                }
            }
            return;
        case CEnAsyncFile::eOp_Read:
        case CEnAsyncFile::eOp_Seek: {
            Require(!requests.empty(), "a report for no request");
            // Reports made inside a call are for that call's request; the others complete
            // the oldest request.
            SRequest request = std::move(inCall ? requests.back() : requests.front());
            if (inCall) {
                requests.pop_back();
            } else {
                requests.pop_front();
            }
            Require(request.operation == step, "a report of another kind than the request");
            if (step == CEnAsyncFile::eOp_Read && !failed) CheckRead(request, value, amount);
            if (step == CEnAsyncFile::eOp_Seek && !failed && opened >= 0 && isOpen) {
                Require(static_cast<long long>(amount) <= file.GetSize(), "a seek past the entry's end");
            }
            return;
        }
        case CEnAsyncFile::eOp_Closed:
            Require(!failed, "a failed close");
            return;
        default:
            Require(false, "a report of an unknown operation");
        }
    }

    void CheckRead(const SRequest& request, unsigned long long value, unsigned int amount) {
        Require(amount <= static_cast<unsigned int>(request.count), "more elements than asked");
        const uint8_t* got = request.destination.get();
        if (opened < 0) {
            // The archive as a plain file: value is the bytes read.
            Require(value <= static_cast<unsigned long long>(request.elementSize) * request.count, "more bytes than asked");
            Require(request.position >= 0, "read at a negative position");
            const size_t at = static_cast<size_t>(request.position);
            Require(value == 0 || (at + value <= m_archive.size() && std::memcmp(got, m_archive.data() + at, value) == 0),
                    "a plain read hands out bytes that are not the file's");
            return;
        }
        const SReference& r = m_references[static_cast<size_t>(opened)];
        if (!r.present) return;  // the reference reader refused the archive
        Require(request.position >= 0, "read at a negative position");
        // Past the entry's end an unpacked entry reads the archive's next bytes: callers
        // must not, and nothing is checked there.
        const long long delivered = static_cast<long long>(amount) * request.elementSize;
        const long long inside = std::min(request.position + delivered, r.size) - request.position;
        if (inside <= 0) return;
        if (request.position + inside > static_cast<long long>(r.bytes.size())) {
            Require(!r.whole, "a read succeeds where the entry reader has no bytes");
            return;
        }
        Require(std::memcmp(got, r.bytes.data() + request.position, static_cast<size_t>(inside)) == 0,
                "a read hands out bytes that are not the entry's");
    }

    const std::string& m_archive;
    const std::vector<SReference>& m_references;
};

int Take(const std::string& script, size_t& at, int bytes) {
    int value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | (at < script.size() ? static_cast<uint8_t>(script[at++]) : 0);
    return value;
}

void Run(const std::string& archive, const std::string& script) {
    const uint8_t setup = script.size() > 0 ? static_cast<uint8_t>(script[0]) : 0;
    const uint8_t failingRead = script.size() > 1 ? static_cast<uint8_t>(script[1]) : kNoFailingRead;
    CEnAsyncFile::s_uiBlockReadSize = BlockSize(setup);
    const bool language = (setup & kLanguage) != 0;
    const std::vector<SReference> references = ReadReferences(archive, language);

    IOLibTest::CountingAsyncFileSystem fs;
    fs.AddFile("Data.mix", archive, (setup & kArchiveClaimsMore) ? static_cast<long long>(archive.size()) + 4096 : -1);
    fs.openAtOnce = (setup & kOpenAtOnce) != 0;
    fs.failReadAt = failingRead == kNoFailingRead ? -1 : failingRead;
    CFileWrapper::SetDefaultFileSystem(&fs);
    CEnFile::SetLanguageDirectory(language ? "FRA" : "");
    {
        CUser user(archive, references);
        user.file.SetCallback(&CUser::OnReport, &user);
        size_t at = 2;
        for (int steps = 0; at < script.size() && steps < 256; ++steps) {
            switch (static_cast<uint8_t>(script[at++]) % kStepCount) {
            case kOpen:
                user.Open(static_cast<uint8_t>(Take(script, at, 1)));
                break;
            case kRead: {
                const int elementSize = (Take(script, at, 1) & 3) + 1;
                user.Read(elementSize, Take(script, at, 2) & 0x3FFF);
                break;
            }
            case kSeek: {
                const int origin = Take(script, at, 1) & 3;
                int offset = Take(script, at, 3);
                if (offset & 0x800000) offset -= 0x1000000;
                user.Seek(offset, origin);
                break;
            }
            case kFrame:
                TRACE("frame\n");
                fs.Update();
                break;
            case kIdle:
                TRACE("frames until idle\n");
                fs.RunUntilIdle(kFrameLimit);
                break;
            case kClose:
                TRACE("close\n");
                user.Close();
                break;
            default:
                user.Query();
                break;
            }
        }
        fs.RunUntilIdle(kFrameLimit);
        Require(!fs.HasPending(), "requests never settle");
        Require(!user.awaitingOpen, "an open that started was never reported");
        Require(user.requests.empty(), "a read or seek was never reported");
        user.Close();
        user.file.SetCallback(nullptr, nullptr);
    }
    // The cached archive reads from this input's file system.
    CMixerArchives::Instance().ResetCache();
    CEnFile::SetLanguageDirectory("");
    CFileWrapper::SetDefaultFileSystem(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<std::string> parts = FuzzParts::Split(data, size, 2);
    // The game file layer's read caches stay from one input to the next (reused, not
    // leaked); the archive cache is emptied after each input.
    static const bool started = [] {
        NOX::CExtMemAllocatorBase::Init();
        CEnFile::SetMixerArchives(&CMixerArchives::Instance());
        CEnFile::SetRamDriveFactory(nullptr);
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        return true;
    }();
    (void)started;
    const u32 freeBefore = MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle);
    Run(parts[0], parts[1]);
    Require(MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle) == freeBefore,
            "buffers left in the external-memory heap");
    return 0;
}
