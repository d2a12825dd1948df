/*
 * Turns C-style file calls on an untyped handle into calls on a CEnFile. OpenFile produces the
 * handle, the other functions cast it back, and CloseFile ends its life, so a handle must not be
 * used after that.
 */
#include "XMLLib/CQW_XmlWrapIo.h"

#include "IOLib/CEnFile.h"

CQW_XmlWrapIo CQW_XmlWrapIo::s_oMe;

namespace {

// The cast is unchecked: it holds only for pointers that came from OpenFile.
CEnFile* File(void* file) { return static_cast<CEnFile*>(file); }

}  // namespace

void* CQW_XmlWrapIo::OpenFile(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return nullptr;
    if (!file->Open(name, mode, CEnFile::eAP_Default, false)) {
        // A failed open still leaves the created object to give back, and the caller gets no
        // handle to do it with.
        file->Release();
        return nullptr;
    }
    return file;
}

int CQW_XmlWrapIo::CloseFile(void* file) {
    if (!file) return -1;
    File(file)->Close();
    File(file)->Release();
    return 0;
}

int CQW_XmlWrapIo::ReadFileBuffer(void* buffer, int size, int count, void* file) {
    if (!file) return 0;
    return File(file)->Read(buffer, size, count);
}

int CQW_XmlWrapIo::WriteBufferToFile(const void* buffer, int size, int count, void* file) {
    if (!file) return 0;
    return File(file)->Write(buffer, size, count);
}

int CQW_XmlWrapIo::Seek(void* file, int offset, int origin) { return file ? File(file)->Seek(offset, origin) : 0; }

int CQW_XmlWrapIo::CurFilePos(void* file) { return file ? File(file)->GetPos() : -1; }

int CQW_XmlWrapIo::FFlush(void* /*file*/) { return -1; }

int CQW_XmlWrapIo::FPrintf(void* /*file*/, const char* /*format*/, va_list /*args*/) { return -1; }

int CQW_XmlWrapIo::FPutc(int character, void* file) {
    if (!file) return -1;
    // Going through unsigned char keeps results in 0 to 255, so a written 0xFF returns 255 and not
    // the -1 of a failure.
    const unsigned char byte = static_cast<unsigned char>(character);
    return File(file)->Write(&byte, 1, 1) == 1 ? byte : -1;
}

int CQW_XmlWrapIo::FGetc(void* file) {
    if (!file) return -1;
    unsigned char byte = 0;
    return File(file)->Read(&byte, 1, 1) == 1 ? byte : -1;
}
