#include "GameLib/Sound/CQW_NitroSound.h"

CQW_NitroSound::CQW_NitroSound() : m_poMain(nullptr), m_fRequestedAmount(0.0f), m_fCurrentAmount(0.0f) {}
