// Records the graphics library hands out or takes: colours, texture and palette objects,
// light objects, the FIFO object and the video-mode record. Their inner fields are the
// stand-in's own; callers only pass them to the GX calls.
#pragma once
#include "Platform/GX/GXEnum.h"

typedef struct _GXColor {
    u8 r, g, b, a;
} GXColor;

typedef struct _GXColorS10 {
    s16 r, g, b, a;
} GXColorS10;

// A texture as the sampler sees it (GXInitTexObj and friends fill it).
typedef struct _GXTexObj {
    void* data;           // level 0 texels; the levels follow (docs/formats/textures.md)
    u16 width;
    u16 height;
    u8 format;            // GXTexFmt
    u8 wrapS;             // GXTexWrapMode
    u8 wrapT;
    u8 minFilter;         // GXTexFilter
    u8 magFilter;
    u8 flags;             // bit 0 mipmapped, bit 1 colour-indexed, bit 2 bias clamp, bit 3 edge LOD
    u8 anisotropy;
    u8 minLod;            // levels in sixteenths (4.4 fixed point)
    u8 maxLod;
    u8 reserved;
    s16 lodBias;          // in 1/256 of a level
    u32 tlut;             // GXTlut of a colour-indexed texture
    u32 userData;
} GXTexObj;

// A palette in memory (GXInitTlutObj), loaded into a palette slot by GXLoadTlut.
typedef struct _GXTlutObj {
    void* data;           // 16-bit entries in host order
    u16 numEntries;
    u8 format;            // GXTlutFmt
    u8 reserved[5];
} GXTlutObj;

// One hardware light (64 bytes, GXInitLight* fill it, GXLoadLightObjImm loads it).
typedef struct _GXLightObj {
    GXColor color;
    u8 placement;         // 0 not set, 1 at a position, 2 infinitely far (from GXInitSpecularDir)
    u8 reserved0[3];
    f32 pos[3];           // eye-space position, or the unit vector towards an infinite light
    f32 dir[3];           // direction the light shines along (spot cone axis)
    f32 a[3];             // angle attenuation coefficients
    f32 k[3];             // distance attenuation coefficients
    u8 reserved1[8];
} GXLightObj;

typedef struct _GXFifoObj {
    void* base;
    u32 size;
    u32 reserved[5];
} GXFifoObj;

// A video mode: the shape of the frame, of its copy to the display and of the picture.
typedef struct _GXRenderModeObj {
    u32 viTVmode;          // VITVMode: (format << 2) + 0 interlaced, 1 non-interlaced, 2 progressive
    u16 fbWidth;           // frame (embedded frame buffer and display copy) width
    u16 efbHeight;         // lines drawn into the embedded frame buffer
    u16 xfbHeight;         // lines of the display buffer
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;           // picture shown
    u16 viHeight;
    u32 xFBmode;           // VIXFBMode
    u8 field_rendering;
    u8 aa;
    u8 sample_pattern[12][2];
    u8 vfilter[7];         // vertical filter of the display copy, 7 taps summing to 64
} GXRenderModeObj;

#ifdef __cplusplus
static_assert(sizeof(GXTexObj) == 32, "GXTexObj is 32 bytes");
static_assert(sizeof(GXLightObj) == 64, "GXLightObj is 64 bytes");
static_assert(sizeof(GXRenderModeObj) == 60, "GXRenderModeObj is 60 bytes");
#endif
