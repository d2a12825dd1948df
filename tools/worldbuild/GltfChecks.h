// Checks of a glTF scene's bytes made before the scene is handed to Assimp, for what
// Assimp reads without care: a binary scene (.glb) whose header or chunks claim more bytes
// than the file holds (Assimp allocates what they claim, gigabytes, before reading), and a
// data URI whose base64 holds bytes outside ASCII (Assimp's decoder throws on them after
// allocating the payload, and loses it); and a text scene that is no JSON object at all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace WorldBuild {

// Checks a binary glTF's header and chunk lengths against its size (glTF 2 and glTF 1
// layouts) and every data URI of its JSON; false with a reason.
bool CheckGlbBytes(const uint8_t* bytes, size_t size, std::string& why);

// The reason given for a glTF text that does not start with a JSON object.
extern const char* const kNotJsonObject;

// Checks a glTF scene's JSON text: it must be a JSON object (only whitespace before its
// '{'), and every string starting "data:" must be ASCII throughout (after JSON's escapes
// are read); false with a reason.
bool CheckGltfJson(const char* text, size_t size, std::string& why);

// Whether the file at path is a glTF scene: a .gltf or .glb name, or a binary glTF's
// signature (false for a file that cannot be read and has neither name).
bool IsGltfFile(const std::string& path);

// The checks of the file at path when it is a glTF scene (IsGltfFile): a .glb name or the
// binary signature is checked as a binary scene, the rest as JSON text; true for any other
// file and for a file that cannot be read (the importer reports those).
bool CheckGltfFile(const std::string& path, std::string& why);

}  // namespace WorldBuild
