#include "tools/worldbuild/GltfChecks.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace WorldBuild {

namespace {

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"

uint32_t Word(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

std::string Claim(const char* what, uint64_t claimed, uint64_t held) {
    return std::string(what) + " claims " + std::to_string(claimed) + " bytes where the file holds " +
           std::to_string(held) + ": the binary scene is damaged";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool JsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool HasGlbMagic(std::ifstream& in) {
    char magic[4] = {};
    in.read(magic, 4);
    return in.gcount() == 4 && Word(reinterpret_cast<const uint8_t*>(magic)) == kGlbMagic;
}

}  // namespace

const char* const kNotJsonObject = "not a glTF scene: its text is not a JSON object";

bool CheckGltfJson(const char* text, size_t size, std::string& why) {
    // Text that is no JSON object is no glTF: refused here, the importer never sees it.
    size_t start = 0;
    while (start < size && JsonSpace(text[start])) ++start;
    if (start == size || text[start] != '{') {
        why = kNotJsonObject;
        if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) why += " (it starts with a byte order mark: save it without one)";
        return false;
    }
    // Every string of the text, its escapes read as JSON reads them, so that whatever member
    // holds a data URI or a picture's type (however the key is written), it is seen.
    constexpr size_t kKept = 64;  // the start of a string that is kept: keys and media types
    std::string key;               // the last key read
    size_t i = 0;
    while (i < size) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        ++i;
        std::string value;
        bool ascii = true, slash = false, whole = true;
        while (i < size && text[i] != '"') {
            char c = text[i++];
            if (c == '\\' && i < size) {
                const char e = text[i++];
                if (e == 'u') {
                    int code = 0;
                    for (int k = 0; k < 4; ++k, ++i) {
                        const int d = i < size ? HexDigit(text[i]) : -1;
                        code = d < 0 ? 0x80 : code * 16 + d;  // a broken escape is not ASCII either
                        if (d < 0) break;
                    }
                    if (code >= 0x80 || code == 0) ascii = false;
                    c = static_cast<char>(code & 0x7F);
                } else {
                    c = e;
                }
            }
            if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
            if (c == '/') slash = true;
            if (value.size() < kKept) {
                value += c;
            } else {
                whole = false;
            }
        }
        ++i;  // the closing quote
        size_t next = i;
        while (next < size && JsonSpace(text[next])) ++next;
        if (next < size && text[next] == ':') {
            key = whole ? value : std::string();
            continue;
        }
        if (value.compare(0, 5, "data:") == 0) {
            if (!ascii) {
                why = "a data URI holds bytes outside ASCII: its base64 cannot be decoded";
                return false;
            }
            // Assimp takes the media type of an image's data URI as its type.
            const std::string media = value.substr(5, value.find_first_of(";,", 5) - 5);
            if (!media.empty() && media.find('/') == std::string::npos) {
                why = "a data URI's media type \"" + media + "\" is not a type/subtype";
                return false;
            }
        }
        // Assimp reads an image's type after its '/' without looking for one.
        if (key == "mimeType" && !slash) {
            why = "an image's mimeType \"" + value + "\" is not a type/subtype such as \"image/png\"";
            return false;
        }
    }
    return true;
}

bool CheckGlbBytes(const uint8_t* bytes, size_t size, std::string& why) {
    if (size < 12 || Word(bytes) != kGlbMagic) {
        why = "not a binary glTF: its 12-byte header is missing";
        return false;
    }
    const uint32_t version = Word(bytes + 4);
    const uint32_t length = Word(bytes + 8);
    if (length > size) {
        why = Claim("the header", length, size);
        return false;
    }
    if (version == 1) {
        // glTF 1: a 20-byte header, the scene's JSON, then the body to the header's length.
        if (size < 20) {
            why = "not a binary glTF: its 20-byte header is missing";
            return false;
        }
        const uint64_t sceneLength = Word(bytes + 12);
        if (20 + sceneLength > length) {
            why = Claim("the scene", 20 + sceneLength, length);
            return false;
        }
        return CheckGltfJson(reinterpret_cast<const char*>(bytes + 20), static_cast<size_t>(sceneLength), why);
    }
    if (version != 2) {
        why = "binary glTF version " + std::to_string(version) + ": only version 2 is read";
        return false;
    }
    // glTF 2: chunks of a length and a type, each padded to four bytes; the first is JSON.
    uint64_t offset = 12;
    bool json = false;
    while (offset + 8 <= length) {
        const uint64_t chunkLength = Word(bytes + offset);
        if (offset + 8 + chunkLength > size) {
            why = Claim("a chunk", chunkLength, size - offset - 8);
            return false;
        }
        if (!json) {
            if (!CheckGltfJson(reinterpret_cast<const char*>(bytes + offset + 8), static_cast<size_t>(chunkLength), why)) {
                return false;
            }
            json = true;
        }
        offset += 8 + ((chunkLength + 3) & ~uint64_t(3));
    }
    if (!json) {
        why = "the binary scene has no JSON chunk";
        return false;
    }
    return true;
}

bool IsGltfFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".gltf" || ext == ".glb") return true;
    std::ifstream in(path, std::ios::binary);
    return in && HasGlbMagic(in);
}

bool CheckGltfFile(const std::string& path, std::string& why) {
    const std::string ext = LowerExtension(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    // A .glb is binary whatever it starts with: one without the signature is refused here.
    const bool binary = HasGlbMagic(in) || ext == ".glb";
    if (!binary && ext != ".gltf") return true;
    in.clear();  // a file shorter than the signature ended the read
    in.seekg(0);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    const bool ok = binary ? CheckGlbBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reason)
                           : CheckGltfJson(bytes.data(), bytes.size(), reason);
    if (!ok) why = reason;
    return ok;
}

}  // namespace WorldBuild
