#include "IOLib/CAbsMixerLib.h"

#include <cstring>

#include "IOLib/CMixNameKey.h"
#include "Platform/Host/ByteOrder.h"

namespace {

bool ReadBE32(CAbsMixerLib* library, int32_t* value) {
    unsigned char bytes[4];
    if (library->Read(bytes, 4) != 4) return false;
    *value = int32_t(Host::LoadBE32(bytes));
    return true;
}

}  // namespace

int CAbsMixerLib::ReadFileInfo(void* /*file*/, SFileInfo* info, CAbsMixerLib* library) {
    std::memset(info, 0, sizeof(*info));
    if (!library) return 0;

    int32_t length = 0;
    if (!ReadBE32(library, &length) || length < 1 || length > kNameSize) return 0;
    if (library->Read(info->name, length) != length) {
        std::memset(info->name, 0, sizeof(info->name));
        return 0;
    }
    CMixNameKey::Apply(info->name);
    // Only the stored bytes are the name (they carry its terminating zero); whatever
    // the key left in the rest of the field is not.
    std::memset(info->name + length, 0, size_t(kNameSize - length));
    info->name[kNameSize - 1] = 0;

    unsigned char flag = 0;
    if (!ReadBE32(library, &info->offset) || !ReadBE32(library, &info->packedSize) ||
        !ReadBE32(library, &info->size) || library->Read(&flag, 1) != 1 ||
        !ReadBE32(library, &info->reserved1) || !ReadBE32(library, &info->reserved2))
        return 0;
    info->packed = flag;
    return 1;
}
