// What the world builder's tests need to write glTF scenes of their own: the buffer's
// base64 text for data URIs, and a buffer built accessor by accessor.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace WorldBuildTest {

inline std::string Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// Float accessors (one buffer view each) in one buffer; Json() gives the "buffers",
// "bufferViews" and "accessors" members.
class GltfBuffer {
public:
    // components: 2, 3 or 4 (VEC2, VEC3, VEC4); three-component accessors get their bounds,
    // which glTF asks of positions. Returns the accessor's index.
    int Floats(const std::vector<float>& values, int components) {
        const size_t offset = m_Bytes.size();
        m_Bytes.resize(offset + values.size() * 4);
        if (!values.empty()) std::memcpy(&m_Bytes[offset], values.data(), values.size() * 4);
        const size_t count = values.size() / static_cast<size_t>(components);
        if (!m_Views.empty()) m_Views += ",";
        m_Views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(values.size() * 4) + "}";
        std::string accessor = "{\"bufferView\":" + std::to_string(m_Count) + ",\"componentType\":5126,\"count\":" +
                               std::to_string(count) + ",\"type\":\"VEC" + std::to_string(components) + "\"";
        if (components == 3 && count > 0) {
            std::string lo, hi;
            for (size_t c = 0; c < 3; ++c) {
                float mn = values[c], mx = values[c];
                for (size_t v = 0; v < count; ++v) mn = std::min(mn, values[v * 3 + c]), mx = std::max(mx, values[v * 3 + c]);
                lo += (c ? "," : "") + std::to_string(mn);
                hi += (c ? "," : "") + std::to_string(mx);
            }
            accessor += ",\"min\":[" + lo + "],\"max\":[" + hi + "]";
        }
        if (!m_Accessors.empty()) m_Accessors += ",";
        m_Accessors += accessor + "}";
        return m_Count++;
    }

    std::string Json() const {
        return "\"buffers\":[{\"byteLength\":" + std::to_string(m_Bytes.size()) + ",\"uri\":\"data:application/octet-stream;base64," +
               Base64(m_Bytes) + "\"}],\"bufferViews\":[" + m_Views + "],\"accessors\":[" + m_Accessors + "]";
    }

private:
    std::string m_Bytes, m_Views, m_Accessors;
    int m_Count = 0;
};

}  // namespace WorldBuildTest
