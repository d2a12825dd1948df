// The reference-counting object list behind every engine manager: a growable array of
// pointers to T (a class derived from NOX::Object), each owning one reference. Objects
// are neither checked for duplicates nor sorted unless asked.
//
// In an archive image a manager is its virtual-table word and its array; the archive
// walk visits the array, walks every object once and gives each held pointer its
// reference.
#pragma once
#include <algorithm>
#include <type_traits>

#include "Core/CGrowableArray.h"
#include "Core/CObjectId.h"
#include "Core/GArchive.h"
#include "Core/Object.h"

namespace NOX {

template <class T>
class TManager {
public:
    typedef CGrowableArray<T*> List;

    TManager() {}
    // Exactly the other's pointers, each with one more reference.
    TManager(const TManager& other) {
        m_List.reserve(other.m_List.size());
        for (unsigned long i = 0; i < other.m_List.size(); ++i) m_List.push_back(other.m_List[i]);
        AddRefAll();
    }
    TManager& operator=(const TManager& other) {
        if (this == &other) return *this;
        // Releasing first is safe: an object both lists hold keeps the other's reference.
        RemoveAll();
        m_List.reserve(other.m_List.size());
        for (unsigned long i = 0; i < other.m_List.size(); ++i) m_List.push_back(other.m_List[i]);
        AddRefAll();
        return *this;
    }
    // Releases every object; the storage is freed unless it lies in a locked image.
    virtual ~TManager() { RemoveAll(); }

    // One more reference on o, then o is appended.
    void Add(T* o) {
        AddRef(o);
        m_List.push_back(o);
    }
    // The first slot holding o goes, with its reference; the others keep their order.
    void Remove(T* o) {
        for (unsigned long i = 0; i < m_List.size(); ++i) {
            if (m_List[i] == o) {
                T* held = m_List[i];
                m_List.erase(m_List.begin() + i);
                ReleaseOne(held);
                return;
            }
        }
    }
    // Releases every object in list order; the storage stays for later appends.
    void RemoveAll() {
        for (unsigned long i = 0; i < m_List.size(); ++i) {
            T* held = m_List[i];
            m_List[i] = nullptr;
            ReleaseOne(held);
        }
        m_List.clear();
    }
    bool Contains(const T* o) const {
        for (unsigned long i = 0; i < m_List.size(); ++i) {
            if (m_List[i] == o) return true;
        }
        return false;
    }
    T* GetAt(unsigned int i) const { return m_List.at(i); }
    unsigned int GetSize() const { return static_cast<unsigned int>(m_List.size()); }
    // The first held object the predicate accepts, or null.
    template <class Pred>
    T* Find(Pred pred) const {
        for (unsigned long i = 0; i < m_List.size(); ++i) {
            if (pred(m_List[i])) return m_List[i];
        }
        return nullptr;
    }
    template <class Pred>
    void Sort(Pred pred) {
        std::sort(m_List.begin(), m_List.end(), pred);
    }
    // Sorts keeping the order of objects the predicate holds equal.
    template <class Pred>
    void StableSort(Pred pred) {
        std::stable_sort(m_List.begin(), m_List.end(), pred);
    }
    const List& GetList() const { return m_List; }

    // The manager walk: the array after the virtual-table word, then one reference for
    // every held pointer when loading (also when the array was walked before).
    unsigned int Serialize(GArchive& archive) {
        const u32 size = static_cast<u32>(sizeof(TManager));
        if (!archive.IsWalking()) return size;
        unsigned int total = archive >> m_List;
        if (archive.IsReading()) {
            for (unsigned long i = 0; i < m_List.size(); ++i) AddRefIfNotNull(m_List[i]);
        }
        archive.AdvanceReadingPosition(size - total);
        return size;
    }

protected:
    List m_List;

private:
    void AddRefAll() {
        for (unsigned long i = 0; i < m_List.size(); ++i) AddRefIfNotNull(m_List[i]);
    }
    // A count already at zero or below goes further down and destroys nothing.
    static void ReleaseOne(T* o) {
        if (o) Release(o);
    }
};

// The 64-bit name id of what an object's GetId answers: the number itself, or the hash of
// a name id (scene nodes, textures).
template <class Id>
u64 NameIdOf(const Id& id) {
    if constexpr (std::is_base_of<CObjectId, Id>::value) {
        return id.GetHash();
    } else {
        return static_cast<u64>(id);
    }
}

// Find predicates: the object's 64-bit name id (its GetId), and that with its class id.
struct HasName {
    explicit HasName(u64 id) : m_uiId(id) {}
    template <class T>
    bool operator()(const T* o) const {
        return o && NameIdOf(o->GetId()) == m_uiId;
    }
    u64 m_uiId;
};

struct HasTypeAndName {
    HasTypeAndName(u32 classId, u64 id) : m_uiClassId(classId), m_uiId(id) {}
    template <class T>
    bool operator()(const T* o) const {
        return o && o->GetClassId() == m_uiClassId && NameIdOf(o->GetId()) == m_uiId;
    }
    u32 m_uiClassId;
    u64 m_uiId;
};

}  // namespace NOX
