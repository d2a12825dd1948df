/*
 * Stores screen sizes and pool counts in the static fields of CQW_ZPlayerCfg and keeps no state of
 * its own, so a later write replaces an earlier one.
 */
#include "Main/App/QuibPlayerSettings.h"

#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

namespace QuibPlayerSettings {

namespace {
// The screen the menus are laid out for is 420 lines high where the picture has 388.
constexpr float kLogicalLines = 420.0f;
constexpr float kScreenLines = 388.0f;
}  // namespace

void SetScreenGeometry(float width, float height) {
    CQW_ZPlayerCfg::s_vScreenSize = NOX::GVector2(width, height);
    // Only the height is scaled: 640 by 388 gives 640 by 420. The fields below read this one back,
    // so it is set first.
    CQW_ZPlayerCfg::s_vLogicalSize = NOX::GVector2(width, height * kLogicalLines / kScreenLines);
    // Width and height must be non-zero, as both are divisors here and below.
    CQW_ZPlayerCfg::s_vInverseLogicalSize =
        NOX::GVector2(1.0f / CQW_ZPlayerCfg::s_vLogicalSize.x, 1.0f / CQW_ZPlayerCfg::s_vLogicalSize.y);
    // Comes to 1 across and 388/420, about 0.924, down for any screen size.
    CQW_ZPlayerCfg::s_vSizeRatio = NOX::GVector2(CQW_ZPlayerCfg::s_vScreenSize.x / CQW_ZPlayerCfg::s_vLogicalSize.x,
                                                 CQW_ZPlayerCfg::s_vScreenSize.y / CQW_ZPlayerCfg::s_vLogicalSize.y);
}

void SetFrontEndPools() {
    // Nothing is allocated here; the counts matter only to code that reads them afterwards.
    CQW_ZPlayerCfg::s_uiPlacedObj = 768;
    CQW_ZPlayerCfg::s_uiNavigationObj = 128;
    CQW_ZPlayerCfg::s_uiExtraPlacedObj = 512;
    CQW_ZPlayerCfg::s_uiExtraNavigationObj = 64;
    CQW_ZPlayerCfg::s_uiExtraSpriteBookmark = 192;
    CQW_ZPlayerCfg::s_uiSemistatic = 128;
    CQW_ZPlayerCfg::s_uiStatic = 384;
    CQW_ZPlayerCfg::s_uiDynamic = 64;
}

}  // namespace QuibPlayerSettings
