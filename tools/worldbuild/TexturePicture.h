// The pictures a scene's textures come in, turned into the texels the world keeps: PNG
// and JPEG, from files beside the scene or embedded in it (a .glb's buffer, a data URI,
// Assimp's own uncompressed texels), and brought to the sides the graphics processor
// takes (powers of two up to kMaxTextureSide) by resampling.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/worldbuild/SceneDescription.h"

namespace WorldBuild {

// The largest side of a picture read at all: larger ones are refused before their
// texels take memory.
constexpr uint32_t kMaxPictureSide = 8192;

// The kinds of picture taken, told apart by their bytes (never by a file's name).
enum class PictureKind { Png, Jpeg };

// Decodes PNG or JPEG bytes (told apart by their signature) into texture's size and RGBA
// texels, the kind found into *kind when given; false with a reason (without the
// texture's name: the caller adds it).
bool DecodePicture(const uint8_t* bytes, size_t size, TextureDesc& texture, std::string& error,
                   PictureKind* kind = nullptr);

// Reads a picture file, as DecodePicture; false with a reason naming the file.
bool ReadPicture(const std::string& path, TextureDesc& texture, std::string& error, PictureKind* kind = nullptr);

// The side the graphics processor takes nearest to side: a power of two up to
// kMaxTextureSide (halfway goes up).
uint32_t NearestTextureSide(uint32_t side);

// Resamples texture's texels to width x height (a tent filter: linear between texels when
// enlarging, averaging the texels each new one covers when shrinking).
void ResampleTexture(TextureDesc& texture, uint32_t width, uint32_t height);

// Sets texture.translucent from its texels.
void NoteTranslucence(TextureDesc& texture);

}  // namespace WorldBuild
