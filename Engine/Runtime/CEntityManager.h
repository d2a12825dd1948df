// The engine's entities, with the lists of behaviour wrappers and AI objects beside
// them. Each list holds one reference on each of its objects. The frame move walks the
// entities in list order and reaches each behaviour through entity -> AI object ->
// behaviour.
#pragma once
#include "Core/GString.h"
#include "Core/TManager.h"
#include "Engine/Runtime/CAIBase.h"
#include "Engine/Runtime/CBehaviour.h"
#include "Engine/Runtime/CEntity.h"

namespace NOX {

class IAllocator;

class CBehavioursManager : public TManager<CBehaviour> {
public:
    CBehavioursManager() : m_sPath("./"), m_pAllocator(nullptr) {}
    ~CBehavioursManager() override {}

    // The allocator behaviours are created with (the engine's, given by the launcher).
    void SetAllocator(IAllocator* allocator) { m_pAllocator = allocator; }
    IAllocator* GetAllocator() const { return m_pAllocator; }

private:
    GString m_sPath;
    IAllocator* m_pAllocator;
};

class CAIManager : public TManager<CAIBase> {
public:
    CAIManager() : m_sPath("./") {}
    ~CAIManager() override {}

    // A new AI object (one reference, the caller's; no behaviour, empty name), in no
    // list; null when no memory is left.
    static CAIBase* Create();

private:
    GString m_sPath;
};

class CEntityManager : public TManager<CEntity> {
public:
    CEntityManager() : m_sPath("./") {}
    // The AI list goes first, then the wrappers, then the entities.
    ~CEntityManager() override {}

    // A new entity (one reference, the caller's; no AI object, empty name), in no list;
    // null when no memory is left.
    static CEntity* Create();

    CBehavioursManager& GetBehavioursManager() { return m_oBehaviours; }
    const CBehavioursManager& GetBehavioursManager() const { return m_oBehaviours; }
    CAIManager& GetAIManager() { return m_oAI; }
    const CAIManager& GetAIManager() const { return m_oAI; }

private:
    CBehavioursManager m_oBehaviours;
    CAIManager m_oAI;
    GString m_sPath;
};

}  // namespace NOX
