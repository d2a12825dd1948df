// A behaviour: an object that runs inside the engine, reached every frame through an
// entity and its AI object. The game itself is one (its entry point creates it).
#pragma once
#include "Core/Object.h"

namespace NOX {

class CEngine;
class IAllocator;

class IBehaviourBase : public Object {
public:
    // The creator passes the allocator the behaviour was made with; updates start enabled.
    explicit IBehaviourBase(IAllocator* allocator = nullptr) : m_pAllocator(allocator), m_bUpdateEnabled(true) {}
    ~IBehaviourBase() override {}

    virtual int Init(CEngine* engine) = 0;
    virtual int Update(float t, float dt) = 0;
    virtual int Terminate() = 0;
    // Behaviours that take no commands answer 0.
    virtual int ExecuteCommand(const char* command, void* data);
    virtual int SetEngine(CEngine* engine) = 0;
    virtual void EnableUpdate(bool enable);
    virtual bool IsUpdateEnabled() const;

    IAllocator* GetAllocator() const { return m_pAllocator; }

protected:
    IAllocator* m_pAllocator;
    bool m_bUpdateEnabled;
};

}  // namespace NOX
