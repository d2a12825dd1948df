#include "GenericLib/IObject.h"

#include <strings.h>

#include "Core/NoxNew.h"

neMultiListMng<IObject*> IObject::s_oListenersMng(IObject::kListenerLists, IObject::kListenerNodes);

namespace {

// The objects whose Fire is running, innermost first (Fire may nest). A listener may
// destroy the very object that is firing; its destructor marks the running Fire so that
// it stops instead of reading the freed object. Main thread only, like all of IObject.
struct SFiring {
    const IObject* object;
    bool destroyed;
    SFiring* outer;
};
SFiring* s_pFiring = nullptr;

}  // namespace

IObject::~IObject() {
    for (SFiring* f = s_pFiring; f != nullptr; f = f->outer) {
        if (f->object == this) f->destroyed = true;
    }
    IObject* const self = this;
    for (unsigned int i = 0; i < s_oListenersMng.GetListCapacity(); ++i) {
        if (s_oListenersMng.IsListInUse(i)) s_oListenersMng.GetList(i)->Remove(self);
    }
    if (m_poListeners != nullptr) {
        s_oListenersMng.RemoveList(m_poListeners);
        m_poListeners = nullptr;
    }
}

void IObject::Release() {
    IObject* self = this;
    NOX::NoxDelete(self, NOX::gmem, "", 0, "");
}

neListElem<IObject*>* IObject::AddListener(IObject* listener) {
    if (m_poListeners == nullptr) {
        m_poListeners = s_oListenersMng.GetNewList();
        if (m_poListeners == nullptr) return nullptr;
    }
    neListElem<IObject*>* node = m_poListeners->Find(listener, true);
    if (node != nullptr) return node;
    return m_poListeners->Insert(listener);
}

bool IObject::RemoveListener(IObject* listener) {
    if (m_poListeners == nullptr) return false;
    return m_poListeners->Remove(listener);
}

void IObject::RemoveAllListener() {
    if (m_poListeners != nullptr) m_poListeners->Reset();
}

void IObject::Fire(int a, intptr_t b) {
    if (m_poListeners == nullptr) return;
    // Walk a copy: a listener may remove itself or others, or register new ones, from
    // inside Execute; the list's own cursor would then skip or revisit listeners. A
    // list never holds more listeners than the pool has nodes.
    IObject* listeners[kListenerNodes];
    unsigned int count = 0;
    for (neListElem<IObject*>* node = m_poListeners->GetHead(); node != nullptr && count < kListenerNodes;
         node = node->m_pNext) {
        listeners[count++] = node->m_Value;
    }
    SFiring frame{this, false, s_pFiring};
    s_pFiring = &frame;
    for (unsigned int i = 0; i < count; ++i) {
        // Still registered? (Removed or destroyed listeners are out of the list.)
        if (m_poListeners == nullptr || m_poListeners->Find(listeners[i], true) == nullptr) continue;
        listeners[i]->Execute(this, a, b);
        if (frame.destroyed) break;  // a listener destroyed this object: nothing of it is left to read
    }
    s_pFiring = frame.outer;
}

bool IObject::Call(const char* name, int count, CVariant*, CVariant*) {
    if (name != nullptr && strcasecmp(name, "Release") == 0 && count == 0) {
        Release();
        return true;
    }
    return false;
}

void IObject::Execute(IObject*, int, intptr_t) {}
