// The pool the variants live in. The application builds it when it first needs
// variants and releases it when it shuts down.
#pragma once
#include "GenericLib/CVariant.h"
#include "GenericLib/neMultiList.h"

class CVariantMng {
public:
    static constexpr unsigned int kDefaultLists = 16;
    static constexpr unsigned int kDefaultNodes = 256;

    // Builds the pool and takes its default list; true when the pool exists afterwards
    // (an existing pool is kept as it is).
    static bool CreateManager(unsigned int lists = kDefaultLists, unsigned int nodes = kDefaultNodes);
    // An empty variant in a free node of list (null: the default list); null when there
    // is no pool or no free node.
    static CVariant* NewVar(neMultiList<CVariant>* list = nullptr);
    // Gives v's node back to list (null: the default list); nothing when v is not in it.
    static void DestroyVar(CVariant* v, neMultiList<CVariant>* list);
    // Empties and destroys the pool (every variant in it is destroyed, owned values
    // freed) and forgets it.
    static void ReleaseManager();

    static neMultiListMng<CVariant>* s_poVariantListMng;
    static neMultiList<CVariant>* s_poDefaultVariantList;
};
