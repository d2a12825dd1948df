// The ghost save with what always follows it: the save library released and the slots
// given back once the screen's group has ended; exit "BACK" only.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Saves/CMCLibraryStates.h"
#include "Main/Flow/Saves/CSlotManagerStates.h"

using namespace ProfileGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildSaveGhost(CGDController& c, CFSMState* root) {
    Builder b(root);
    CFSMGroup* save = Place(root, c.GrpSaveGhostCore(), "SaveGhost");
    auto* end = b.Make<G::CMCUninit>("LoadEnd");
    auto* uninit = b.Make<G::CUninitSlotManager>("UninitSlotMng");
    if (!save || !end || !uninit) return;
    b.Entry(save);
    Builder::Go(save, "BACK", end);
    Builder::Go(end, "PROCEED", uninit);
    Builder::Exit(uninit, "PROCEED", "BACK");
}

}  // namespace

CFSMGroup* CGDController::GrpSaveGhost() { return GroupInstance("GrpSaveGhost", &BuildSaveGhost); }
