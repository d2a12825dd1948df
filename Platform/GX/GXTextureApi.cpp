// Texture and palette objects, loading them into texture maps and palette slots.
#include <cstring>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXTexLayout.h"

namespace GXImpl {

void Exec::LoadTexObj(GXTexObj obj, u32 map) {
    if (map >= static_cast<u32>(kMaxTexMaps)) return;
    GXState& st = State();
    // Only the descriptor is copied. Its data pointer still refers to the caller's image, which
    // has to stay alive while this map can be drawn from.
    st.texMaps[map] = obj;
    st.texMapLoaded[map] = true;
    st.pixelConfigDirty = true;
}

void Exec::LoadTlut(GXTlutObj obj, u32 name) {
    if (name >= static_cast<u32>(kMaxTluts)) return;
    GXState& st = State();
    // The entries are not copied, only pointed at, so the palette memory must outlive its use by
    // draws.
    st.tluts[name] = TlutSlot{static_cast<const u8*>(obj.data), obj.numEntries, obj.format};
    st.pixelConfigDirty = true;
}

}  // namespace GXImpl

namespace {

// SamplerSetup::Build tests this bit as a plain 1, so the two must change together.
constexpr u8 kFlagMipmap = 1;
constexpr u8 kFlagIndexed = 2;
constexpr u8 kFlagBiasClamp = 4;
constexpr u8 kFlagEdgeLod = 8;

u8 LodToFixed(f32 lod) {
    // Written as a negated test so that NaN also becomes 0.
    if (!(lod > 0.0f)) return 0;
    if (lod > 10.0f) lod = 10.0f;
    // Four fraction bits, rounded: 1.3 gives 21. The cap of 10 gives 160, which fits the byte.
    return static_cast<u8>(lod * 16.0f + 0.5f);
}

s16 BiasToFixed(f32 bias) {
    if (bias != bias) return 0;  // not a number (a damaged texture file): no bias
    // The limits keep the result within -16384 to 16384, inside the range of s16.
    if (bias < -64.0f) bias = -64.0f;
    if (bias > 64.0f) bias = 64.0f;
    // The cast cuts towards zero, so the half is added away from zero: -0.3 gives -77.3 and then
    // -77.
    return static_cast<s16>(bias * 256.0f + (bias < 0.0f ? -0.5f : 0.5f));
}

}  // namespace

void GXInitTexObj(GXTexObj* obj, void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap) {
    // Clears the fields not set below as well, such as tlut, userData and anisotropy, so the
    // object may start out uninitialised.
    std::memset(obj, 0, sizeof *obj);
    obj->data = image;
    obj->width = width;
    obj->height = height;
    obj->format = static_cast<u8>(format);
    obj->wrapS = static_cast<u8>(wrapS);
    obj->wrapT = static_cast<u8>(wrapT);
    obj->flags = mipmap ? kFlagMipmap : 0;
    obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
    obj->magFilter = GX_LINEAR;
    obj->minLod = 0;
    // The last level's number in sixteenths: 64 x 32 has 7 levels, so 6 is stored as 96, and Build
    // turns that back into 7 levels.
    obj->maxLod = mipmap ? LodToFixed(static_cast<f32>(GXTexLayout::MaxLevels(width, height) - 1)) : 0;
    obj->lodBias = 0;
}

void GXInitTexObjCI(GXTexObj* obj, void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName) {
    GXInitTexObj(obj, image, width, height, format, wrapS, wrapT, mipmap);
    // Both fields are set after GXInitTexObj, which would otherwise wipe them.
    obj->flags |= kFlagIndexed;
    obj->tlut = tlutName;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod, f32 lodBias,
                     GXBool biasClamp, GXBool doEdgeLod, GXAnisotropy maxAniso) {
    obj->minFilter = static_cast<u8>(minFilter);
    obj->magFilter = static_cast<u8>(magFilter);
    obj->minLod = LodToFixed(minLod);
    obj->maxLod = LodToFixed(maxLod);
    obj->lodBias = BiasToFixed(lodBias);
    // The mipmap and indexed bits describe the image and are kept; the clamp and edge bits are
    // replaced, so those from an earlier call do not pile up.
    obj->flags = static_cast<u8>((obj->flags & (kFlagMipmap | kFlagIndexed)) | (biasClamp ? kFlagBiasClamp : 0) |
                                 (doEdgeLod ? kFlagEdgeLod : 0));
    obj->anisotropy = static_cast<u8>(maxAniso);
}

void GXInitTexObjLODBias(GXTexObj* obj, f32 lodBias) { obj->lodBias = BiasToFixed(lodBias); }

// The mipmap flag is untouched: an object made without mipmaps still reads only level 0, even with
// a mipmap filter.
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter) {
    obj->minFilter = static_cast<u8>(minFilter);
    obj->magFilter = static_cast<u8>(magFilter);
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT) {
    obj->wrapS = static_cast<u8>(wrapS);
    obj->wrapT = static_cast<u8>(wrapT);
}

// A loaded map holds its own copy of the object, so this and the other setters take effect at the
// next GXLoadTexObj.
void GXInitTexObjData(GXTexObj* obj, void* image) { obj->data = image; }
void GXInitTexObjTlut(GXTexObj* obj, u32 tlutName) { obj->tlut = tlutName; }
void GXInitTexObjUserData(GXTexObj* obj, void* userData) {
    obj->userData = static_cast<u32>(reinterpret_cast<uintptr_t>(userData));
}
void* GXGetTexObjData(const GXTexObj* obj) { return obj->data; }
u16 GXGetTexObjWidth(const GXTexObj* obj) { return obj->width; }
u16 GXGetTexObjHeight(const GXTexObj* obj) { return obj->height; }
GXTexFmt GXGetTexObjFmt(const GXTexObj* obj) { return obj->format; }
GXTexWrapMode GXGetTexObjWrapS(const GXTexObj* obj) { return obj->wrapS; }
GXTexWrapMode GXGetTexObjWrapT(const GXTexObj* obj) { return obj->wrapT; }
GXBool GXGetTexObjMipMap(const GXTexObj* obj) { return (obj->flags & kFlagMipmap) ? GX_TRUE : GX_FALSE; }

void GXInitTlutObj(GXTlutObj* obj, void* lut, GXTlutFmt format, u16 numEntries) {
    std::memset(obj, 0, sizeof *obj);
    obj->data = lut;
    obj->format = static_cast<u8>(format);
    obj->numEntries = numEntries;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map) { GX_SUBMIT(LoadTexObj, *obj, map); }
void GXLoadTlut(const GXTlutObj* obj, u32 tlutName) { GX_SUBMIT(LoadTlut, *obj, tlutName); }
// Samplers read texels from memory at the draw, so there are no cached texels to drop; only the
// calling thread is checked.
void GXInvalidateTexAll() { GXImpl::GXCommand::CheckThread(); }

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
    // maxLod serves as a count of levels here, not as the highest level number: 1 means the base
    // alone, and 0 is treated as 1. BufferSize cuts an excessive count, so 255 for an 8 x 8
    // picture means 4 levels.
    u32 levels = mipmap ? (maxLod ? maxLod : 1) : 1;
    return GXTexLayout::BufferSize(width, height, format, levels);
}
