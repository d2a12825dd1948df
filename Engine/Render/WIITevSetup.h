// The pieces of graphics-processor set-up that the materials and the render device's
// own draws share: one texture-environment stage, the lit colour channel, the loading of
// a texture into the texture maps, and the stages that rebuild the colour of a texture
// with 32-bit palette entries from its two maps.
//
// A stage computes d + (1 - c) a + c b per channel. Unless told otherwise its colour and
// alpha operations add, without bias, at scale 1, clamped, into the previous-stage
// register.
#pragma once
#include "Core/GColor.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXStruct.h"
#include "Platform/Types.h"

namespace NOX {

class ITexture;
class CWIITexture2d;

// Order, inputs and the usual operations of one stage; clampColor false leaves the
// colour result unclamped (the first of the two-map stages); output names the register
// both results go to (the previous-stage register unless told otherwise).
void WIISetTevStage(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID channel, GXTevColorArg a,
                    GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevAlphaArg aa, GXTevAlphaArg ab,
                    GXTevAlphaArg ac, GXTevAlphaArg ad, bool clampColor = true, GXTevRegID output = GX_TEVPREV);

// Stages 0 and 1 read the rasterised colour and the texture through swap table 0.
void WIIResetSwapModes();

// Colour channel 0 (colour and alpha) lit by the hardware lights of mask: the material
// colour from the vertex colours, or from diffuse with ambient as the channel's
// ambient colour; clamped diffuse, no attenuation.
void WIISetLightingChannel(bool vertexColor, const GColor& ambient, const GColor& diffuse, u32 lightMask);

// The console texture behind t, its graphics objects built first when only its file is
// bound; null for no texture or one of another class.
CWIITexture2d* WIIPrepareTexture(const ITexture* t);
// Loads a prepared texture into map (a two-palette texture always into maps 0 and 1,
// with its palettes in slots 0 and 1); a texture without an image loads nothing.
// Returns the maps the texture takes: 2 for a two-palette texture, else 1. The palette
// of a one-palette texture goes into paletteSlot, its texture object reading it there:
// two palettised textures drawn together each keep their own palette.
u32 WIILoadTexture(const CWIITexture2d* t, u32 map, u32 paletteSlot = GX_TLUT0);
// Both steps.
u32 WIIBindTexture(const ITexture* t, u32 map, u32 paletteSlot = GX_TLUT0);

// Texture coordinate 0 from the vertex's first coordinates, through the identity, or,
// with shift on, translated by (u, v) through texture matrix 0.
void WIISetTexCoord0(bool shift, float u, float v);
// Where a texture scrolling at (speedU, speedV) texture widths a second stands at time
// seconds: each coordinate wraps once per whole unit, so the picture repeats.
void WIIScrollOffset(float speedU, float speedV, double time, float& u, float& v);

// Stages 0 and 1 of a two-palette texture: map 0 gives red as its intensity and green
// as its alpha, map 1 blue and alpha; each is weighed by its constant colour (k2 for
// stage 0, k3 for stage 1), and stage 1 adds stage 0's colour and takes map 1's alpha.
// Leaves two stages in use.
void WIISetTwoMapStages(const GXColor& k2, const GXColor& k3);
// The two-map stages at full weight, then stage 2 multiplying the rebuilt texel with the
// rasterised colour and alpha of colour channel 0. Leaves three stages in use.
void WIISetPalette32Stages();

}  // namespace NOX
