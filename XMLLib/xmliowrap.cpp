/*
 * Carries libxml2's file traffic to replaceable function pointers. RegisterWithLibxml hands
 * libxml2 the callbacks, InstallGameFileHooks fills the pointers, and each callback checks its
 * pointer before passing the call on. The pointers are looked up at call time, so the two set-up
 * steps may run in either order, but both must be done before the first file is opened.
 */
#include "XMLLib/xmliowrap.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>

#include "XMLLib/CQW_XmlWrapIo.h"

// All hooks start null, so until they are installed an open returns null and the other callbacks
// return -1.
xmliowrap::OpenFileFn xmliowrap::s_pfOpenFile = nullptr;
xmliowrap::CloseFileFn xmliowrap::s_pfCloseFile = nullptr;
xmliowrap::ReadFileBufferFn xmliowrap::s_pfReadFileBuffer = nullptr;
xmliowrap::WriteBufferToFileFn xmliowrap::s_pfWriteBufferToFile = nullptr;
xmliowrap::SeekFileFn xmliowrap::s_pfSeekFile = nullptr;
xmliowrap::CurFilePosFn xmliowrap::s_pfCurFilePos = nullptr;
xmliowrap::FlushFileFn xmliowrap::s_pfFlushFile = nullptr;
xmliowrap::PrintfFileFn xmliowrap::s_pfPrintfFile = nullptr;
xmliowrap::FPutcFn xmliowrap::s_pfFPutc = nullptr;
xmliowrap::FGetcFn xmliowrap::s_pfFGetc = nullptr;

xmliowrap xmliowrap::s_oMe;

// Claims every name, so libxml2 goes on to the open callback, where a null result reports the
// failure.
int xmliowrap::xmlFileMatch(const char* /*name*/) { return 1; }

void* xmliowrap::xmlFileOpen(const char* name) {
    if (!name || !s_pfOpenFile) return nullptr;
    return s_pfOpenFile(name, "r");
}

// Input and output need separate open callbacks because libxml2 passes only the name; the mode is
// fixed by which of the two it calls.
void* xmliowrap::xmlFileOpenW(const char* name) {
    if (!name || !s_pfOpenFile) return nullptr;
    return s_pfOpenFile(name, "w");
}

int xmliowrap::xmlFileRead(void* context, char* buffer, int length) {
    if (!context || !buffer || length < 0 || !s_pfReadFileBuffer) return -1;
    // With an item size of 1 the count is in bytes, the unit libxml2 expects back: a request for
    // 4096 asks for 4096 items of one byte.
    return s_pfReadFileBuffer(buffer, 1, length, context);
}

int xmliowrap::xmlFileWrite(void* context, const char* buffer, int length) {
    if (!context || !buffer || length < 0 || !s_pfWriteBufferToFile) return -1;
    const int written = s_pfWriteBufferToFile(buffer, 1, length, context);
    // If 4096 bytes were asked for and 4000 written, the result is -1, not 4000.
    return written == length ? written : -1;
}

int xmliowrap::xmlFileClose(void* context) {
    if (!context || !s_pfCloseFile) return -1;
    // Any hook result other than -1 counts as success and becomes 0.
    return s_pfCloseFile(context) == -1 ? -1 : 0;
}

int xmliowrap::XMLFprintf(void* file, const char* format, ...) {
    if (!file || !format || !s_pfPrintfFile) return -1;
    va_list args;
    va_start(args, format);
    const int n = s_pfPrintfFile(file, format, args);
    va_end(args);
    return n;
}

void xmliowrap::RegisterWithLibxml() {
    // libxml2 tries the newest callbacks first and falls back to older ones when an open
    // fails; its defaults (host files, "-", gzip, network) are removed so that nothing
    // can fall back to them.
    xmlInitParser();
    // The cleanup must follow xmlInitParser, which registers libxml2's default handlers; run
    // earlier, it would leave them to be added afterwards. It must also precede our registration,
    // since it empties the whole table.
    xmlCleanupInputCallbacks();
    xmlRegisterInputCallbacks(xmlFileMatch, xmlFileOpen, xmlFileRead, xmlFileClose);
    xmlCleanupOutputCallbacks();
    xmlRegisterOutputCallbacks(xmlFileMatch, xmlFileOpenW, xmlFileWrite, xmlFileClose);
}

// Assigns every hook together, so that a handle opened by CQW_XmlWrapIo is also read, written and
// closed by it. Replacing a single hook while files are open would hand it handles of another
// kind.
void xmliowrap::InstallGameFileHooks() {
    s_pfOpenFile = CQW_XmlWrapIo::OpenFile;
    s_pfCloseFile = CQW_XmlWrapIo::CloseFile;
    s_pfReadFileBuffer = CQW_XmlWrapIo::ReadFileBuffer;
    s_pfWriteBufferToFile = CQW_XmlWrapIo::WriteBufferToFile;
    s_pfSeekFile = CQW_XmlWrapIo::Seek;
    s_pfCurFilePos = CQW_XmlWrapIo::CurFilePos;
    s_pfFlushFile = CQW_XmlWrapIo::FFlush;
    s_pfPrintfFile = CQW_XmlWrapIo::FPrintf;
    s_pfFPutc = CQW_XmlWrapIo::FPutc;
    s_pfFGetc = CQW_XmlWrapIo::FGetc;
}
