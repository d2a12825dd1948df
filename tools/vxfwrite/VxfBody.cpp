/*
 * Appends values to a tag's body in little-endian order, and puts finished bodies behind their tag
 * headers.
 */
#include "tools/vxfwrite/VxfBody.h"

#include "Platform/Host/ByteOrder.h"

namespace Vxf {

void Body::U16(uint16_t v) {
    char b[2];
    Host::StoreLE16(b, v);
    m_data.append(b, 2);
}

void Body::U32(uint32_t v) {
    char b[4];
    Host::StoreLE32(b, v);
    m_data.append(b, 4);
}

void Body::F32(float v) {
    char b[4];
    Host::StoreLEFloat(b, v);
    m_data.append(b, 4);
}

bool Body::String(const std::string& text) {
    // The stored length counts the closing zero and must fit a signed 16-bit field, so 32766 bytes
    // is the longest text. A longer one is refused before anything is appended.
    if (text.size() + 1 > 0x7FFF) return false;
    S16(static_cast<int16_t>(text.size() + 1));
    m_data += text;
    m_data.push_back('\0');
    return true;
}

void Body::Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    U8(r);
    U8(g);
    U8(b);
    U8(a);
}

void Body::CXForm(const int16_t terms[8]) {
    for (int i = 0; i < 8; ++i) S16(terms[i]);
}

void Body::Matrix(const float values[6]) {
    for (int i = 0; i < 6; ++i) F32(values[i]);
}

void AppendTag(std::string* out, uint16_t code, const std::string& body) {
    AppendTag(out, code, body, static_cast<uint32_t>(body.size()));
}

// The declared length is written as given, even if it differs from the body's size.
void AppendTag(std::string* out, uint16_t code, const std::string& body, uint32_t declaredLength) {
    char header[6];
    Host::StoreLE16(header, code);
    Host::StoreLE32(header + 2, declaredLength);
    out->append(header, 6);
    *out += body;
}

}  // namespace Vxf
