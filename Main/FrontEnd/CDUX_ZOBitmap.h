// A picture widget: swaps the texture of the movie shape it is bound to for one of its
// pictures, found by name in the movie's graphics libraries. A picture stays loaded
// (referenced) until its record is destroyed or given another name.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

class CQW_ZTexture;
class CQW_ZTextureMng;

class CQW_ZOBitmapInfo {
public:
    CQW_ZOBitmapInfo() = default;
    ~CQW_ZOBitmapInfo() { Unload(); }

    // The texture of that name (hashed like every text key); another name gives the
    // loaded texture back.
    void SetBitmap(const char* textureName, unsigned short number);
    // Loads the texture from the movie's manager when it has none yet.
    void Load(CQW_ZTextureMng* manager);
    void Unload();

    unsigned short GetNumber() const { return m_usNumber; }
    u32 GetKey() const { return m_uiKey; }
    CQW_ZTexture* GetTexture() const { return m_poTexture; }

    CQW_ZOBitmapInfo(const CQW_ZOBitmapInfo&) = delete;
    CQW_ZOBitmapInfo& operator=(const CQW_ZOBitmapInfo&) = delete;

private:
    unsigned short m_usNumber = 0;
    u32 m_uiKey = 0;
    CQW_ZTexture* m_poTexture = nullptr;
    CQW_ZTextureMng* m_poManager = nullptr;
};

class CDUX_ZOBitmap : public CQW_ZCallbackInterface {
public:
    CDUX_ZOBitmap() = default;
    explicit CDUX_ZOBitmap(const char* name) : CQW_ZCallbackInterface(name) {}
    ~CDUX_ZOBitmap();

    // The items belong to the owner and must outlive the widget.
    void SetItems(CQW_ZOBitmapInfo* items, unsigned int count) {
        m_poItems = items;
        m_uiItemCount = items ? count : 0;
    }
    // An index past the items leaves the shown texture as it is.
    void SetItemNr(unsigned int index) { m_uiCurrent = index; }
    unsigned int GetItemNr() const { return m_uiCurrent; }

    u32 GetFlags() const override { return kDrawHook; }
    void Init() override;
    void Frame(float) override {}
    // Gives the bound shape the current item's texture, every frame.
    bool PreDraw(float dt) override;
    void PostDraw(float) override {}

    CDUX_ZOBitmap(const CDUX_ZOBitmap&) = delete;
    CDUX_ZOBitmap& operator=(const CDUX_ZOBitmap&) = delete;

private:
    unsigned int m_uiCurrent = 0;
    unsigned int m_uiItemCount = 0;
    CQW_ZOBitmapInfo* m_poItems = nullptr;
};
