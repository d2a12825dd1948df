// Base class of the game-side objects: listeners, named calls and self-destruction.
//
// Listeners are other IObjects told of this object's events: Fire(a, b) calls
// Execute(this, a, b) on each, in the order they registered. a and b belong to the
// firing class (an event code, a player index, the address of a message...), so b is
// pointer-sized. All listener lists come from one shared pool of 60 lists and 60 nodes.
//
// Game objects are allocated from the engine allocator (NOX_NEW or new (NOX::gmem, ...))
// and destroyed with Release.
#pragma once
#include <cstdint>

#include "GenericLib/neMultiList.h"

class CVariant;

class IObject {
public:
    static constexpr unsigned int kListenerLists = 60;
    static constexpr unsigned int kListenerNodes = 60;

    IObject() = default;
    IObject(const IObject&) = delete;
    IObject& operator=(const IObject&) = delete;

    // Gives the listener list back to the pool, and takes this object out of every
    // other object's listener list, so that nobody fires at it once it is gone.
    virtual ~IObject();
    // Destroys the object and frees its memory (not when it lies in a locked archive image).
    virtual void Release();
    // Registers a listener once. Answers the node that holds it (old or new), or null
    // when the pool has no free list or node left (the listener is then not registered).
    virtual neListElem<IObject*>* AddListener(IObject* listener);
    // False when the listener was not registered.
    virtual bool RemoveListener(IObject* listener);
    virtual void RemoveAllListener();
    // Calls Execute(this, a, b) on every listener in registration order. A listener
    // removed (or destroyed) during the walk is not called afterwards; one added during
    // the walk is first called by the next Fire; removing one never skips another. When
    // a listener destroys this object, the remaining listeners are not called.
    virtual void Fire(int a, intptr_t b);
    // A command by name. The base answers "Release" (any letter case) with count 0.
    virtual bool Call(const char* name, int count, CVariant* args, CVariant* result);
    // What a listener does when told; nothing in the base.
    virtual void Execute(IObject* sender, int a, intptr_t b);

    neMultiList<IObject*>* GetListenerList() const { return m_poListeners; }

    static neMultiListMng<IObject*> s_oListenersMng;

private:
    neMultiList<IObject*>* m_poListeners = nullptr;
};
