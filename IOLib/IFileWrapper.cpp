/*
 * Supplies the answers of a wrapper that supports nothing optional: closed, outside any archive,
 * without handles, and failing at output.
 */
#include "IOLib/IFileWrapper.h"

#include "Core/NoxNew.h"

void IFileWrapper::Release() {
    // A local copy is handed over because this can't be assigned to.
    IFileWrapper* self = this;
    NOX::NOX_SAFE_DELETE(self);
}
bool IFileWrapper::IsOpen() { return false; }
bool IFileWrapper::IsMixed() { return false; }
bool IFileWrapper::IsPacked() { return false; }
void* IFileWrapper::GetStream() { return nullptr; }
void* IFileWrapper::GetRWHandle() { return nullptr; }
int IFileWrapper::Delete() { return 0; }
int IFileWrapper::Truncate() { return 0; }
int IFileWrapper::PutString(const char*) { return -1; }
int IFileWrapper::PutChar(int) { return -1; }
int IFileWrapper::Printf(const char*, va_list) { return -1; }
