/*
 * Unbinds a widget's callback interface from its placed object, then deletes it and nulls the
 * caller's pointer.
 */
#include "Main/FrontEnd/FrontEndInterfaces.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

namespace FrontEnd {

void DeleteInterface(CQW_ZMovieInterface*& cb) {
    if (!cb) return;
    if (CQW_ZPlacedObj* obj = cb->GetCallbackObj()) {
        // An object already hooked to another interface keeps its hooks.
        if (obj->GetCallbackInterface() == cb) obj->SetHooks(nullptr, nullptr, nullptr);
    }
    NOX::NOX_SAFE_DELETE(cb);
}

void DeleteInterface(CQW_ZCallbackInterface*& cb) {
    CQW_ZMovieInterface* own = static_cast<CQW_ZMovieInterface*>(cb);
    DeleteInterface(own);
    cb = nullptr;
}

}  // namespace FrontEnd
