// One typed data cell of a curve-graph node: four value bytes (a bool in the first byte,
// a signed 32-bit integer or a 32-bit float) and the type that says which.
#pragma once
#include <cstdint>

class CQW_CurveNodeData {
public:
    enum EType {
        eBool = 0,
        eInt = 1,
        eFloat = 2,
    };

    // A fresh cell holds the float 0.0.
    CQW_CurveNodeData();

    void SetBool(bool value);
    void SetInt32(int32_t value);
    void SetFloat(float value);
    // Type `type` with the value 0 of that type (false, 0 or 0.0); another type code is
    // kept as it is, with four zero bytes.
    void SetZero(int32_t type);

    int32_t GetType() const { return m_iType; }
    // The raw value read as the given kind, whatever the type says.
    bool GetBool() const;
    int32_t GetInt32() const;
    float GetFloat() const;

    // The value as an integer: a bool gives 0 or 1, an int itself, a float the value plus
    // 0.5 cut toward zero (2.5 gives 3, -2.5 gives -2), any other type 0. A float beyond
    // the integer range gives the nearest end of it, a NaN 0.
    int32_t GetSafeInt32() const;
    // The value as a float: a bool 0 or 1, an int converted, a float itself, any other
    // type 0.
    float GetSafeFloat() const;

    // What an integer cell takes from a float (cut toward zero), kept inside the integer
    // range: a cast alone is undefined beyond it.
    static int32_t TruncateToInt32(double value);

private:
    unsigned char m_acValue[4];
    int32_t m_iType;
};
