// The decoding step shared by the two LZW unpackers of packed archive entries.
//
// Packed stream: codes of 9 to 12 bits, least significant bit first. 0-255 are single
// characters, 256 clears the dictionary, 257 ends the data, 258-4095 name dictionary
// strings in the order they were added. After an entry is added the width grows by one
// bit when the next free code reaches 512, 1024 and 2048.
//
// The two unpackers differ only in where their packed bytes come from; each supplies
// `int read_code()` (the next code at the current width, or -1 when the packed bytes
// are used up) and the step below is shared through the derived class.
//
// A damaged stream never makes the decoder write outside its dictionary, stack or the
// caller's buffer: a code beyond the next free one, a non-character after a clear, or a
// stream that would add a dictionary entry past 4095 without a clear stops decoding
// for good (IsDamaged()).
#pragma once
#include <cstdint>

template <class Derived>
class TLzwDecoder {
public:
    enum EState {
        kNotStarted = 0,
        kRunning = 1,
        kPartOut = 2,  // a string is part-way out; the rest waits on the stack
        kEnded = 3,    // the end code was read, or the packed bytes ran out
        kDamaged = 4,  // the stream broke a rule of the format; nothing more is decoded
    };

    static constexpr uint32_t kClearCode = 256;
    static constexpr uint32_t kEndCode = 257;
    static constexpr uint32_t kFirstFree = 258;
    static constexpr uint32_t kDictionarySize = 4096;
    static constexpr uint32_t kMinWidth = 9;
    static constexpr uint32_t kMaxWidth = 12;

    // One step: 1 to go on, 0 when the data ended, the output is full or the stream is
    // damaged.
    int decoder();

    int GetOutputCount() const { return m_iOutCount; }
    int GetState() const { return m_iState; }
    bool IsDamaged() const { return m_iState == kDamaged; }
    bool IsEnded() const { return m_iState == kEnded || m_iState == kDamaged; }
    uint32_t GetCodeWidth() const { return m_uiCodeWidth; }
    uint32_t GetNextFree() const { return m_uiNextFree; }

protected:
    TLzwDecoder() { ResetDecoder(); }

    // Back to the state of a new decoder (the dictionary's contents are not needed:
    // only entries added since the last clear are ever read).
    void ResetDecoder() {
        m_iBytesRead = 0;
        m_iPackedSize = 0;
        m_iWanted = 0;
        m_iState = kNotStarted;
        m_uiCurCode = m_uiPrevCode = m_uiInCode = 0;
        ResetDictionary();
        m_uiStackCount = 0;
        m_uiBitPos = 0;
        m_iOutCount = 0;
        m_ucFirstChar = 0;
        m_pOutput = nullptr;
    }

    void ResetDictionary() {
        m_uiCodeWidth = kMinWidth;
        m_uiCodeLimit = 1u << kMinWidth;
        m_uiNextFree = kFirstFree;
    }

    uint32_t Mask() const { return s_auiMasks[m_uiCodeWidth - kMinWidth]; }

    struct SDictEntry {
        uint16_t prefix;
        uint8_t suffix;
    };

    SDictEntry m_aDictionary[kDictionarySize];
    int m_iBytesRead;
    int m_iPackedSize;
    int m_iWanted;
    int m_iState;
    uint32_t m_uiCurCode;
    uint32_t m_uiPrevCode;
    uint32_t m_uiInCode;
    uint32_t m_uiNextFree;
    uint32_t m_uiCodeLimit;
    uint32_t m_uiStackCount;
    uint32_t m_uiCodeWidth;
    uint32_t m_uiBitPos;
    int m_iOutCount;
    uint8_t m_aucStack[kDictionarySize];
    static constexpr uint32_t s_auiMasks[4] = {511, 1023, 2047, 4095};
    uint8_t m_ucFirstChar;
    uint8_t* m_pOutput;

private:
    int Stop(int state) {
        m_iState = state;
        m_uiStackCount = 0;
        return 0;
    }
    int ReadCode() { return static_cast<Derived*>(this)->read_code(); }
};

template <class Derived>
int TLzwDecoder<Derived>::decoder() {
    if (m_iState == kEnded || m_iState == kDamaged) return 0;
    if (m_iOutCount >= m_iWanted) return 0;

    if (m_iState != kPartOut) {
        int code = ReadCode();
        if (code < 0 || uint32_t(code) == kEndCode) return Stop(kEnded);

        // A clear, or the very first code of a stream that starts without one: the
        // dictionary is empty and the code is a literal character.
        if (uint32_t(code) == kClearCode || m_iState == kNotStarted) {
            if (uint32_t(code) == kClearCode) {
                ResetDictionary();
                code = ReadCode();
                if (code < 0 || uint32_t(code) == kEndCode) return Stop(kEnded);
            }
            if (code > 255) return Stop(kDamaged);
            m_uiCurCode = m_uiPrevCode = uint32_t(code);
            m_ucFirstChar = uint8_t(code);
            m_pOutput[m_iOutCount++] = uint8_t(code);
            m_iState = kRunning;
            return m_iOutCount < m_iWanted ? 1 : 0;
        }

        // Every other code adds an entry once its string is out: past 4095 there is no
        // room, and a code beyond the one being defined names nothing.
        if (m_uiNextFree >= kDictionarySize || uint32_t(code) > m_uiNextFree) return Stop(kDamaged);

        m_uiInCode = m_uiCurCode = uint32_t(code);
        if (m_uiCurCode == m_uiNextFree) {
            m_aucStack[m_uiStackCount++] = m_ucFirstChar;
            m_uiCurCode = m_uiPrevCode;
        }
        // Each entry's prefix is an older code, so this walk ends within the stack.
        while (m_uiCurCode > 255) {
            m_aucStack[m_uiStackCount++] = m_aDictionary[m_uiCurCode].suffix;
            m_uiCurCode = m_aDictionary[m_uiCurCode].prefix;
        }
        m_ucFirstChar = uint8_t(m_uiCurCode);
        m_aucStack[m_uiStackCount++] = m_ucFirstChar;
    }

    while (m_uiStackCount > 0) {
        m_pOutput[m_iOutCount++] = m_aucStack[--m_uiStackCount];
        if (m_iOutCount >= m_iWanted) {
            m_iState = kPartOut;
            return 0;
        }
    }

    m_aDictionary[m_uiNextFree].prefix = uint16_t(m_uiPrevCode);
    m_aDictionary[m_uiNextFree].suffix = m_ucFirstChar;
    ++m_uiNextFree;
    m_uiPrevCode = m_uiInCode;
    if (m_uiNextFree >= m_uiCodeLimit && m_uiCodeWidth < kMaxWidth) {
        ++m_uiCodeWidth;
        m_uiCodeLimit *= 2;
    }
    m_iState = kRunning;
    return 1;
}
