// The reference counts of the engine objects of an archive image, found through the
// image's own files: the pointer file lists where every polymorphic object starts, the
// image file names its class. Tests read them in the files as written, and in the
// loaded image once it has been released (the load memory keeps its buffer until it is
// destroyed), to see that every object went exactly once.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "Core/ArchiveFileFormat.h"
#include "Core/CSerializationRegistry.h"
#include "Core/Object.h"
#include "Platform/Host/ByteOrder.h"

namespace TestSupport {

// Is the registered class an engine object? Its conversion answers null for a class
// that is not; it only adjusts the address it is given, which is never read.
inline bool IsEngineObjectClass(const NOX::SSerializedClass& entry) {
    alignas(64) static unsigned char probe[64];
    return entry.toObject && entry.toObject(probe) != nullptr;
}

struct SImageObject {
    u32 classId;
    u32 size;
};

// Image offset of every engine object (not of other polymorphic values, such as the
// managers) of the archive written as bin and ptr, with its class and size.
inline std::map<u32, SImageObject> ImageObjects(const std::string& bin, const std::string& ptr) {
    std::map<u32, SImageObject> objects;
    if (ptr.size() < NOX::kArchiveHeaderSize) return objects;
    NOX::SPointerFileHeader header;
    header.Read(reinterpret_cast<const unsigned char*>(ptr.data()));
    if (ptr.size() < header.FileSize()) return objects;
    NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
    const unsigned char* vclasses =
        reinterpret_cast<const unsigned char*>(ptr.data()) + NOX::kArchiveHeaderSize + 4ull * header.pointerCount;
    for (u32 i = 0; i < header.vclassCount; ++i) {
        const u32 offset = Host::LoadLE32(vclasses + 4ull * i);
        if (NOX::kArchiveHeaderSize + static_cast<u64>(offset) + 4 > bin.size()) continue;
        const u32 classId = Host::LoadLE32(reinterpret_cast<const unsigned char*>(bin.data()) + NOX::kArchiveHeaderSize + offset);
        const NOX::SSerializedClass* entry = registry ? registry->FindById(classId) : nullptr;
        if (entry && IsEngineObjectClass(*entry)) objects[offset] = SImageObject{classId, entry->size};
    }
    return objects;
}

// The count of the object at image offset in an image laid out at image.
inline int CountAt(const unsigned char* image, u32 offset) {
    int count;
    std::memcpy(&count, image + offset + NOX::Object::kRecordSize - sizeof(int), sizeof count);
    return count;
}

// The counts the image file itself stores, by object offset.
inline std::map<u32, int> StoredCounts(const std::string& bin, const std::string& ptr) {
    std::map<u32, int> counts;
    const unsigned char* image = reinterpret_cast<const unsigned char*>(bin.data()) + NOX::kArchiveHeaderSize;
    for (const auto& object : ImageObjects(bin, ptr)) counts[object.first] = CountAt(image, object.first);
    return counts;
}

// Image offsets of the objects the first rootCount root slots point to.
inline std::set<u32> RootOffsets(const std::string& bin, unsigned int rootCount) {
    std::set<u32> roots;
    for (unsigned int i = 0; i < rootCount; ++i) {
        const size_t at = NOX::kArchiveHeaderSize + static_cast<size_t>(i) * NOX::kArchivePointerWord;
        if (at + NOX::kArchivePointerWord > bin.size()) break;
        u64 word;
        std::memcpy(&word, bin.data() + at, sizeof word);
        if (word) roots.insert(static_cast<u32>(word));
    }
    return roots;
}

// Objects lying inside another object's record (held in place).
inline std::set<u32> InPlaceOffsets(const std::map<u32, SImageObject>& objects) {
    std::set<u32> inPlace;
    u64 end = 0;
    for (const auto& object : objects) {
        if (object.first < end) inPlace.insert(object.first);
        if (object.first + static_cast<u64>(object.second.size) > end) end = object.first + static_cast<u64>(object.second.size);
    }
    return inPlace;
}

// After the release of the image loaded at image from bin and ptr, whose first
// rootCount roots were fetched: every engine object reached through pointers, roots
// included (the load memory gives back a root's own reference), went to 0 exactly once
// (its last release destroyed it; one more would have gone below), and every object
// held in place still holds the one reference that was never given back because its
// holder destroyed it directly.
inline ::testing::AssertionResult EveryObjectReleasedOnce(const std::string& bin, const std::string& ptr,
                                                          const unsigned char* image, unsigned int rootCount) {
    const std::map<u32, SImageObject> objects = ImageObjects(bin, ptr);
    if (objects.empty()) return ::testing::AssertionFailure() << "the image holds no engine object";
    (void)rootCount;  // a fetched root ends at 0 like the rest
    const std::set<u32> inPlace = InPlaceOffsets(objects);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool failed = false;
    for (const auto& object : objects) {
        const int expected = inPlace.count(object.first) ? 1 : 0;
        const int count = CountAt(image, object.first);
        if (count != expected) {
            if (!failed) result = ::testing::AssertionFailure();
            failed = true;
            char classId[16];
            std::snprintf(classId, sizeof classId, "0x%08X", object.second.classId);
            result << "object of class " << classId << " at " << object.first << " ends with " << count
                   << " references, not " << expected << "; ";
        }
    }
    return result;
}

}  // namespace TestSupport
