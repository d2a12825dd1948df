// Small stored classes for the archive tests: a root holding a pointer, an array of
// pointers, a string and numbers; nodes sharing one leaf and pointing back to the root.
// Each counts the walks it received while loading, in a field of its own record. Like
// the engine's classes, each takes on loading the references its destructor gives back
// (the image stores none of them).
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "Core/CGrowableArray.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Core/Object.h"
#include "Core/TManager.h"
#include "tests/Support/MemoryFileSystem.h"

namespace ArchiveTest {

constexpr u32 kLeafId = 0xA5C10001u;
constexpr u32 kNodeId = 0xA5C10002u;
constexpr u32 kRootId = 0xA5C10003u;

class Leaf : public NOX::Object {
public:
    int m_iValue = 0;
    float m_fWeight = 0.0f;
    NOX::GString m_Name;
    int m_iWalks = 0;  // walks received while loading

    static inline int destroyed = 0;
    ~Leaf() override { ++destroyed; }
    unsigned int GetClassId() const override { return kLeafId; }
    virtual int Answer() const { return m_iValue; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_iValue;
            total += ar >> m_fWeight;
            total += ar >> m_Name;
            total += ar >> m_iWalks;
            if (ar.IsReading()) ++m_iWalks;
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

class Root;

class Node : public NOX::Object {
public:
    Root* m_pRoot = nullptr;  // back pointer, not owned
    Leaf* m_pLeaf = nullptr;  // owns one reference
    NOX::CGrowableArray<int> m_Values;
    int m_iWalks = 0;

    static inline int destroyed = 0;
    ~Node() override {
        ++destroyed;
        if (m_pLeaf) NOX::Release(m_pLeaf);
    }
    unsigned int GetClassId() const override { return kNodeId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_pRoot;
            total += ar >> m_pLeaf;
            total += ar >> m_Values;
            total += ar >> m_iWalks;
            if (ar.IsReading()) {
                ++m_iWalks;
                NOX::AddRefIfNotNull(m_pLeaf);  // the root link holds none
            }
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

class Root : public NOX::Object {
public:
    Node* m_pFirst = nullptr;                  // owns one reference
    NOX::CGrowableArray<Node*> m_Nodes;        // each owns one reference
    NOX::GString m_Title;
    NOX::CGrowableArray<unsigned int> m_Numbers;
    int m_iWalks = 0;

    static inline int destroyed = 0;
    ~Root() override {
        ++destroyed;
        if (m_pFirst) NOX::Release(m_pFirst);
        for (unsigned long i = 0; i < m_Nodes.size(); ++i) {
            if (m_Nodes[i]) NOX::Release(m_Nodes[i]);
        }
    }
    unsigned int GetClassId() const override { return kRootId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_pFirst;
            total += ar >> m_Nodes;
            total += ar >> m_Title;
            total += ar >> m_Numbers;
            total += ar >> m_iWalks;
            if (ar.IsReading()) {
                ++m_iWalks;
                NOX::AddRefIfNotNull(m_pFirst);
                std::for_each(m_Nodes.begin(), m_Nodes.end(), NOX::AddRefIfNotNullSTL());
            }
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

constexpr u32 kLeafManagerId = 0xA5C10004u;
constexpr u32 kShelfId = 0xA5C10005u;
constexpr u32 kLinkId = 0xA5C10006u;

// A manager of leaves: its virtual-table word, then its list.
class LeafManager : public NOX::TManager<Leaf> {
public:
    unsigned int Serialize(NOX::GArchive& ar) {
        unsigned int total = NOX::TManager<Leaf>::Serialize(ar);
        ar.AdvanceReadingPosition(static_cast<u32>(sizeof(LeafManager)) - total);
        return static_cast<unsigned int>(sizeof(LeafManager));
    }
};

// Holds a manager in place, and a second pointer to that same manager.
class Shelf : public NOX::Object {
public:
    LeafManager m_Manager;
    LeafManager* m_pSame = nullptr;

    unsigned int GetClassId() const override { return kShelfId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_Manager;
            total += ar >> m_pSame;
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

// One link of a chain; each link owns the next.
class Link : public NOX::Object {
public:
    Link* m_pNext = nullptr;
    ~Link() override {
        // Iteratively, so long chains do not use the stack.
        Link* next = m_pNext;
        m_pNext = nullptr;
        while (next) {
            Link* after = next->m_pNext;
            next->m_pNext = nullptr;
            NOX::Release(next);
            next = after;
        }
    }
    unsigned int GetClassId() const override { return kLinkId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_pNext;
            if (ar.IsReading()) NOX::AddRefIfNotNull(m_pNext);
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

inline Link* MakeChain(int length) {
    Link* head = nullptr;
    for (int i = 0; i < length; ++i) {
        Link* link = NOX_NEW Link;
        link->m_pNext = head;
        head = link;
    }
    return head;
}

inline void RegisterTypes() {
    NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
    registry->Register<Leaf>(kLeafId);
    registry->Register<Node>(kNodeId);
    registry->Register<Root>(kRootId);
    registry->Register<LeafManager>(kLeafManagerId);
    registry->Register<Shelf>(kShelfId);
    registry->Register<Link>(kLinkId);
}

// Loads name into memory with archive and fetches one root of type T (null on failure).
template <class T>
inline T* LoadRoot(NOX::GArchive& archive, const char* name, NOX::GLoadArchiveMemory& memory) {
    if (archive.StartLoad(name, memory) != NOX::ARCHIVE_OK) return nullptr;
    T* root = nullptr;
    archive.GetDeserializedData(root);
    return root;
}

// The graph of the archive tests: root -> first node A; root's array [A, B]; A and B share
// one leaf; A points back to the root.
struct Graph {
    Root* root;
    Node* a;
    Node* b;
    Leaf* leaf;

    Graph() {
        root = NOX_NEW Root;
        a = NOX_NEW Node;
        b = NOX_NEW Node;
        leaf = NOX_NEW Leaf;
        leaf->m_iValue = 42;
        leaf->m_fWeight = 1.5f;
        leaf->m_Name = "shared leaf";
        a->m_pLeaf = leaf;  // the creator's reference goes to a
        NOX::AddRef(leaf);
        b->m_pLeaf = leaf;
        a->m_pRoot = root;
        b->m_pRoot = nullptr;
        for (int i = 0; i < 5; ++i) a->m_Values.push_back(i * 10);
        root->m_pFirst = a;
        NOX::AddRef(a);
        root->m_Nodes.push_back(a);
        root->m_Nodes.push_back(b);
        root->m_Title = "the title";
        root->m_Numbers.push_back(7);
        root->m_Numbers.push_back(0xDEADBEEFu);
    }
    ~Graph() {
        Root* r = root;
        NOX::Release(r);
    }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
};

// Writes the roots' archive under name through the current file system.
template <class T>
inline int WriteArchive(const char* name, T* root, NOX::GArchive* writer = nullptr) {
    NOX::GArchive own("writer");
    NOX::GArchive& archive = writer ? *writer : own;
    archive.StartWrite();
    archive.AddRoot(root);
    int result = archive.EndWrite();
    if (result != NOX::ARCHIVE_OK) return result;
    return archive.SaveFiles(name);
}

// Is p inside the image held by memory?
inline bool InsideImage(const NOX::GArchiveMemory& memory, const void* p) {
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    uintptr_t start = reinterpret_cast<uintptr_t>(memory.begin());
    return a >= start && a < start + memory.size();
}

}  // namespace ArchiveTest
