// States for the state-machine tests: each logs its callbacks and can run an action
// from inside them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "FSMLib/CFSMGroup.h"
#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CFSMState.h"

namespace FSMTest {

typedef std::vector<std::string> Log;

template <class Base>
class CLogged : public Base {
public:
    CLogged(Log* log, const char* name) : m_pLog(log), m_sName(name) { this->SetName(name); }
    void OnEnter() override {
        m_pLog->push_back("OnEnter(" + m_sName + ")");
        if (m_OnEnter) m_OnEnter();
    }
    void OnExit() override {
        m_pLog->push_back("OnExit(" + m_sName + ")");
        if (m_OnExit) m_OnExit();
    }
    void FreeRes() override { m_pLog->push_back("FreeRes(" + m_sName + ")"); }
    const std::string& Name() const { return m_sName; }

    std::function<void()> m_OnEnter;
    std::function<void()> m_OnExit;

private:
    Log* m_pLog;
    std::string m_sName;
};

typedef CLogged<CFSMState> CLogState;
typedef CLogged<CFSMGroup> CLogGroup;

inline CLogState* NewState(Log* log, const char* name) { return new (NOX::gmem, "", 0, "") CLogState(log, name); }
inline CLogGroup* NewGroup(Log* log, const char* name) { return new (NOX::gmem, "", 0, "") CLogGroup(log, name); }
inline CFSMMachine* NewMachine() { return new (NOX::gmem, "", 0, "") CFSMMachine; }

// Ticks until the machine answers false; returns the number of true answers.
inline int RunFrame(CFSMMachine* machine, int limit = 1000) {
    int steps = 0;
    while (steps < limit && machine->Tick()) ++steps;
    return steps;
}

}  // namespace FSMTest
