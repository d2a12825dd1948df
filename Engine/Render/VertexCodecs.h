// The vertex element codecs: conversions between an element as a vertex stores it and
// the 32-bit integers or floats the engine reads and writes. One get and one set codec
// per stored component type, value type and component count, chosen once per element
// when a vertex buffer is locked (the declaration-type table, Engine/Render/VertexDeclaration.h),
// so that an access never switches on the component type.
//
// Component k of an element lies k component widths after its address, in the host's
// byte order (the order the graphics stand-in reads vertex arrays in). A codec touches
// exactly its N components (a colour codec one stored word and four floats).
//
// Float values are scaled by a power of two: signed and unsigned bytes by 128, signed
// shorts by 32768, unsigned shorts by 65536. Setting a float beyond what the element can
// hold stores the nearest end of its range (the stored value saturates: 1.0 into a
// signed byte stores 127, not 0); a NaN stores 0. Integer values keep only their low
// bits, unclamped (300 into an unsigned byte stores 44).
#pragma once
#include <cstring>
#include <type_traits>

#include "Platform/Types.h"

namespace NOX {

// The uniform forms the declaration-type table holds: (element, values).
typedef void (*VertexGetFunc)(const void* element, void* values);
typedef void (*VertexSetFunc)(void* element, const void* values);

namespace vertex_codec {

template <class Stored>
struct FloatScale;
template <>
struct FloatScale<signed char> {
    static constexpr float kScale = 128.0f;
    static constexpr float kLow = -128.0f, kHigh = 127.0f;
};
template <>
struct FloatScale<unsigned char> {
    // 1/128, not 1/256: the unsigned byte covers 0 up to (not including) 2.
    static constexpr float kScale = 128.0f;
    static constexpr float kLow = 0.0f, kHigh = 255.0f;
};
template <>
struct FloatScale<short> {
    static constexpr float kScale = 32768.0f;
    static constexpr float kLow = -32768.0f, kHigh = 32767.0f;
};
template <>
struct FloatScale<unsigned short> {
    static constexpr float kScale = 65536.0f;
    static constexpr float kLow = 0.0f, kHigh = 65535.0f;
};

// p truncated toward zero and held inside [low, high]; NaN gives 0.
inline s32 SaturateTruncate(float p, float low, float high) {
    if (p != p) return 0;
    if (p <= low) return static_cast<s32>(low);
    if (p >= high) return static_cast<s32>(high);
    return static_cast<s32>(p);
}

template <class Stored>
inline Stored Load(const void* element, unsigned int k) {
    Stored v;
    std::memcpy(&v, static_cast<const unsigned char*>(element) + k * sizeof(Stored), sizeof(Stored));
    return v;
}

template <class Stored>
inline void Store(void* element, unsigned int k, Stored v) {
    std::memcpy(static_cast<unsigned char*>(element) + k * sizeof(Stored), &v, sizeof(Stored));
}

template <class Stored, class Value>
inline Value GetOne(Stored s) {
    if constexpr (std::is_same<Value, float>::value) {
        if constexpr (std::is_same<Stored, float>::value) {
            return s;
        } else if constexpr (std::is_same<Stored, unsigned short>::value) {
            return static_cast<float>(s) / 65536.0f;
        } else {
            return static_cast<float>(s) * (1.0f / FloatScale<Stored>::kScale);
        }
    } else {
        return static_cast<Value>(s);  // sign- or zero-extended as the stored type is
    }
}

template <class Stored, class Value>
inline Stored SetOne(Value v) {
    if constexpr (std::is_same<Value, float>::value) {
        if constexpr (std::is_same<Stored, float>::value) {
            return v;
        } else {
            typedef FloatScale<Stored> S;
            return static_cast<Stored>(SaturateTruncate(v * S::kScale, S::kLow, S::kHigh));
        }
    } else {
        // The low bits of the integer.
        typedef typename std::make_unsigned<Stored>::type Bits;
        return static_cast<Stored>(static_cast<Bits>(v));
    }
}

}  // namespace vertex_codec

// Stored component type, value type (int, unsigned int or float), component count 1-8.
template <class Stored, class Value, unsigned int N>
void VertexGet(const void* element, void* values) {
    static_assert(N >= 1 && N <= 8, "one to eight components");
    Value* out = static_cast<Value*>(values);
    for (unsigned int k = 0; k < N; ++k) {
        out[k] = vertex_codec::GetOne<Stored, Value>(vertex_codec::Load<Stored>(element, k));
    }
}

template <class Stored, class Value, unsigned int N>
void VertexSet(void* element, const void* values) {
    static_assert(N >= 1 && N <= 8, "one to eight components");
    const Value* in = static_cast<const Value*>(values);
    for (unsigned int k = 0; k < N; ++k) {
        vertex_codec::Store<Stored>(element, k, vertex_codec::SetOne<Stored, Value>(in[k]));
    }
}

// Packed colours: 5650, 5551 and 4444 in an unsigned short, 8888 in an unsigned int.
// Only 8888 converts: byte k (in memory order: red, green, blue, alpha as the graphics
// processor reads it) is value k x 255, truncated and saturated. The 16-bit packings
// leave both the element and the values untouched.
template <class Word, unsigned int Packing>
void VertexGetColor(const void* element, void* values) {
    if constexpr (Packing == 8888) {
        static_assert(sizeof(Word) == 4, "8888 is one 32-bit word");
        const unsigned char* bytes = static_cast<const unsigned char*>(element);
        float* out = static_cast<float*>(values);
        for (unsigned int k = 0; k < 4; ++k) out[k] = static_cast<float>(bytes[k]) / 255.0f;
    } else {
        static_assert(sizeof(Word) == 2, "the 16-bit packings are one 16-bit word");
        (void)element;
        (void)values;
    }
}

template <class Word, unsigned int Packing>
void VertexSetColor(void* element, const void* values) {
    if constexpr (Packing == 8888) {
        unsigned char* bytes = static_cast<unsigned char*>(element);
        const float* in = static_cast<const float*>(values);
        for (unsigned int k = 0; k < 4; ++k) {
            bytes[k] = static_cast<unsigned char>(vertex_codec::SaturateTruncate(in[k] * 255.0f, 0.0f, 255.0f));
        }
    } else {
        (void)element;
        (void)values;
    }
}

}  // namespace NOX
