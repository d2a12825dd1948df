// A picture of an overlay movie the game may move or tint: a callback interface without
// frame or draw hooks that keeps a user matrix and a user colour transform for its
// object. Each is handed to the object only once its flag is set, so a picture the
// game never touches draws as the movie authored it.
#pragma once
#include "Core/GMatrix2D.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

class CQW_ZOGOImage : public CQW_ZCallbackInterface {
public:
    // No object, no name; identity matrix and colour transform, both flags clear.
    CQW_ZOGOImage();
    // Unhooks its object, and takes its user matrix and colour transform back.
    ~CQW_ZOGOImage();

    u32 GetFlags() const override { return 0; }
    // The base's Init, then the user matrix and colour transform as their flags ask.
    void Init() override;
    void Frame(float) override {}
    bool PreDraw(float) override { return false; }
    void PostDraw(float) override {}

    // The name the interface binds to (at most 23 characters kept).
    void SetName(const char* name);
    const CQW_ZCXForm& GetUserCXForm() const { return m_oCXForm; }
    const NOX::GMatrix2D& GetUserMatrix() const { return m_oMatrix; }
    bool HasUserMatrix() const { return m_bMatrix; }
    bool HasUserCXForm() const { return m_bCXForm; }
    // The user matrix or colour transform set, its flag raised, and handed to a bound
    // object at once.
    void SetUserMatrix(const NOX::GMatrix2D& matrix);
    void SetUserCXForm(const CQW_ZCXForm& cxform);

private:
    NOX::GMatrix2D m_oMatrix;
    bool m_bMatrix = false;
    CQW_ZCXForm m_oCXForm;
    bool m_bCXForm = false;
};
