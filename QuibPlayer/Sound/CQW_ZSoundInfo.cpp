/*
 * Frees the envelope array together with the information that owns it.
 */
#include "QuibPlayer/Sound/CQW_ZSoundInfo.h"

#include "Core/NoxNew.h"

CQW_ZSoundInfo::~CQW_ZSoundInfo() { NOX::NoxDeleteA(pEnvelope, NOX::gmem, __FILE__, __LINE__, __func__); }
