/*
 * Gives fixed answers and keeps no state: transfers, position and size are 0, and the name and
 * read-only flag are constants.
 */
#include "IOLib/CQW_FakeWrapper.h"

int CQW_FakeWrapper::StreamSeek(int) { return 0; }
int CQW_FakeWrapper::StreamRead(void*, int) { return 0; }
int CQW_FakeWrapper::StreamWrite(const void*, int) { return 0; }
int CQW_FakeWrapper::StreamGetPos() { return 0; }
int CQW_FakeWrapper::StreamGetSize() { return 0; }
void CQW_FakeWrapper::Release() {}
const char* CQW_FakeWrapper::FullName() { return "FAKE"; }
bool CQW_FakeWrapper::IsReadOnly() { return true; }
