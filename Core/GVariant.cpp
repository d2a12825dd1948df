/*
 * Keeps one value of a changeable type in a tagged union, either directly in the payload or as a
 * heap copy the payload points to. Setters run ClearValue, then store payload and type; readers
 * check the type before they use the payload. Copying goes through CopyFrom, which duplicates heap
 * values, while moving hands the pointer over and empties the source. Type and payload must change
 * together, because HoldsReference decides from the type alone whether the pointer is owned.
 */
#include "Core/GVariant.h"

#include <cstring>
#include <utility>

#include "Core/GMem.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"

namespace NOX {

namespace {

// A heap copy of a by-reference value, with the tagged new (kind 1, empty tag).
// Null when the heap has no room.
template <class T>
T* NewCopy(const T& value) {
    return new (gmem, "", 0, "") T(value);
}

// Returns by value, so zero may be a temporary made in the call, as GetVector4 and GetMatrix pass
// it.
template <class T>
T ReadOr(const void* p, const T& zero) {
    return p ? *static_cast<const T*>(p) : zero;
}

GMatrix ZeroMatrix() {
    GMatrix m;
    for (float& v : m.m) v = 0.0f;
    return m;
}

}  // namespace

GVariant::GVariant(const GVariant& other) : m_Payload(), m_uType(TYPE_EMPTY) { CopyFrom(other); }

GVariant::GVariant(GVariant&& other) noexcept : m_Payload(other.m_Payload), m_uType(other.m_uType) {
    // Without this the source's destructor would free the heap copy that this variant now owns.
    other.m_Payload.bits = 0;
    other.m_uType = TYPE_EMPTY;
}

GVariant& GVariant::operator=(const GVariant& other) {
    // Self-assignment must stop here, since ClearValue would free the value before CopyFrom reads
    // it.
    if (this != &other) {
        ClearValue();
        CopyFrom(other);
    }
    return *this;
}

GVariant& GVariant::operator=(GVariant&& other) noexcept {
    if (this != &other) {
        ClearValue();
        m_Payload = other.m_Payload;
        m_uType = other.m_uType;
        other.m_Payload.bits = 0;
        other.m_uType = TYPE_EMPTY;
    }
    return *this;
}

// True for the types whose payload is an owned pointer. A new heap type needs a case here, in
// CopyFrom and in ClearValue; if it were missing here, copies would share one pointer and nobody
// would free it.
bool GVariant::HoldsReference() const {
    switch (m_uType) {
    case TYPE_STRING:
    case TYPE_VECTOR2:
    case TYPE_VECTOR3:
    case TYPE_VECTOR4:
    case TYPE_MATRIX:
        return true;
    default:
        return false;
    }
}

void GVariant::CopyFrom(const GVariant& other) {
    // Called on an empty variant.
    m_uType = other.m_uType;
    if (!other.HoldsReference()) {
        m_Payload = other.m_Payload;
        return;
    }
    const void* src = other.m_Payload.p;
    if (!src) return;  // nothing stored: the copy holds nothing either
    switch (m_uType) {
    case TYPE_STRING: m_Payload.p = NewCopy(*static_cast<const GString*>(src)); break;
    case TYPE_VECTOR2: m_Payload.p = NewCopy(*static_cast<const GVector2*>(src)); break;
    case TYPE_VECTOR3: m_Payload.p = NewCopy(*static_cast<const GVector3*>(src)); break;
    case TYPE_VECTOR4: m_Payload.p = NewCopy(*static_cast<const GVector4*>(src)); break;
    case TYPE_MATRIX: m_Payload.p = NewCopy(*static_cast<const GMatrix*>(src)); break;
    default: break;
    }
}

void GVariant::ClearValue() {
    if (m_Payload.p && HoldsReference()) {
        // The payload is a void pointer, so each case restores the real type to get the matching
        // destructor.
        switch (m_uType) {
        case TYPE_STRING: NoxDelete(static_cast<GString*>(m_Payload.p), gmem, "", 0, ""); break;
        case TYPE_VECTOR2: NoxDelete(static_cast<GVector2*>(m_Payload.p), gmem, "", 0, ""); break;
        case TYPE_VECTOR3: NoxDelete(static_cast<GVector3*>(m_Payload.p), gmem, "", 0, ""); break;
        case TYPE_VECTOR4: NoxDelete(static_cast<GVector4*>(m_Payload.p), gmem, "", 0, ""); break;
        case TYPE_MATRIX: NoxDelete(static_cast<GMatrix*>(m_Payload.p), gmem, "", 0, ""); break;
        default: break;
        }
    }
    // Zeroing the full width makes a second clear harmless and leaves no old pointer bytes beside
    // a narrower value stored next.
    m_Payload.bits = 0;
    m_uType = TYPE_EMPTY;
}

void GVariant::SetBool(bool value) {
    ClearValue();
    m_Payload.i = value ? 1 : 0;
    m_uType = TYPE_BOOL;
}

void GVariant::SetInt(int value) {
    ClearValue();
    m_Payload.i = value;
    m_uType = TYPE_INT;
}

void GVariant::SetReal(float value) {
    ClearValue();
    m_Payload.f = value;
    m_uType = TYPE_REAL;
}

void GVariant::SetColor(const GColor& value) {
    ClearValue();
    m_Payload.color = value.AsWord();
    m_uType = TYPE_COLOR;
}

void GVariant::SetString(const GString& value) {
    ClearValue();
    m_Payload.p = NewCopy(value);
    m_uType = TYPE_STRING;
}

void GVariant::SetVector2(const GVector2& value) {
    ClearValue();
    m_Payload.p = NewCopy(value);
    m_uType = TYPE_VECTOR2;
}

void GVariant::SetVector3(const GVector3& value) {
    ClearValue();
    m_Payload.p = NewCopy(value);
    m_uType = TYPE_VECTOR3;
}

void GVariant::SetVector4(const GVector4& value) {
    ClearValue();
    m_Payload.p = NewCopy(value);
    m_uType = TYPE_VECTOR4;
}

void GVariant::SetMatrix(const GMatrix& value) {
    ClearValue();
    m_Payload.p = NewCopy(value);
    m_uType = TYPE_MATRIX;
}

bool GVariant::GetBool() const { return m_uType == TYPE_BOOL && m_Payload.i != 0; }

// Types are not converted: a variant holding the real 2.5 reads as 0 here, not 2.
int GVariant::GetInt() const { return m_uType == TYPE_INT ? m_Payload.i : 0; }

float GVariant::GetReal() const { return m_uType == TYPE_REAL ? m_Payload.f : 0.0f; }

GColor GVariant::GetColor() const {
    return m_uType == TYPE_COLOR ? GColor::FromWord(m_Payload.color) : GColor(0, 0, 0, 0);
}

// The pointer leads into the variant's own string, so it must not be used after the value is
// cleared or replaced.
const char* GVariant::GetString() const {
    if (m_uType != TYPE_STRING || !m_Payload.p) return "";
    return static_cast<const GString*>(m_Payload.p)->c_str();
}

GVector2 GVariant::GetVector2() const {
    // The type test comes first because another type's payload, such as an integer, would
    // otherwise be followed as an address.
    return ReadOr(m_uType == TYPE_VECTOR2 ? m_Payload.p : nullptr, GVector2::V2_ZERO);
}

GVector3 GVariant::GetVector3() const {
    return ReadOr(m_uType == TYPE_VECTOR3 ? m_Payload.p : nullptr, GVector3::ZERO);
}

GVector4 GVariant::GetVector4() const {
    return ReadOr(m_uType == TYPE_VECTOR4 ? m_Payload.p : nullptr, GVector4(0, 0, 0, 0));
}

GMatrix GVariant::GetMatrix() const { return ReadOr(m_uType == TYPE_MATRIX ? m_Payload.p : nullptr, ZeroMatrix()); }

}  // namespace NOX
