// An entity: something the engine moves every frame through its AI object. It holds
// one counted reference on its AI object.
#pragma once
#include "Core/GString.h"
#include "Engine/Runtime/CAIBase.h"

namespace NOX {

class CEntity : public Object {
public:
    CEntity() : m_pAI(nullptr) {}
    ~CEntity() override;

    CAIBase* GetAI() const { return m_pAI; }
    // Takes a reference on ai (may be null) and gives back the one held before.
    void SetAI(CAIBase* ai);
    const GString& GetName() const { return m_sName; }
    void SetName(const char* name) { m_sName = name ? name : ""; }

    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

private:
    CAIBase* m_pAI;
    GString m_sName;
};

}  // namespace NOX
