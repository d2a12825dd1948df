// The bytes of one tag body, written in the movie file's encodings (little-endian,
// byte-aligned; docs/formats/vxf.md).
#pragma once
#include <cstdint>
#include <string>

namespace Vxf {

class Body {
public:
    void U8(uint8_t v) { m_data.push_back(static_cast<char>(v)); }
    void U16(uint16_t v);
    void S16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void F32(float v);
    // A signed 16-bit count of the bytes that follow, the text and its closing zero
    // (counted). False, with nothing written, for a text too long for the count.
    bool String(const std::string& text);
    // Red, green, blue, alpha.
    void Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Red, green, blue and alpha multiply terms (256 is 1.0), then the four add terms.
    void CXForm(const int16_t terms[8]);
    // Scale x, scale y, skew 0, skew 1, translation x, translation y.
    void Matrix(const float values[6]);
    void Bytes(const std::string& bytes) { m_data += bytes; }

    const std::string& Data() const { return m_data; }

private:
    std::string m_data;
};

// A tag: code, the body's length (or the length given, which a test may make wrong) and
// the body.
void AppendTag(std::string* out, uint16_t code, const std::string& body);
void AppendTag(std::string* out, uint16_t code, const std::string& body, uint32_t declaredLength);

}  // namespace Vxf
