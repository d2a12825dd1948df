// The engine-side wrapper of one behaviour. It takes over the reference its creator
// received and gives it back when the wrapper goes, so the behaviour outlives every
// entity and AI object and is destroyed with its wrapper at teardown.
#pragma once
#include "Core/GString.h"
#include "Engine/Runtime/IBehaviourBase.h"

namespace NOX {

class CBehaviour : public Object {
public:
    // Takes over the one reference of behaviour (which may be null).
    explicit CBehaviour(IBehaviourBase* behaviour = nullptr) : m_pBehaviour(behaviour) {}
    ~CBehaviour() override;

    IBehaviourBase* GetBehaviour() const { return m_pBehaviour; }
    const GString& GetName() const { return m_sName; }
    void SetName(const char* name) { m_sName = name ? name : ""; }

    CBehaviour(const CBehaviour&) = delete;
    CBehaviour& operator=(const CBehaviour&) = delete;

private:
    GString m_sName;
    IBehaviourBase* m_pBehaviour;
};

}  // namespace NOX
