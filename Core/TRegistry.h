// The create registry of one abstract base class T: class id -> the static create
// function of a concrete class. Each registry is a lazily created singleton; it is
// filled by start-up code and read by the managers that create objects by class id.
#pragma once
#include <functional>
#include <map>

#include "Core/CGrowableArray.h"
#include "Core/CLog.h"
#include "Core/GMem.h"
#include "Core/GSTLAllocator.h"
#include "Core/TSingleton.h"
#include "Platform/Types.h"

namespace NOX {

// The create function of a registry over T. Most take nothing; a base whose objects
// need an argument specialises this (the archive registry passes the archive's name).
template <class T>
struct TRegistryCreateFunc {
    typedef T* (*Type)();
};

template <class T>
class TRegistry : public TSingleton<TRegistry<T>> {
public:
    typedef typename TRegistryCreateFunc<T>::Type CreateFunc;
    typedef std::map<u32, CreateFunc, std::less<u32>, GSTLAllocator<std::pair<const u32, CreateFunc>>> Map;

    TRegistry() {}
    ~TRegistry() override {}

    // Stores (or replaces) the create function of a class id. Always true.
    bool Register(u32 classId, CreateFunc create) {
        CLog::OnConsole("%p: registering class id 0x%08X \n", static_cast<void*>(this), classId);
        m_Map[classId] = create;
        return true;
    }
    void Unregister(u32 classId) { m_Map.erase(classId); }
    CreateFunc GetCreateFunc(u32 classId) const {
        typename Map::const_iterator it = m_Map.find(classId);
        return it == m_Map.end() ? nullptr : it->second;
    }
    bool IsRegistered(u32 classId) const { return m_Map.find(classId) != m_Map.end(); }
    // Every registered id, ascending; the array's earlier contents are dropped.
    template <unsigned int A, unsigned int F, class P>
    void GetRegisteredIds(CGrowableArray<u32, A, F, P>& ids) const {
        ids.clear();
        ids.reserve(m_Map.size());
        for (typename Map::const_iterator it = m_Map.begin(); it != m_Map.end(); ++it) ids.push_back(it->first);
    }

    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

private:
    GMem m_Holder;  // keeps the allocator and the memory lock alive as long as the map
    Map m_Map;
};

}  // namespace NOX
