// The asynchronous form of the game file object. It opens a file for reading, as a plain
// file or as an entry (plain or packed) of a ".mix" archive, on the file system the game
// file layer was installed over, and reports every completed step (opened, read, seek,
// closed) to one callback. Completions come from the engine's file update in the frame
// loop, on the main thread; Read, Seek and Close must be called there too. Only one read
// or seek may be pending at a time.
//
// The callback may be called before the call that caused it returns (the open of a file
// system that opens at once, reads served from the buffered block, packed entries,
// Close). The object never touches itself after calling it, so the callback may end the
// object's use, though releasing it is best left until the calls on the stack return.
//
// Every text reader and writer of the game file object does nothing here and answers 0.
#pragma once
#include "IOLib/CAbsMixerLib.h"
#include "IOLib/CEnFile.h"
#include "Platform/Types.h"

namespace NOX {
struct GFileA;
}
class IFileWrapper;

class CEnAsyncFile : public CEnFile {
public:
    // (file, value, amount, operation, user data). For archive entries value carries the
    // entry's size; for plain files the engine's value (bytes read, new position). For a
    // read, amount is the element count of the request.
    typedef void (*AsyncCallback)(CEnAsyncFile* file, unsigned long long value, unsigned int amount, int operation,
                                  void* user);

    enum EOperation {
        eOp_Opened = 2,
        eOp_Read = 3,
        eOp_Seek = 5,
        eOp_Closed = 6,
    };
    // Set in the operation of an error report.
    static constexpr unsigned int kErrorBit = 0x80000000u;

    // The block size of archive reads; the first object sets it to 32768 when it is 0.
    static unsigned int s_uiBlockReadSize;

    CEnAsyncFile();
    // Closes the file if it is open, without reporting it.
    ~CEnAsyncFile() override;

    void SetCallback(AsyncCallback callback, void* user);

    // Starts opening name for reading (the mode and the last argument are not used; the
    // RAM drive is not consulted). Priority 0 is the game file layer's default; 1 archives
    // then plain files; 2 plain files; 3 plain files then archives; 4 archives then plain
    // files. 1 when an open was started (the opened report follows, or came already), 0
    // when no candidate could be opened (the name is then empty).
    int Open(const char* name, const char* mode, EAccessPriority priority = eAP_Default,
             bool skipRamDrive = false) override;
    int OpenWithPriority(const char* name, bool readOnly, EAccessPriority priority);
    int OpenNotMixed(const char* name);
    // Reports closed with the file's size before it returns; 1.
    int Close() override;
    bool IsOpen() override;

    // Starts reading count elements of size bytes into destination; the read-done report
    // follows. Answers the elements copied at once (packed entries), else 0.
    int Read(void* destination, int size, int count) override;
    // Origin 0 from the start, 1 from the position, 2 back from the end; the seek-done
    // report follows. A target before the start is the start. 1.
    int Seek(int offset, int origin) override;
    int GetPos() override;
    int GetSize() override;
    bool Eof() override;

    bool IsTextFile() override;
    bool IsReadOnly() override;
    void* GetStream() override;
    void* GetRWHandle() override;
    const char* FullName() override;
    // Memory blocks are not read asynchronously: 0.
    int OpenFromBuffer(const void* data, int size) override;
    int Truncate() override;
    int Write(const void* data, int elementSize, int count) override;
    int PutString(const char* text) override;
    int PutChar(int character) override;
    int Printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    QWchar* GetStringT(QWchar* buffer, int count) override;
    char* GetString(char* buffer, int count) override;
    int GetCharT() override;
    int GetChar() override;
    int ReadTextT(QWchar* buffer, int count, const QWchar* set, bool accept, bool unlimited) override;
    int ReadText(char* buffer, int count, const char* set, bool accept, bool unlimited) override;
    bool ReadStringT(QWchar* buffer, int count) override;
    bool ReadString(char* buffer, int count) override;
    int ReadFloatT(float* out) override;
    int ReadFloat(float* out) override;
    int ReadDoubleT(double* out) override;
    int ReadDouble(double* out) override;
    int ReadIntT(int* out) override;
    int ReadInt(int* out) override;
    int ReadHexT(int* out) override;
    int ReadHex(int* out) override;
    bool ReadCharT(QWchar* out) override;
    bool ReadChar(char* out) override;
    int SkipText(const char* set, bool accept) override;
    int SkipTextT(const QWchar* set, bool accept) override;

    // The inner callbacks, for plain files, unpacked entries and packed entries.
    static void AsyncOpCallBack(void* file, const s64& value, u32 status, int operation, void* user);
    static void AsyncMOpCallBack(void* file, const s64& value, u32 status, int operation, void* user);
    static void AsyncMPOpCallBack(void* file, const s64& value, u32 status, int operation, void* user);

private:
    enum EKind { eKind_None, eKind_Plain, eKind_Entry, eKind_PackedEntry };

    bool OpenInner(const char* name, EKind kind);
    void Report(unsigned long long value, unsigned int amount, int operation);
    // The inner file that reported, or null when the report is not for this object's
    // current inner file (a closed file's last report).
    bool AcceptInner(void* file, int operation);
    bool InnerFailed(u32 status);
    void FreeBuffers();
    void ResetFields();

    void OnPlain(const s64& value, int operation, bool failed);
    void OnEntry(const s64& value, int operation, bool failed);
    void OnPackedEntry(const s64& value, int operation, bool failed);
    // An error of an archive entry, reported as the step the user waits for.
    void ReportEntryError(const s64& value, int operation);
    int ReadEntry(unsigned char* destination, long long total, int count);
    int ReadPackedEntry(unsigned char* destination, int size, int count);
    void SeekEntry(long long target);
    // Asks the inner file for bytes; false (nothing asked) when the engine refused.
    bool InnerRead(void* destination, unsigned int bytes);
    bool IsEntry() const { return m_eKind == eKind_Entry || m_eKind == eKind_PackedEntry; }
    int BlockSize() const { return static_cast<int>(s_uiBlockReadSize); }

    AsyncCallback m_pfnCallback;
    void* m_pUser;
    NOX::GFileA* m_pInner;
    EKind m_eKind;
    bool m_bInOpen;       // inside Open: an open that fails there is not reported
    bool m_bOpenFailed;   // the inner open reported an error while inside Open
    bool m_bClosedInOpen; // the opened report led to Close before Open returned
    bool m_bBusy;         // a read or seek is pending
    bool m_bOpening;      // an open is started and not yet reported (entries: until their bytes are in)
    char m_szName[kPathSize];

    // Archive entries. The entry's record is copied: the archive may be closed while the
    // file is read (the file has the archive file open on its own). The entry reader in
    // m_pEntryHold counts as one of the archive's open entries, so that the archive cache
    // does not release the archive while it is in use.
    CAbsMixerLib::SRTFileInfo m_oEntry;
    IFileWrapper* m_pEntryHold;
    unsigned char* m_pBlock;       // one block, for unpacked entries
    long long m_llNextReadPos;     // archive position where the next block read starts
    long long m_llPos;             // current archive position
    long long m_llBlockStart;      // archive position of the buffered block, -1 when none
    long long m_llBlockOffset;     // bytes of the buffered block already consumed
    unsigned char* m_pPendingDest;
    unsigned int m_uiPendingCount;
    long long m_llPendingRemaining;
    unsigned int m_uiAsked;        // bytes asked of the inner file by the read in flight
    bool m_bSeekPending;
    unsigned char* m_pPacked;      // packed entries: the packed bytes while they are unpacked
    int m_iPackedStart;
    unsigned int m_uiPackedBytes;
    unsigned char* m_pUnpacked;    // the whole unpacked entry
    int m_iUnpackedPos;
};
