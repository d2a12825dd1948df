/*
 * Lets a plain function pointer reach the current application's virtual callback.
 */
#include "Main/App/IQW_App.h"

IQW_App* IQW_App::s_poApp = nullptr;

void IQW_App::StaticLoadingCallback() {
    if (s_poApp) s_poApp->LoadingCallback();
}
