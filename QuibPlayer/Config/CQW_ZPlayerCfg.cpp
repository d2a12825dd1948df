/*
 * Sets the starting values of the player's settings, which hold until the application or the
 * options file changes them.
 */
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

// The directories carry their closing backslash and the extensions their dot; a replacement should
// keep that form and fit the buffer with its terminator.
char CQW_ZPlayerCfg::s_szSoundPath[kPathSize] = "Sfx\\";
char CQW_ZPlayerCfg::s_szTextPath[kPathSize] = "Text\\";
char CQW_ZPlayerCfg::s_szGraphicsPath[kPathSize] = "GfxPak\\";
char CQW_ZPlayerCfg::s_szGraphicsLibExtension[kExtensionSize] = ".lib";
char CQW_ZPlayerCfg::s_szSoundLibExtension[kExtensionSize] = ".rws";
s32 CQW_ZPlayerCfg::s_iGarbageFrame = 600;
// A single bit, bit 7, since it is tested against masks.
u32 CQW_ZPlayerCfg::s_ePlatform = 0x80;
u32 CQW_ZPlayerCfg::s_uiMaxSoundLibraryLoaded = 10;
u32 CQW_ZPlayerCfg::s_uiMaxStdSoundLibraryLoaded = 10;
u32 CQW_ZPlayerCfg::s_uiMaxSoundLibraryPerFile = 5;
u8 CQW_ZPlayerCfg::s_uiMaxSoundInstance = 5;
// Only pad 0 is a default pad at the start.
u8 CQW_ZPlayerCfg::s_asDefZPad[4] = {1, 0, 0, 0};
u8 CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
float CQW_ZPlayerCfg::s_fMouseFadeInTime = 0.1f;
float CQW_ZPlayerCfg::s_fMouseFadeOutTime = 0.3f;
float CQW_ZPlayerCfg::s_fMouseStandbyTime = 15.0f;
u16 CQW_ZPlayerCfg::s_uiNUserDefinedCharacters = 100;
// Pool sizes are read when the player is built; a later change does not resize a pool.
u16 CQW_ZPlayerCfg::s_uiPlacedObj = 160;
u16 CQW_ZPlayerCfg::s_uiNavigationObj = 32;
u16 CQW_ZPlayerCfg::s_uiSpriteBookmark = 64;
u16 CQW_ZPlayerCfg::s_uiActions = 32;
u16 CQW_ZPlayerCfg::s_uiStatic = 192;
u16 CQW_ZPlayerCfg::s_uiSemistatic = 64;
u16 CQW_ZPlayerCfg::s_uiDynamic = 32;
u16 CQW_ZPlayerCfg::s_uiExtraPlacedObj = 320;
u16 CQW_ZPlayerCfg::s_uiExtraNavigationObj = 64;
u16 CQW_ZPlayerCfg::s_uiExtraSpriteBookmark = 96;
u16 CQW_ZPlayerCfg::s_uiExtraStatic = 32;
u16 CQW_ZPlayerCfg::s_uiExtraSemistatic = 512;
u16 CQW_ZPlayerCfg::s_uiExtraDynamic = 32;
// The player's static start: the console's screen, shown one to one. The application
// sets these from the video mode before it builds the player.
NOX::GVector2 CQW_ZPlayerCfg::s_vScreenSize(640.0f, 480.0f);
NOX::GVector2 CQW_ZPlayerCfg::s_vLogicalSize(640.0f, 480.0f);
// The inverse and the ratio are stored, not computed on use, so whoever changes the screen or
// logical size must update them too.
NOX::GVector2 CQW_ZPlayerCfg::s_vInverseLogicalSize(1.0f / 640.0f, 1.0f / 480.0f);
// For a 1280 by 960 screen the ratio would be 2 by 2. GetCameraOffsetY then gives 14 x 2 - 45 =
// -17, and logical y 100 shows at (100 + 17) x 2 = 234 pixels.
NOX::GVector2 CQW_ZPlayerCfg::s_vSizeRatio(640.0f * (1.0f / 640.0f), 480.0f * (1.0f / 480.0f));
NOX::GVector2 CQW_ZPlayerCfg::s_vTxtShadowsOff(1.0f, 1.0f);
