/*
 * Keeps a fixed table of group names and root states, filled from the front. The first entry
 * without a root ends the used part, which is why the constructor zeroes the table and why both
 * the search and CreateGroup test the root pointer.
 */
#include "FSMLib/CFSMGroupMng.h"

#include <cstring>
#include <strings.h>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CFSMState.h"
#include "FSMLib/FSMID.h"

CFSMGroupMng::CFSMGroupMng() { memset(m_aEntries, 0, sizeof m_aEntries); }

const CFSMGroupMng::SEntry* CFSMGroupMng::FindEntry(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const SEntry& e : m_aEntries) {
        if (e.m_poRoot == nullptr) break;
        if (strcasecmp(e.m_szName, name) == 0) return &e;
    }
    return nullptr;
}

bool CFSMGroupMng::Exist(const char* name) const { return FindEntry(name) != nullptr; }

CFSMState* CFSMGroupMng::GetRootState(const char* name) const {
    const SEntry* e = FindEntry(name);
    return e != nullptr ? e->m_poRoot : nullptr;
}

// Call Exist first: FindEntry returns the earliest match, so a second group of the same name would
// not be found.
CFSMState* CFSMGroupMng::CreateGroup(const char* name, CFSMMachine* machine) {
    if (name == nullptr || machine == nullptr) return nullptr;
    const size_t length = strlen(name);
    // A name of 23 characters and its terminator just fill the 24 bytes of m_szName; 24 characters
    // are refused.
    if (length == 0 || length > kMaxNameLength) {
        NOX::CLog::OnConsole("FSM: group name '%s' refused (1 to %u characters)\n", name, kMaxNameLength);
        return nullptr;
    }
    SEntry* entry = nullptr;
    for (SEntry& e : m_aEntries) {
        if (e.m_poRoot == nullptr) {
            entry = &e;
            break;
        }
    }
    if (entry == nullptr) return nullptr;

    CFSMState* root = new (NOX::gmem, "", 0, "") CFSMState;
    if (root == nullptr) return nullptr;
    root->SetName(name);
    root->SetEnteredFromAnywhere(true);
    // The entry is written only after the machine has taken the root, so a refusal leaves the
    // table unchanged.
    if (!machine->AddState(root)) {
        root->Release();
        return nullptr;
    }
    memcpy(entry->m_szName, name, length + 1);
    entry->m_poRoot = root;
    return root;
}
