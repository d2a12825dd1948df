// A rendered text block: the drawable form of one string in the rectangle, font and
// colour of an edit-text character. The blocks come from the player's text pools; a
// placed object that shows a text holds one (static blocks belong to their edit text).
#pragma once

class CQW_ZEditText;

class CQW_ZGfxText {
public:
    CQW_ZGfxText() : m_poEditText(nullptr) {}
    // Uninitialises the block (the base part).
    virtual ~CQW_ZGfxText() { CQW_ZGfxText::Uninit(); }

    // Binds the block to its edit text.
    virtual void SetEditText(const CQW_ZEditText* editText) { m_poEditText = editText; }
    virtual void Init() {}
    virtual void Uninit() {}

    const CQW_ZEditText* GetEditText() const { return m_poEditText; }

    CQW_ZGfxText(const CQW_ZGfxText&) = delete;
    CQW_ZGfxText& operator=(const CQW_ZGfxText&) = delete;

protected:
    const CQW_ZEditText* m_poEditText;
};
