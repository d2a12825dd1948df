// A dialog the builders set up like any other; it behaves as the plain dialog.
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CZDialog.h"

class CGDController::CZDialogNoQuit : public CQW_GDController::CZDialog {};
