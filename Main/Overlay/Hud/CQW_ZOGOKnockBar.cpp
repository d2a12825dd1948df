/*
 * Selects the knock-out mask for the inherited row to draw.
 */
#include "Main/Overlay/Hud/CQW_ZOGOKnockBar.h"

#include "GameLib/Race/CQW_PlayComponent.h"

uint8_t CQW_ZOGOKnockBar::Mask(const CQW_PlayComponent& human) const { return human.m_ucKnockedOut; }
