/*
 * Offers a texture's LOD bias as an adjustable real parameter. Each action passes through Apply,
 * and the base class moves the held value only if the texture took it.
 */
#include "Engine/Render/CTextureLODBiasParamHandler.h"

#include "Engine/Render/ITexture.h"

namespace NOX {

CTextureLODBiasParamHandler::CTextureLODBiasParamHandler(ITexture* texture, float minimum, float maximum, float step)
    : GParamHandlerGReal(minimum, maximum, step, nullptr, HANDLE_TEXTURE_LOD_BIAS), m_pTexture(texture), m_fBias(0.0f) {
    // Set here because m_fBias does not exist yet when the base constructor runs.
    m_pValue = &m_fBias;
}

// The first action sends 0.0 whatever its direction; the value it moves to reaches the texture
// with the next action.
bool CTextureLODBiasParamHandler::Apply() {
    if (!m_pTexture || m_pTexture->GetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS).GetType() != GVariant::TYPE_REAL) {
        return false;
    }
    m_pTexture->SetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS, GVariant(m_fBias));
    return true;
}

void CTextureLODBiasParamHandler::incAction(unsigned int index) {
    if (Apply()) GParamHandlerGReal::incAction(index);
}

void CTextureLODBiasParamHandler::decAction(unsigned int index) {
    if (Apply()) GParamHandlerGReal::decAction(index);
}

void CTextureLODBiasParamHandler::analogAction(float a, float b, float c, float d, unsigned int index) {
    if (Apply()) GParamHandlerGReal::analogAction(a, b, c, d, index);
}

}  // namespace NOX
