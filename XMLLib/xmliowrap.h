// The file hooks behind libxml2's file input and output. libxml2 reaches files only
// through the callbacks registered here (its own file, gzip and network handlers are
// removed), and the callbacks reach them only through the ten hooks, which the manager
// points at the game file object (CQW_XmlWrapIo). A name is handed to the hooks as it
// stands: no "-" for the standard streams, no "file://" turned into a host path. A hook
// left null fails its call; nothing falls back to the C library's files.
#pragma once
#include <cstdarg>

class xmliowrap {
public:
    typedef void* (*OpenFileFn)(const char* name, const char* mode);
    typedef int (*CloseFileFn)(void* file);
    typedef int (*ReadFileBufferFn)(void* buffer, int size, int count, void* file);
    typedef int (*WriteBufferToFileFn)(const void* buffer, int size, int count, void* file);
    typedef int (*SeekFileFn)(void* file, int offset, int origin);
    typedef int (*CurFilePosFn)(void* file);
    typedef int (*FlushFileFn)(void* file);
    typedef int (*PrintfFileFn)(void* file, const char* format, va_list args);
    typedef int (*FPutcFn)(int c, void* file);
    typedef int (*FGetcFn)(void* file);

    static OpenFileFn s_pfOpenFile;
    static CloseFileFn s_pfCloseFile;
    static ReadFileBufferFn s_pfReadFileBuffer;
    static WriteBufferToFileFn s_pfWriteBufferToFile;
    static SeekFileFn s_pfSeekFile;
    static CurFilePosFn s_pfCurFilePos;
    static FlushFileFn s_pfFlushFile;
    static PrintfFileFn s_pfPrintfFile;
    static FPutcFn s_pfFPutc;
    static FGetcFn s_pfFGetc;

    static xmliowrap s_oMe;
    virtual ~xmliowrap() {}

    // libxml2's input and output callbacks.
    static int xmlFileMatch(const char* name);
    static void* xmlFileOpen(const char* name);
    static void* xmlFileOpenW(const char* name);
    static int xmlFileRead(void* context, char* buffer, int length);
    // A short write is an error (-1), so libxml2 never reports a partly written file as saved.
    static int xmlFileWrite(void* context, const char* buffer, int length);
    static int xmlFileClose(void* context);
    static int XMLFprintf(void* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Points the ten hooks at the game file object.
    static void InstallGameFileHooks();
    // Makes the callbacks above libxml2's only file input and output.
    static void RegisterWithLibxml();
};
