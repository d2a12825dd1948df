// What the full-screen after-effects share: their textures (the console's 2D texture,
// 32-bit colour, one level), copies of a frame-buffer rectangle into them, the
// description of the copied texels to the graphics processor, the screen-space camera
// they draw with, and giving the render device back its own state afterwards.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class CRenderDevice;
class CWIITexture2d;
class ITexture2d;

namespace AfxFrame {

// The screen space the effects' quads are laid out in when they do not follow the
// viewport, and the display size assumed when no render device tells it.
constexpr u32 kScreenWidth = 640;
constexpr u32 kScreenHeight = 480;

// The console texture behind texture, or null (none, or another class).
CWIITexture2d* Target(const ITexture2d* texture);

// A new texture (class 0xBABE20C7) of width x height, one level, 32-bit colour; null
// when it cannot be made or given its memory.
ITexture2d* MakeTexture(u32 width, u32 height);

// Copies the frame-buffer rectangle (left, top, width, height) into texture as RGBA8
// texels without mipmaps, clearing the rectangle when clear is set, and waits for the
// copy. The copy never writes more texels than the texture holds: a larger rectangle is
// cut to the texture's own size. The texture is then described (Describe) at the size
// copied, written to outWidth and outHeight. False, with nothing copied, without a
// console texture whose block can hold it or with a zero size.
bool Copy(ITexture2d* texture, u32 left, u32 top, u32 width, u32 height, bool clear, u32* outWidth = nullptr,
          u32* outHeight = nullptr);
// The same with the copy's 2 x 2 box filter: each texel of the dstWidth x dstHeight
// result (cut to the texture's size) averages four pixels of the rectangle.
bool CopyHalf(ITexture2d* texture, u32 left, u32 top, u32 width, u32 height, u32 dstWidth, u32 dstHeight,
              u32* outWidth = nullptr, u32* outHeight = nullptr);

// Describes texture's texels to the graphics processor as a width x height RGBA8 texture
// clamped in both directions, without mipmaps, filtered linearly, level of detail 0.
void Describe(ITexture2d* texture, u32 width, u32 height);

// Loads the effects' camera: a view from the origin towards (0, 0, targetZ) with y up
// and an orthographic projection of the given bounds.
void LoadScreenSpace(float top, float bottom, float left, float right, float nearZ, float farZ,
                     float targetZ = -100.0f);

// The render device's display size: the back display buffer's, else the device's own
// parameters, else kScreenWidth x kScreenHeight.
void DisplaySize(const CRenderDevice* device, u32& width, u32& height);

// After drawing with the graphics processor directly: the device's render states are
// flushed again at its next draw, its transforms are loaded again, and no material or
// texture counts as already set.
void RestoreDevice(CRenderDevice* device);

}  // namespace AfxFrame

}  // namespace NOX
