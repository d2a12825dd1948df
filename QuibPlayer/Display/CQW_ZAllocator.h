// The player's object pools. Menu movies make and drop placed objects, sprite
// bookmarks, queued actions and text blocks every frame; none of them comes from the
// general heap. One fixed pool per kind is sized from the player settings when the
// player is built, and six kinds have a second, extra pool that the game adds while it
// preloads the menus and removes afterwards.
//
// A pool hands its slots out from the top down: a bitmap marks the slots in use, the
// scan starts at the last word, and the highest free bit of the first word with one is
// taken. An object given back frees the slot of the first pool (in the kind's fixed
// order) whose storage holds its address. Objects are built in their slot by the taker;
// giving a slot back destroys nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "Core/NoxNew.h"
#include "Platform/Types.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"

class CQW_ZAction;
class CQW_ZActionPlay;
class CQW_ZBinSpriteBookMark;
class CQW_ZDisplayList;
class CQW_ZGfxDynamicText;
class CQW_ZGfxSemistaticText;
class CQW_ZGfxStaticText;
class CQW_ZGfxText;
class CQW_ZNavigationMng;
class CQW_ZNavigationObj;
class CQW_ZPlacedObj;

class CQW_ZAllocator {
public:
    // One pool of objects of type T.
    template <class T>
    struct SQW_Data {
        T* poStorage = nullptr;      // room for usCapacity objects
        u32* puiBitmap = nullptr;    // one bit per slot, set: in use
        u16 usCapacity = 0;

        // Storage and bitmap for capacity slots, all free; 0 gives a pool without either.
        // Without memory the pool has none and gives nothing.
        void Init(u16 capacity) {
            Free();
            if (capacity == 0) return;
            const size_t words = (capacity + 31u) / 32u;
            u8* storage = NOX::NoxNewA<u8>(static_cast<size_t>(capacity) * sizeof(T), __FILE__, __LINE__, __func__, 32);
            u32* bitmap = NOX::NoxNewA<u32>(words, __FILE__, __LINE__, __func__, 8);
            if (!storage || !bitmap) {
                NOX::NoxDeleteA(storage, NOX::gmem, __FILE__, __LINE__, __func__);
                NOX::NoxDeleteA(bitmap, NOX::gmem, __FILE__, __LINE__, __func__);
                return;
            }
            std::memset(bitmap, 0, words * sizeof(u32));
            // Capacities are multiples of 32; the bits past another one stay taken.
            if (capacity % 32) bitmap[words - 1] = ~0u << (capacity % 32);
            poStorage = reinterpret_cast<T*>(storage);
            puiBitmap = bitmap;
            usCapacity = capacity;
        }
        // Frees storage and bitmap; capacity 0. No object is destroyed.
        void Free() {
            NOX::NoxDeleteA(reinterpret_cast<u8*>(poStorage), NOX::gmem, __FILE__, __LINE__, __func__);
            NOX::NoxDeleteA(puiBitmap, NOX::gmem, __FILE__, __LINE__, __func__);
            poStorage = nullptr;
            puiBitmap = nullptr;
            usCapacity = 0;
        }
        // The highest free slot, marked in use (not constructed), or null.
        void* Take() {
            if (!puiBitmap) return nullptr;
            for (int w = (usCapacity - 1) / 32; w >= 0; --w) {
                const u32 free = ~puiBitmap[w];
                if (!free) continue;
                const int bit = 31 - __builtin_clz(free);
                puiBitmap[w] |= 1u << bit;
                return poStorage + (32 * w + bit);
            }
            return nullptr;
        }
        // Whether the address lies in this pool's storage.
        bool Holds(const void* object) const { return Slot(object) < usCapacity; }
        // Frees the slot that holds the address: true, or false when it is not this
        // pool's. A slot already free stays free.
        bool Return(const void* object) {
            const uintptr_t slot = Slot(object);
            if (slot >= usCapacity) return false;
            puiBitmap[slot / 32] &= ~(1u << (slot % 32));
            return true;
        }
        bool IsInUse(unsigned int slot) const {
            return slot < usCapacity && ((puiBitmap[slot / 32] >> (slot % 32)) & 1u);
        }
        unsigned int CountInUse() const {
            unsigned int n = 0;
            for (unsigned int s = 0; s < usCapacity; ++s) n += IsInUse(s);
            return n;
        }
        // The slot of the address; an address below the storage gives a huge slot.
        uintptr_t Slot(const void* object) const {
            return poStorage ? (reinterpret_cast<uintptr_t>(object) - reinterpret_cast<uintptr_t>(poStorage)) / sizeof(T)
                             : UINTPTR_MAX;
        }
    };

    // The seven base pools with the settings' capacities; the extra pools empty. Becomes
    // the global pools.
    CQW_ZAllocator();
    // Frees every pool (base pools first, then the extra ones); no object is destroyed.
    ~CQW_ZAllocator();

    // A placed object (its pool, else the extra one), or null when both are full.
    CQW_ZPlacedObj* NewPlacedObj(u16 depth, CQW_ZPlacedObj* parent, CQW_ZDisplayList* displayList);
    // A navigation object reset with the manager (its pool, else the extra one), or null.
    CQW_ZNavigationObj* NewNavigationObj(u16 depth, CQW_ZPlacedObj* parent, CQW_ZDisplayList* displayList,
                                         CQW_ZNavigationMng* navigation);
    // Runs the base placed object's Uninit (whatever the class) and frees the slot in
    // the placed, extra placed, navigation or extra navigation pool that holds it. Null,
    // or an address of no pool, frees nothing.
    void Delete(CQW_ZPlacedObj* object);

    // A go-to-label action (empty label), or null when the action pool is full.
    CQW_ZActionGoToLabel* NewActionGoToLabel(CQW_ZBinSpriteBookMark* timeline);
    // A play action, or null.
    CQW_ZActionPlay* NewActionPlay(CQW_ZBinSpriteBookMark* timeline);
    // An action of any kind (built with those arguments) in a slot of the action pool,
    // or null when the pool is full. Every kind fits the go-to-label action's slot.
    template <class T, class... Args>
    T* NewAction(Args&&... args) {
        static_assert(sizeof(T) <= sizeof(CQW_ZActionGoToLabel) && alignof(T) <= alignof(CQW_ZActionGoToLabel),
                      "an action slot holds every kind of action");
        void* slot = m_oActions.Take();
        return slot ? new (slot) T(std::forward<Args>(args)...) : nullptr;
    }
    // Destroys an action of the action pool and frees its slot: true, or false (nothing
    // done) for an action from elsewhere.
    bool ReleaseAction(CQW_ZAction* action);

    // A fresh bookmark (its pool, else the extra one), or null.
    CQW_ZBinSpriteBookMark* NewBookMark();
    void DeleteBookMark(CQW_ZBinSpriteBookMark* bookmark);

    // Text blocks (each pool, else its extra pool), or null.
    CQW_ZGfxSemistaticText* NewSemistaticText();
    CQW_ZGfxStaticText* NewStaticText();
    CQW_ZGfxDynamicText* NewDynamicText();
    // Destroys a block and frees its slot in the pool that holds it; a block of no pool
    // is only destroyed.
    void DeleteText(CQW_ZGfxText* text);

    // Gives the six extra pools their configured capacities (the menu preload begins).
    void AllocExtraObj();
    // Frees the six extra pools (the menu preload ends; none of their objects may live).
    void RemoveExtraObj();

    const SQW_Data<CQW_ZPlacedObj>& GetPlacedObjPool() const { return m_oPlacedObj; }
    const SQW_Data<CQW_ZPlacedObj>& GetExtraPlacedObjPool() const { return m_oExtraPlacedObj; }
    const SQW_Data<CQW_ZNavigationObj>& GetNavigationObjPool() const { return m_oNavigationObj; }
    const SQW_Data<CQW_ZNavigationObj>& GetExtraNavigationObjPool() const { return m_oExtraNavigationObj; }
    const SQW_Data<CQW_ZBinSpriteBookMark>& GetBookMarkPool() const { return m_oSpriteBookmark; }
    const SQW_Data<CQW_ZActionGoToLabel>& GetActionPool() const { return m_oActions; }
    // Slots in use over all thirteen pools.
    unsigned int CountInUse() const;

    // The player's pools, for the text code.
    static CQW_ZAllocator* s_poAllocator;

    CQW_ZAllocator(const CQW_ZAllocator&) = delete;
    CQW_ZAllocator& operator=(const CQW_ZAllocator&) = delete;

private:
    SQW_Data<CQW_ZPlacedObj> m_oPlacedObj;
    SQW_Data<CQW_ZNavigationObj> m_oNavigationObj;
    SQW_Data<CQW_ZBinSpriteBookMark> m_oSpriteBookmark;
    SQW_Data<CQW_ZActionGoToLabel> m_oActions;
    SQW_Data<CQW_ZPlacedObj> m_oExtraPlacedObj;
    SQW_Data<CQW_ZNavigationObj> m_oExtraNavigationObj;
    SQW_Data<CQW_ZBinSpriteBookMark> m_oExtraSpriteBookmark;
    SQW_Data<CQW_ZGfxSemistaticText> m_oSemistatic;
    SQW_Data<CQW_ZGfxStaticText> m_oStatic;
    SQW_Data<CQW_ZGfxDynamicText> m_oDynamic;
    SQW_Data<CQW_ZGfxSemistaticText> m_oExtraSemistatic;
    SQW_Data<CQW_ZGfxStaticText> m_oExtraStatic;
    SQW_Data<CQW_ZGfxDynamicText> m_oExtraDynamic;
};
