// The engine's type-tagged value: render-device attributes and particle tuning
// parameters travel in it. Booleans, integers, reals and colours are held in place; strings,
// vectors and matrices are heap copies the variant owns and frees when its value is
// cleared or replaced.
//
// The payload is pointer-sized so that it can hold those owned pointers. A copy of a
// variant is deep: it gets its own heap copy, so both can be destroyed.
#pragma once
#include <cstdint>

#include "Core/GColor.h"
#include "Core/GMatrix.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"
#include "Core/GVector4.h"

namespace NOX {

class GString;

class GVariant {
public:
    // Type codes (3, 4, 5 and 7 have no use).
    enum eType {
        TYPE_EMPTY = 0,
        TYPE_BOOL = 1,
        TYPE_INT = 2,
        TYPE_REAL = 6,
        TYPE_STRING = 8,
        TYPE_COLOR = 9,
        TYPE_VECTOR2 = 10,
        TYPE_VECTOR3 = 11,
        TYPE_VECTOR4 = 12,
        TYPE_MATRIX = 13,
    };

    GVariant() : m_Payload(), m_uType(TYPE_EMPTY) {}
    // A real built in place.
    explicit GVariant(float value) : m_Payload(), m_uType(TYPE_EMPTY) { SetReal(value); }
    GVariant(const GVariant& other);
    GVariant(GVariant&& other) noexcept;
    GVariant& operator=(const GVariant& other);
    GVariant& operator=(GVariant&& other) noexcept;
    ~GVariant() { ClearValue(); }

    // Frees an owned value (unless it lies in a locked archive image) and leaves the
    // variant empty.
    void ClearValue();

    // Each setter clears first, so a variant never holds two payloads at once. When the
    // heap copy of a by-reference value cannot be made, the type is still set and the
    // value reads as zero (or empty).
    void SetBool(bool value);
    void SetInt(int value);
    void SetReal(float value);
    void SetColor(const GColor& value);
    void SetString(const GString& value);
    void SetVector2(const GVector2& value);
    void SetVector3(const GVector3& value);
    void SetVector4(const GVector4& value);
    void SetMatrix(const GMatrix& value);

    unsigned int GetType() const { return m_uType; }
    bool IsEmpty() const { return m_uType == TYPE_EMPTY; }

    // Readers answer the value when the variant holds that type, else zero (an empty
    // string, the zero vector or matrix). A by-reference value that could not be
    // allocated also reads as zero.
    bool GetBool() const;
    int GetInt() const;
    float GetReal() const;
    GColor GetColor() const;
    const char* GetString() const;
    GVector2 GetVector2() const;
    GVector3 GetVector3() const;
    GVector4 GetVector4() const;
    GMatrix GetMatrix() const;

private:
    union Payload {
        int32_t i;
        float f;
        uint32_t color;
        void* p;
        uintptr_t bits;  // makes the union pointer-sized and zeroes all of it
        Payload() : bits(0) {}
    };

    bool HoldsReference() const;
    void CopyFrom(const GVariant& other);

    Payload m_Payload;
    unsigned int m_uType;
};

}  // namespace NOX
