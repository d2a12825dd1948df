/*
 * Keeps a bool, an integer or a float in the same four bytes and converts it on reading. The
 * setters write bytes and type together, so the safe getters can switch on the type, while the raw
 * getters reinterpret the bytes as they stand.
 */
#include "CurveLib/CQW_CurveNodeData.h"

#include <cmath>
#include <cstring>

CQW_CurveNodeData::CQW_CurveNodeData() { SetFloat(0.0f); }

void CQW_CurveNodeData::SetBool(bool value) {
    // Clears the other three bytes too, so that GetInt32 on a bool cell sees nothing of an earlier
    // value.
    std::memset(m_acValue, 0, sizeof m_acValue);
    m_acValue[0] = value ? 1 : 0;
    m_iType = eBool;
}

void CQW_CurveNodeData::SetInt32(int32_t value) {
    std::memcpy(m_acValue, &value, sizeof m_acValue);
    m_iType = eInt;
}

void CQW_CurveNodeData::SetFloat(float value) {
    std::memcpy(m_acValue, &value, sizeof m_acValue);
    m_iType = eFloat;
}

void CQW_CurveNodeData::SetZero(int32_t type) {
    switch (type) {
    case eBool:
        SetBool(false);
        break;
    case eInt:
        SetInt32(0);
        break;
    case eFloat:
        SetFloat(0.0f);
        break;
    default:
        // The safe getters read such a cell as 0.
        std::memset(m_acValue, 0, sizeof m_acValue);
        m_iType = type;
        break;
    }
}

bool CQW_CurveNodeData::GetBool() const { return m_acValue[0] != 0; }

int32_t CQW_CurveNodeData::GetInt32() const {
    int32_t value;
    // Copying the bytes avoids the alignment and aliasing trouble of a pointer cast.
    std::memcpy(&value, m_acValue, sizeof value);
    return value;
}

float CQW_CurveNodeData::GetFloat() const {
    float value;
    std::memcpy(&value, m_acValue, sizeof value);
    return value;
}

int32_t CQW_CurveNodeData::TruncateToInt32(double value) {
    // NaN fails both range tests below, so it has to be caught before the cast.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t CQW_CurveNodeData::GetSafeInt32() const {
    switch (m_iType) {
    case eBool:
        return GetBool() ? 1 : 0;
    case eInt:
        return GetInt32();
    case eFloat:
        // The sum is taken in float, as the game rounds its cells.
        return TruncateToInt32(GetFloat() + 0.5f);
    default:
        return 0;
    }
}

float CQW_CurveNodeData::GetSafeFloat() const {
    switch (m_iType) {
    case eBool:
        return GetBool() ? 1.0f : 0.0f;
    case eInt:
        return static_cast<float>(GetInt32());
    case eFloat:
        return GetFloat();
    default:
        return 0.0f;
    }
}
