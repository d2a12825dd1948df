// Faults of the flash that tests can inject: a power cut, a write that stops short, a
// close that fails. Each counts the bytes written to flash files (through NANDWrite and
// its asynchronous form) from the moment it is armed.
#pragma once
#include "Platform/Types.h"

namespace Host {

// After `bytes` more bytes have gone to flash files the power goes: the write that would
// pass the budget writes the part that fits and then the process is killed at once
// (SIGKILL: no destructor, no buffer flush), and a close of a written file met with the
// budget spent kills the process before the file's new contents take its place. Pending
// copies keep what reached them; the files themselves are untouched. Negative: off.
void NANDSetPowerCut(s64 bytes);

// The write that would pass `bytes` more bytes writes only what fits and answers that
// short count, as a full or failing flash would; once. Negative: off.
void NANDSetShortWrite(s64 bytes);

// The next `count` closes of files opened with write access fail with NAND_RESULT_UNKNOWN
// and leave the file open and unchanged, as a failing replacement would.
void NANDSetFailingCloses(int count);

// Disarms every fault.
void NANDClearFaults();

namespace nandfault {

// Called by the flash files: how many of `length` bytes a write may put out (it may
// kill the process after the caller wrote them: call AfterWrite).
u32 AllowedWrite(u32 length, bool* cutAfter);
// Called once the allowed bytes are written, when AllowedWrite asked for a cut.
[[noreturn]] void CutPower();
// Called before a close with write access replaces the file: false when the close must
// fail; kills the process when the power cut's budget is spent.
bool AllowClose();

}  // namespace nandfault
}  // namespace Host
