// The flash files open in this run: each record's host file, and for a file opened with
// write access the pending copy that replaces it at close. One lock keeps every
// operation whole, as the console's flash serves one request at a time.
//
// A write that cannot put all its bytes into the pending copy spoils it: the file's close
// then drops the copy, keeps the old contents, lets the file go and answers
// NAND_RESULT_CORRUPT, so a failed rewrite never leaves a half-written file behind.
//
// A close that cannot put the pending copy in the file's place leaves the file open, so
// that the caller may close it again. Once another open of the same file has replaced it
// since, that copy is older than the file: its close drops it, lets the file go and
// answers NAND_RESULT_CORRUPT, so a retried commit (or the file system's close of every
// file at shutdown) never puts an older save over a newer one.
#pragma once
#include <map>
#include <mutex>
#include <string>

#include "Platform/NAND/NAND.h"

namespace Host {

class NANDFiles {
public:
    static NANDFiles& Instance();
    ~NANDFiles();

    // Removes pending copies in the flash folder that no open file owns.
    void RemoveStalePending(const std::string& folder);

    s32 Open(const std::string& hostPath, NANDFileInfo* info, u8 access);
    s32 Create(const std::string& hostPath);
    s32 Read(NANDFileInfo* info, void* buffer, u32 length);
    s32 Write(NANDFileInfo* info, const void* buffer, u32 length);
    s32 Seek(NANDFileInfo* info, s32 offset, s32 whence);
    s32 Length(NANDFileInfo* info, u32* length);
    s32 Close(NANDFileInfo* info);
    // Removes a file or a directory tree; NAND_RESULT_BUSY while a file in it is open.
    s32 Delete(const std::string& hostPath);

    static constexpr int kMaxOpen = 32;

private:
    struct File {
        int fd = -1;
        std::string path;     // the file
        std::string pending;  // its pending copy, when opened with write access
        u8 access = 0;
        bool spoiled = false;  // a write could not put all its bytes into the pending copy
        bool closeFailed = false;        // a close could not put the pending copy in place
        unsigned replacedAtFailure = 0;  // the file's replacements when that close failed
    };
    NANDFiles() = default;
    File* Find(const NANDFileInfo* info);
    // Makes the pending copy of a file for a write open; a result code.
    s32 MakePending(File* file, bool keepContents);
    // A close that could not put the pending copy in place: the file stays open.
    s32 FailClose(File* file);
    // Lets the file go without its pending copy: NAND_RESULT_CORRUPT.
    s32 Drop(NANDFileInfo* info, File* file);

    std::mutex m_mutex;
    std::map<s32, File> m_files;
    std::map<std::string, unsigned> m_replacements;  // per file: pending copies put in its place
    s32 m_nextHandle = 1;
    unsigned m_nextPending = 0;
};

}  // namespace Host
