// An AI object: the link between an entity and the behaviour that moves it. It holds
// one counted reference on its behaviour.
#pragma once
#include "Core/GString.h"
#include "Engine/Runtime/IBehaviourBase.h"

namespace NOX {

class CAIBase : public Object {
public:
    CAIBase() : m_pBehaviour(nullptr) {}
    ~CAIBase() override;

    IBehaviourBase* GetBehaviour() const { return m_pBehaviour; }
    // Takes a reference on behaviour (may be null) and gives back the one held before.
    void SetBehaviour(IBehaviourBase* behaviour);
    const GString& GetName() const { return m_sName; }
    void SetName(const char* name) { m_sName = name ? name : ""; }

    CAIBase(const CAIBase&) = delete;
    CAIBase& operator=(const CAIBase&) = delete;

private:
    GString m_sName;
    IBehaviourBase* m_pBehaviour;
};

}  // namespace NOX
