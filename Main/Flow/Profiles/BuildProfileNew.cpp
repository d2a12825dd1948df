// The name entry of a new profile: one screen; the screen itself takes the name.
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/States/COpenQuibBgn.h"

namespace {

void BuildNameEntry(CGDController&, CFSMState* root) {
    SaveFlow::Builder b(root);
    auto* name = b.Make<CQW_GDController::COpenQuibBgn>("ZInsertDriverName");
    if (!name) return;
    name->m_pszMovie = "Menu\\insert_name.vxf";
    b.Entry(name);
    SaveFlow::Builder::Exit(name, "BTN_ok", "PROCEED");
    SaveFlow::Builder::Exit(name, "PCBTN_back", "BACK");
}

}  // namespace

CFSMGroup* CGDController::BuildProfileNew() { return GroupInstance("BuildProfileNew", &BuildNameEntry); }
