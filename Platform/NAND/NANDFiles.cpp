/*
 * Opens, reads, writes and replaces flash files on the host so that a rewrite shows up whole or
 * not at all. An open for writing makes a pending copy beside the file and swaps the descriptor to
 * it, so reads, writes, seeks and length queries act on that copy until the close renames it into
 * place. The table of open files and the per-path replacement counts are shared under one mutex,
 * which the file operations take and the private helpers expect to be held.
 */
#include "Platform/NAND/NANDFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/NAND/NANDFault.h"
#include "Platform/NAND/NANDPath.h"
#include "Platform/OS/OS.h"

namespace Host {
namespace {

s32 FromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return NAND_RESULT_NOEXISTS;
        case EEXIST:
            return NAND_RESULT_EXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
            return NAND_RESULT_ACCESS;
        case EISDIR:
        case EINVAL:
            return NAND_RESULT_INVALID;
        case ENOMEM:
            return NAND_RESULT_ALLOC_FAILED;
        case EMFILE:
        case ENFILE:
            return NAND_RESULT_MAXFD;
        default:
            return NAND_RESULT_UNKNOWN;
    }
}

// Copies from the source's current offset to its end. A write may take fewer bytes than asked, so
// the inner loop resumes where it stopped: after 10000 of 16384 bytes, 6384 remain. A write of 0
// counts as failure, since retrying it could loop forever.
bool CopyAll(int from, int to) {
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace

NANDFiles& NANDFiles::Instance() {
    static NANDFiles files;
    return files;
}

NANDFiles::~NANDFiles() {
    // Files still open at exit were never closed: their new contents are dropped, as a
    // power cut would drop them.
    for (auto& entry : m_files) {
        ::close(entry.second.fd);
        if (!entry.second.pending.empty()) ::unlink(entry.second.pending.c_str());
    }
}

void NANDFiles::RemoveStalePending(const std::string& folder) {
    namespace fs = std::filesystem;
    // Held for the whole walk, so no open can add a pending copy between the ownership check and
    // the removal.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, std::strlen(kNANDPendingPrefix), kNANDPendingPrefix) != 0) continue;
        std::string path = it->path().string();
        bool owned = false;
        // Paths are compared as text, so the folder must be spelled as in the paths given to Open;
        // otherwise a live copy would count as unowned.
        for (auto& entry : m_files) owned = owned || entry.second.pending == path;
        if (!owned) {
            std::error_code removeEc;
            fs::remove(it->path(), removeEc);
        }
    }
}

// The pointer survives other opens and closes, since map nodes do not move, but not the erasing of
// its own entry.
NANDFiles::File* NANDFiles::Find(const NANDFileInfo* info) {
    if (!info || info->handle == 0) return nullptr;
    auto it = m_files.find(info->handle);
    return it == m_files.end() ? nullptr : &it->second;
}

// On failure the file keeps its original descriptor, which the caller must then close.
s32 NANDFiles::MakePending(File* file, bool keepContents) {
    std::string dir = file->path.substr(0, file->path.find_last_of('/') + 1);
    std::string name = file->path.substr(file->path.find_last_of('/') + 1);
    // The copy sits in the file's own directory because a rename cannot cross file systems. For
    // "/f/save.bin", process 42 and counter 0 it is "/f/.rr-pending-save.bin-42-0"; the counter
    // keeps two opens of one file apart.
    file->pending = dir + kNANDPendingPrefix + name + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(m_nextPending++);
    int fd = ::open(file->pending.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        s32 result = FromErrno(errno);
        file->pending.clear();
        return result;
    }
    if (keepContents && !CopyAll(file->fd, fd)) {
        ::close(fd);
        ::unlink(file->pending.c_str());
        file->pending.clear();
        return NAND_RESULT_UNKNOWN;
    }
    ::lseek(fd, 0, SEEK_SET);
    ::close(file->fd);
    file->fd = fd;
    return NAND_RESULT_OK;
}

s32 NANDFiles::Open(const std::string& hostPath, NANDFileInfo* info, u8 access) {
    if (!info) return NAND_RESULT_INVALID;
    if (access < NAND_ACCESS_READ || access > NAND_ACCESS_RW) return NAND_RESULT_INVALID;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.size() >= static_cast<std::size_t>(kMaxOpen)) return NAND_RESULT_MAXFD;
    File file;
    file.path = hostPath;
    file.access = access;
    // Read-only even for a write open, since the original only serves as the source of the copy;
    // without O_CREAT a missing file answers NAND_RESULT_NOEXISTS.
    file.fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) return FromErrno(errno);
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(file.fd);
        return NAND_RESULT_INVALID;
    }
    if (access & NAND_ACCESS_WRITE) {
        // Only read-write access starts from the old contents; write-only access starts from an
        // empty copy.
        s32 result = MakePending(&file, access == NAND_ACCESS_RW);
        if (result != NAND_RESULT_OK) {
            ::close(file.fd);
            return result;
        }
    }
    s32 handle = m_nextHandle++;
    if (m_nextHandle <= 0) m_nextHandle = 1;
    m_files[handle] = file;
    info->handle = handle;
    info->access = access;
    return NAND_RESULT_OK;
}

s32 NANDFiles::Create(const std::string& hostPath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return FromErrno(errno);
    ::close(fd);
    return NAND_RESULT_OK;
}

s32 NANDFiles::Read(NANDFileInfo* info, void* buffer, u32 length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    File* file = Find(info);
    if (!file) return NAND_RESULT_INVALID;
    if (!(file->access & NAND_ACCESS_READ)) return NAND_RESULT_ACCESS;
    if (!buffer && length) return NAND_RESULT_INVALID;
    u32 got = 0;
    while (got < length) {
        ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FromErrno(errno);
        if (n == 0) break;
        got += static_cast<u32>(n);
    }
    return static_cast<s32>(got);
}

s32 NANDFiles::Write(NANDFileInfo* info, const void* buffer, u32 length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    File* file = Find(info);
    if (!file) return NAND_RESULT_INVALID;
    if (!(file->access & NAND_ACCESS_WRITE)) return NAND_RESULT_ACCESS;
    if (!buffer && length) return NAND_RESULT_INVALID;
    // The count is returned as a signed 32-bit value, in which a larger length would turn
    // negative.
    if (length > 0x7FFFFFFFu) return NAND_RESULT_INVALID;
    bool cut = false;
    u32 allowed = nandfault::AllowedWrite(length, &cut);
    u32 done = 0;
    while (done < allowed) {
        ssize_t n = ::write(file->fd, static_cast<const char*>(buffer) + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The mark stays even if later writes succeed, because the caller may not notice the
            // short count: when 60 of 100 bytes fit, the answer is 60, not an error.
            file->spoiled = true;
            return done ? static_cast<s32>(done) : FromErrno(errno);
        }
        done += static_cast<u32>(n);
    }
    if (cut) nandfault::CutPower();
    // A limit below the asked length spoils the copy too, though no host write failed.
    if (done < length) file->spoiled = true;
    return static_cast<s32>(done);
}

s32 NANDFiles::Seek(NANDFileInfo* info, s32 offset, s32 whence) {
    std::lock_guard<std::mutex> lock(m_mutex);
    File* file = Find(info);
    if (!file) return NAND_RESULT_INVALID;
    struct stat st;
    if (::fstat(file->fd, &st) != 0) return NAND_RESULT_UNKNOWN;
    off_t base;
    switch (whence) {
        case NAND_SEEK_SET: base = 0; break;
        case NAND_SEEK_CUR: base = ::lseek(file->fd, 0, SEEK_CUR); break;
        case NAND_SEEK_END: base = st.st_size; break;
        default: return NAND_RESULT_INVALID;
    }
    off_t target = base + offset;
    // The end itself is a valid position: in a 10-byte file target 10 passes and 11 is refused. A
    // refused seek leaves the position unmoved.
    if (target < 0 || target > st.st_size) return NAND_RESULT_INVALID;
    if (::lseek(file->fd, target, SEEK_SET) < 0) return FromErrno(errno);
    return static_cast<s32>(target);
}

s32 NANDFiles::Length(NANDFileInfo* info, u32* length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    File* file = Find(info);
    if (!file || !length) return NAND_RESULT_INVALID;
    struct stat st;
    if (::fstat(file->fd, &st) != 0) return NAND_RESULT_UNKNOWN;
    *length = static_cast<u32>(st.st_size);
    return NAND_RESULT_OK;
}

// Notes how often the path has been replaced so far, so that a later Close can tell whether
// another open got in between.
s32 NANDFiles::FailClose(File* file) {
    file->closeFailed = true;
    file->replacedAtFailure = m_replacements[file->path];
    return NAND_RESULT_UNKNOWN;
}

s32 NANDFiles::Drop(NANDFileInfo* info, File* file) {
    ::close(file->fd);
    if (!file->pending.empty()) ::unlink(file->pending.c_str());
    // Erasing destroys the File, so it must not be used afterwards. Zeroing the handle makes a
    // second close answer NAND_RESULT_INVALID.
    m_files.erase(info->handle);
    info->handle = 0;
    info->access = 0;
    return NAND_RESULT_CORRUPT;
}

s32 NANDFiles::Close(NANDFileInfo* info) {
    std::lock_guard<std::mutex> lock(m_mutex);
    File* file = Find(info);
    if (!file) return NAND_RESULT_INVALID;
    // Say two opens share a file: the first fails to close at count 0, the second closes and
    // raises it to 1. The first one's retry finds 1 against its noted 0 and drops its copy.
    if (file->closeFailed && m_replacements[file->path] != file->replacedAtFailure) {
        OSReport("NAND: \"%s\" was saved again since; these older contents are dropped\n", file->path.c_str());
        return Drop(info, file);
    }
    if (!file->pending.empty() && !nandfault::AllowClose()) return FailClose(file);
    if (!file->pending.empty() && file->spoiled) {
        OSReport("NAND: \"%s\" was not written whole; its old contents stay\n", file->path.c_str());
        return Drop(info, file);
    }
    // A file opened only for reading has no pending copy and goes straight to the plain close. The
    // fsync comes before the rename so that the name never points at contents the disk has not yet
    // taken.
    if (!file->pending.empty()) {
        // The new contents take the file's place in one step; when that fails the file
        // stays open and unchanged, and the caller may close it again.
        if (::fsync(file->fd) != 0 || ::rename(file->pending.c_str(), file->path.c_str()) != 0) {
            OSReport("NAND: cannot replace \"%s\": %s\n", file->path.c_str(), std::strerror(errno));
            return FailClose(file);
        }
        ++m_replacements[file->path];
    }
    ::close(file->fd);
    m_files.erase(info->handle);
    info->handle = 0;
    info->access = 0;
    return NAND_RESULT_OK;
}

s32 NANDFiles::Delete(const std::string& hostPath) {
    namespace fs = std::filesystem;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The added slash keeps siblings out: an open "/f/a/x" blocks deleting "/f/a", an open "/f/ab"
    // does not.
    const std::string inside = hostPath + "/";
    for (auto& entry : m_files) {
        const std::string& path = entry.second.path;
        if (path == hostPath || path.compare(0, inside.size(), inside) == 0) return NAND_RESULT_BUSY;
    }
    std::error_code ec;
    fs::file_status status = fs::symlink_status(hostPath, ec);
    if (ec || !fs::exists(status)) return NAND_RESULT_NOEXISTS;
    fs::remove_all(hostPath, ec);
    return ec ? FromErrno(ec.value()) : NAND_RESULT_OK;
}

}  // namespace Host
