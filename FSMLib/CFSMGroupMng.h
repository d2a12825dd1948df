// The directory of named groups: sub-machines built once and entered from several
// places. 45 entries; names of at most 23 characters, compared without regard to case.
#pragma once

class CFSMState;
class CFSMMachine;

class CFSMGroupMng {
public:
    static constexpr int kMaxGroups = 45;
    static constexpr unsigned int kMaxNameLength = 23;

    CFSMGroupMng();

    bool Exist(const char* name) const;
    // Creates the group's root (a plain state entered from anywhere, id FSMID(name)),
    // adds it to the machine and records it. Null when all entries are used, when the
    // name is empty or longer than kMaxNameLength (a cut name could alias another
    // group), or when the machine cannot take the root.
    CFSMState* CreateGroup(const char* name, CFSMMachine* machine);
    // The root of the named group, or null.
    CFSMState* GetRootState(const char* name) const;

private:
    struct SEntry {
        char m_szName[kMaxNameLength + 1];
        CFSMState* m_poRoot;
    };

    const SEntry* FindEntry(const char* name) const;

    SEntry m_aEntries[kMaxGroups];
};
