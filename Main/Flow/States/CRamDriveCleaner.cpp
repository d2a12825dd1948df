/*
 * Resets the RAM drive on both sides of the state, doing nothing when there is no drive instance.
 */
#include "Main/Flow/States/CRamDriveCleaner.h"

#include "IOLib/CQW_RamDrive.h"

namespace {
void EmptyRamDrive() {
    if (CQW_RamDrive* drive = CQW_RamDrive::GetInstance()) drive->Reset();
}
}  // namespace

void CQW_GDController::CRamDriveCleaner::OnEnter() { EmptyRamDrive(); }
void CQW_GDController::CRamDriveCleaner::OnExit() { EmptyRamDrive(); }
