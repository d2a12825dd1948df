/*
 * Ties each member of the record to its name, kind, offset and element count, so that the generic
 * record reader can fill the struct without knowing its type.
 */
#include "SaveGameLib/IconsInfo.h"

#include <cstddef>

namespace {

const CRWStruct::SField kFields[] = {
    {"IconsFileName", CRWStruct::eKind_String, offsetof(IconsInfo, IconsFileName), nullptr, IconsInfo::kTextSize},
    {"BannerFileName", CRWStruct::eKind_String, offsetof(IconsInfo, BannerFileName), nullptr, IconsInfo::kTextSize},
    {"IconNumber", CRWStruct::eKind_Int, offsetof(IconsInfo, IconNumber), nullptr, 1},
    {"TitleName", CRWStruct::eKind_String, offsetof(IconsInfo, TitleName), nullptr, IconsInfo::kTextSize},
    {"Comment", CRWStruct::eKind_String, offsetof(IconsInfo, Comment), nullptr, IconsInfo::kTextSize},
    {"LoopAnimation", CRWStruct::eKind_Bool, offsetof(IconsInfo, LoopAnimation), nullptr, 1},
};

}  // namespace

// The number of fields is taken from the table, so a new entry needs no second change here.
const CRWStruct::SStruct IconsInfo::s_oDescriptor = {sizeof(IconsInfo), sizeof kFields / sizeof kFields[0], kFields};
