// tplwrite: writes a texture file (docs/formats/tpl.md) from PNG pictures or pictures
// described on the command line, one image per input.
//
//   tplwrite [-f FORMAT] [-p PALETTE] [-l LEVELS] [-w clamp|repeat|mirror] <out.tpl> <image> ...
//
// FORMAT: every format the graphics stand-in decodes: I4, I8, IA4, IA8, RGB565, RGB5A3
// (default), RGBA8, and the colour-indexed C4, C8, C14X2, whose palette holds each
// distinct colour of the picture in PALETTE: IA8, RGB565, RGB5A3 (default), or RGBA8 for
// whole 32-bit colours kept as two IA8 palettes. An image is a PNG file,
// "solid:WxH:RRGGBBAA" or "gradient:WxH:RRGGBBAA:RRGGBBAA" (left to right).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/TPL/TPL.h"
#include "Platform/TPL/TPLWriter.h"

namespace {

// Pixels as both sources leave them: rows from the top down, four bytes each in the order R, G, B,
// A, with no padding, so rgba holds width * height * 4 bytes. Both sources refuse sides of 0 or
// above 1024, and main relies on that when it narrows the sizes to 16 bits.
struct Picture {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: tplwrite [-f I4|I8|IA4|IA8|RGB565|RGB5A3|RGBA8|C4|C8|C14X2] [-p IA8|RGB565|RGB5A3|RGBA8] "
                 "[-l LEVELS] [-w clamp|repeat|mirror] "
                 "<out.tpl> <image.png | solid:WxH:RRGGBBAA | gradient:WxH:RRGGBBAA:RRGGBBAA> ...\n");
    return 2;
}

// Names must match exactly, case included. An unknown name leaves *format as it was.
bool ParseFormat(const char* name, u32* format) {
    const struct {
        const char* name;
        u32 format;
    } formats[] = {{"I4", GX_TF_I4},         {"I8", GX_TF_I8},         {"IA4", GX_TF_IA4},     {"IA8", GX_TF_IA8},
                   {"RGB565", GX_TF_RGB565}, {"RGB5A3", GX_TF_RGB5A3}, {"RGBA8", GX_TF_RGBA8}, {"C4", GX_TF_C4},
                   {"C8", GX_TF_C8},         {"C14X2", GX_TF_C14X2}};
    for (const auto& f : formats) {
        if (std::strcmp(name, f.name) == 0) {
            *format = f.format;
            return true;
        }
    }
    return false;
}

bool ParsePalette(const char* name, u32* format) {
    const struct {
        const char* name;
        u32 format;
    } formats[] = {{"IA8", GX_TL_IA8}, {"RGB565", GX_TL_RGB565}, {"RGB5A3", GX_TL_RGB5A3},
                   {"RGBA8", TPL_CLUT_FORMAT_TWO_IA8}};
    for (const auto& f : formats) {
        if (std::strcmp(name, f.name) == 0) {
            *format = f.format;
            return true;
        }
    }
    return false;
}

// Takes exactly eight hex digits, two per channel: "FF8000FF" gives 255, 128, 0, 255. Channels
// before a bad pair are already written when it returns false, so use rgba only on success.
bool ParseColour(const std::string& text, u8 rgba[4]) {
    if (text.size() != 8) return false;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        std::string pair = text.substr(2 * i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character that is no hex digit, so anything but the terminator
        // here means a bad pair.
        if (*end) return false;
        rgba[i] = static_cast<u8>(v);
    }
    return true;
}

bool ParseSize(const std::string& text, u32* width, u32* height) {
    unsigned w = 0, h = 0;
    char tail = 0;
    // The extra %c catches trailing text: "64x32" converts two items and passes, "64x32a" converts
    // three and is refused.
    if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0 || w > 1024 || h > 1024) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// "solid:WxH:C" or "gradient:WxH:C0:C1".
bool Describe(const std::string& source, Picture* picture) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t colon; (colon = source.find(':', start)) != std::string::npos; start = colon + 1) {
        parts.push_back(source.substr(start, colon - start));
    }
    // The text after the last colon is a part too, so there is at least one and parts[0] exists
    // even for an empty source.
    parts.push_back(source.substr(start));
    u8 from[4], to[4];
    // The count is tested before parts[2] is read, and a false result for both kinds stops the
    // next test before it reaches parts[1].
    bool solid = parts[0] == "solid" && parts.size() == 3 && ParseColour(parts[2], from);
    bool gradient =
        parts[0] == "gradient" && parts.size() == 4 && ParseColour(parts[2], from) && ParseColour(parts[3], to);
    if ((!solid && !gradient) || !ParseSize(parts[1], &picture->width, &picture->height)) return false;
    // A solid picture is a gradient with equal ends: the formula below then gives back the same
    // value in every column.
    if (solid) std::memcpy(to, from, 4);
    picture->rgba.resize(picture->width * picture->height * 4);
    for (u32 y = 0; y < picture->height; ++y) {
        for (u32 x = 0; x < picture->width; ++x) {
            // The last column's index, so that column gets exactly the second colour. A picture
            // one pixel wide uses 1 to avoid dividing by zero and takes the first colour.
            u32 span = picture->width > 1 ? picture->width - 1 : 1;
            for (int c = 0; c < 4; ++c) {
                // Adding span / 2 rounds to nearest. From 0 to 255 over 5 columns span is 4, and
                // column 1 gives (0 * 3 + 255 * 1 + 2) / 4 = 64. Weighting both ends, rather than
                // adding a difference, keeps the unsigned arithmetic from going below zero when
                // the colour falls.
                picture->rgba[(y * picture->width + x) * 4 + c] =
                    static_cast<u8>((from[c] * (span - x) + to[c] * x + span / 2) / span);
            }
        }
    }
    return true;
}

// Uses libpng's simplified reading in its fixed order: begin reads the header, the caller picks
// the output format, finish decodes. The picture's size is set only once decoding has succeeded.
bool ReadPngRgba(const char* path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    // Makes libpng convert grey, palette or 16-bit files to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024) {
        png_image_free(&image);
        return false;
    }
    picture->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture->width = image.width;
    picture->height = image.height;
    png_image_free(&image);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    u32 format = GX_TF_RGB5A3;
    u32 paletteFormat = GX_TL_RGB5A3;
    u32 levels = 1;
    u32 wrap = GX_CLAMP;
    int i = 1;
    // Options come first and each takes a value, hence the second step of i inside the loop. They
    // apply to every image, and a repeated option overrides the earlier one.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (i + 1 >= argc) return Usage();
        std::string option = argv[i];
        const char* value = argv[++i];
        if (option == "-f") {
            if (!ParseFormat(value, &format)) return Usage();
        } else if (option == "-p") {
            if (!ParsePalette(value, &paletteFormat)) return Usage();
        } else if (option == "-l") {
            levels = static_cast<u32>(std::atoi(value));
            // atoi gives 0 for text that is no number, which is refused here. 11 is the full chain
            // of the largest side allowed, 1024 down to 1.
            if (levels < 1 || levels > 11) return Usage();
        } else if (option == "-w") {
            if (std::strcmp(value, "clamp") == 0) wrap = GX_CLAMP;
            else if (std::strcmp(value, "repeat") == 0) wrap = GX_REPEAT;
            else if (std::strcmp(value, "mirror") == 0) wrap = GX_MIRROR;
            else return Usage();
        } else {
            return Usage();
        }
    }
    if (argc - i < 2) return Usage();
    const char* out = argv[i++];

    std::vector<TPLWriter::Image> images;
    for (; i < argc; ++i) {
        Picture picture;
        // A failed description leaves the picture untouched and the argument is then tried as a
        // file, so a path with a colon in it still works.
        bool described = std::strchr(argv[i], ':') && Describe(argv[i], &picture);
        if (!described && !ReadPngRgba(argv[i], &picture)) {
            std::fprintf(stderr, "tplwrite: cannot read the picture %s\n", argv[i]);
            return 1;
        }
        u32 side = picture.width > picture.height ? picture.width : picture.height;
        u32 possible = 0;
        // Counts the halvings of the longer side down to 1: 64x16 gives 7 levels (64, 32, 16, 8,
        // 4, 2, 1).
        for (; side; side >>= 1) ++possible;
        if (levels > possible) {
            std::fprintf(stderr, "tplwrite: %s has no room for %u levels\n", argv[i], levels);
            return 1;
        }
        TPLWriter::Image image;
        const bool indexed = format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2;
        if (indexed) {
            if (!TPLWriter::MakeIndexedImage(picture.rgba.data(), picture.width, picture.height, format, levels,
                                             paletteFormat, &image)) {
                std::fprintf(stderr, "tplwrite: %s has more colours than the format's palette holds\n", argv[i]);
                return 1;
            }
        } else {
            image.width = static_cast<u16>(picture.width);
            image.height = static_cast<u16>(picture.height);
            image.format = format;
            image.levels = levels;
            // The encoder writes straight into this buffer, so it must already have room for the
            // whole mipmap chain.
            image.texels.resize(GXGetTexBufferSize(image.width, image.height, format,
                                                   levels > 1 ? GX_TRUE : GX_FALSE, static_cast<u8>(levels)));
            if (!GXTexEncode::EncodeMipChain(picture.rgba.data(), picture.width, picture.height, format, levels,
                                             image.texels.data())) {
                std::fprintf(stderr, "tplwrite: cannot encode %s\n", argv[i]);
                return 1;
            }
        }
        image.wrapS = image.wrapT = wrap;
        // Colour-indexed images cannot blend between mipmap levels.
        image.minFilter = levels > 1 ? (indexed ? GX_LIN_MIP_NEAR : GX_LIN_MIP_LIN) : GX_LINEAR;
        image.magFilter = GX_LINEAR;
        images.push_back(std::move(image));
    }

    // The whole file is built in memory before the output is opened, so a bad picture or a refused
    // image leaves an existing output file as it was.
    std::vector<u8> file;
    if (!TPLWriter::Write(images, &file)) {
        std::fprintf(stderr, "tplwrite: the images cannot be written\n");
        return 1;
    }
    std::FILE* f = std::fopen(out, "wb");
    if (!f) {
        std::fprintf(stderr, "tplwrite: cannot write %s\n", out);
        return 1;
    }
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose stands first so that it runs even after a short write; buffered data may fail to
    // reach the disk only at this point.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "tplwrite: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
