// Root of every engine object that is reference-counted, created by class id or stored
// in a serialized archive. An object starts with one reference; every sharer adds one
// with AddRef and drops it with Release, and the last Release hands the object to the
// deallocator the object itself names.
#pragma once

namespace NOX {

class GArchive;
class CMemLeaksMonitorImp;

class Object {
public:
    typedef void (*DeallocatorFunc)(const Object*);

    // The handle on the process-wide live-object monitor; the monitor lives while at
    // least one handle does. Declare one before any global that keeps shared objects.
    class CMemLeaksMonitor {
    public:
        CMemLeaksMonitor();
        ~CMemLeaksMonitor();
        CMemLeaksMonitor(const CMemLeaksMonitor&) = delete;
        CMemLeaksMonitor& operator=(const CMemLeaksMonitor&) = delete;

        // The slot holding the monitor, created on the first call. Stays null if that
        // creation failed, and is null again once the last handle has deleted it.
        static CMemLeaksMonitorImp*& Imp();
    };

    Object() : m_iRefCount(1) {}
    // A copy is a new object: it starts with its own single reference.
    Object(const Object&) : m_iRefCount(1) {}
    Object& operator=(const Object&) { return *this; }

    virtual ~Object();
    // Diagnostic dump; nothing at the root.
    virtual void Dump() const;
    // The root record's step of the archive walk: returns the bytes the record occupies.
    virtual unsigned int Serialize(GArchive& archive);
    // Every concrete class answers its own fixed id; the root answers 0.
    virtual unsigned int GetClassId() const;
    // The function the last Release calls with the object.
    virtual DeallocatorFunc GetDeallocatorFunc() const;

    // Runs the destructor, then frees the block (kind 1) unless it lies inside a locked
    // archive image, where it stays in place. Null is ignored.
    static void DefaultDeallocatorFunc(const Object* o);

    // Switch and dump limit of the live-object registry (start-up sets true and 100).
    // Nothing happens when the monitor could not be created.
    static void EnableInstancesRegistry(bool on);
    static void SetMaxDumpedObjectsNumber(unsigned int n);

    int GetRefCount() const { return m_iRefCount; }

    // Bytes of the root record in a memory image: the virtual table word and the count.
    static const unsigned int kRecordSize;

private:
    // Loading settles the counts of the objects it walks (an image's count is not trusted).
    friend class GArchive;
    template <class T>
    friend void AddRef(T* p);
    template <class T>
    friend void Release(T*& p);

    // Changed through const pointers too: sharing an object does not change its value.
    mutable int m_iRefCount;
};

// One more reference. p must not be null (null is ignored).
template <class T>
void AddRef(T* p) {
    if (p) ++static_cast<const Object*>(p)->m_iRefCount;
}

template <class T>
void AddRefIfNotNull(T* p) {
    if (p) AddRef(p);
}

// One reference fewer; at zero the object's own deallocator gets it. The caller's
// pointer is null afterwards in every case.
template <class T>
void Release(T*& p) {
    if (p) {
        const Object* o = static_cast<const Object*>(p);
        if (--o->m_iRefCount == 0) {
            Object::DeallocatorFunc dealloc = o->GetDeallocatorFunc();
            if (dealloc) dealloc(o);
        }
    }
    p = nullptr;
}

// For std::for_each over arrays of object pointers.
struct AddRefIfNotNullSTL {
    template <class T>
    void operator()(T* p) const {
        AddRefIfNotNull(p);
    }
};

extern Object::CMemLeaksMonitor g_defaultMemLeaksMonitor;

}  // namespace NOX
