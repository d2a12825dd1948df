// The menu movie player's settings: where a movie's companion files lie, how large the
// player's pools and tables are, the screen and logical movie sizes, the running
// platform, the default pads and the pad-notification switch. Every part of the player
// reads them where it needs them; the application may change them before it builds the
// player, and what is built afterwards follows the change.
#pragma once
#include "Core/GVector2.h"
#include "Platform/Types.h"

class CQW_ZPlayerCfg {
public:
    static constexpr unsigned int kPathSize = 260;
    static constexpr unsigned int kExtensionSize = 16;

    // Directory of the movies' sound libraries.
    static char s_szSoundPath[kPathSize];
    // Directory of a movie's dictionary, beside the movie.
    static char s_szTextPath[kPathSize];
    // Directory of the graphics libraries.
    static char s_szGraphicsPath[kPathSize];
    static char s_szGraphicsLibExtension[kExtensionSize];
    static char s_szSoundLibExtension[kExtensionSize];
    // Parsed frames after which a character that nothing shows gives its resources back.
    static s32 s_iGarbageFrame;
    // This console's bit in the placed objects' platform masks.
    static u32 s_ePlatform;
    static u32 s_uiMaxSoundLibraryLoaded;
    static u32 s_uiMaxStdSoundLibraryLoaded;
    static u32 s_uiMaxSoundLibraryPerFile;
    static u8 s_uiMaxSoundInstance;
    // Flag i set: pad i is one of the input manager's default pads.
    static u8 s_asDefZPad[4];
    // Pad messages are requested, shown and drawn; read every frame.
    static u8 s_bPadNotificationEnabled;
    static float s_fMouseFadeInTime;
    static float s_fMouseFadeOutTime;
    static float s_fMouseStandbyTime;
    // Character slots of each movie for the characters the game makes itself.
    static u16 s_uiNUserDefinedCharacters;
    // Sizes of the player's pools.
    static u16 s_uiPlacedObj, s_uiNavigationObj, s_uiSpriteBookmark, s_uiActions, s_uiStatic, s_uiSemistatic,
        s_uiDynamic;
    // Sizes of the extra pools.
    static u16 s_uiExtraPlacedObj, s_uiExtraNavigationObj, s_uiExtraSpriteBookmark, s_uiExtraStatic,
        s_uiExtraSemistatic, s_uiExtraDynamic;
    // The screen, the logical movie size the camera spans, its inverse (which scales the
    // navigation rays) and screen / logical, component by component.
    static NOX::GVector2 s_vScreenSize;
    static NOX::GVector2 s_vLogicalSize;
    static NOX::GVector2 s_vInverseLogicalSize;
    static NOX::GVector2 s_vSizeRatio;
    // The constant part of a font's text-shadow offset.
    static NOX::GVector2 s_vTxtShadowsOff;

    static const char* GetGraphicsPath() { return s_szGraphicsPath; }
};
