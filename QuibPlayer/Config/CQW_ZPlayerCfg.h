// The menu movie player's settings: where a movie's companion files lie, how large the
// player's pools and tables are, the screen and logical movie sizes, the running
// platform, the default pads and the pad-notification switch. Every part of the player
// reads them where it needs them; the application may change them before it builds the
// player, and what is built afterwards follows the change.
#pragma once
#include "Core/GVector2.h"
#include "Platform/Types.h"

class CQW_AbsXmlElement;
class CQW_ZPadDialogMng;
class CQW_ZPadLayoutMng;
class CQW_ZPadMessageMng;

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
    // The screen, the logical movie size the camera spans, its inverse and screen /
    // logical, component by component.
    static NOX::GVector2 s_vScreenSize;
    static NOX::GVector2 s_vLogicalSize;
    static NOX::GVector2 s_vInverseLogicalSize;
    static NOX::GVector2 s_vSizeRatio;
    // The menus' camera spans the logical screen and stands this far along y: the 2D
    // world's y shows that much lower on the screen.
    static float GetCameraOffsetY() { return 14.0f * s_vSizeRatio.y - 45.0f; }
    // Where a point of the menus' 2D world (logical units) shows on the screen, in pixels.
    static NOX::GVector2 LogicalToScreen(float x, float y) {
        return NOX::GVector2(x * s_vSizeRatio.x, (y - GetCameraOffsetY()) * s_vSizeRatio.y);
    }
    // The constant part of a font's text-shadow offset.
    static NOX::GVector2 s_vTxtShadowsOff;

    static const char* GetGraphicsPath() { return s_szGraphicsPath; }

    // One dialog model of the options file: a dialog movie whose texts and buttons the
    // game's dialog views fill; fonts and sizes come from the movie itself.
    static constexpr unsigned int kMaxDialogModels = 20;
    struct SCfgDialogData {
        char szName[kPathSize];
        char szTitleFont[64], szSubTitleFont[64], szMainTextFont[64];
        char szMainTextName[64], szTitleName[64], szSubTitleName[64];
        char szButtonPrefix[64];
        char szStartLabel[64];
        s32 iExitAnimation;
        s32 iAttributes;
        float afMainTextSize[2], afTitleSize[2], afSubTitleSize[2];
        s32 iButtons;
    };
    struct SCfgData {
        s32 iCount;
        SCfgDialogData* pModels;  // owned
    };
    static SCfgData* s_psCfgData;
    static CQW_ZPadLayoutMng* s_poPadLayoutMng;
    static CQW_ZPadDialogMng* s_poPadDialogMng;
    static CQW_ZPadMessageMng* s_poPadMessageMng;

    // Reads the options file ("Data\\ZOptions.xml"): its root's sections from the last to
    // the first, stopping after the first that fails. True when the file was read and
    // every section read succeeded.
    static bool LoadOptions(const char* path);
    // Frees what LoadOptions read; every pointer null.
    static void UnloadOptions();
    static int GetNrDialogModel() { return s_psCfgData ? s_psCfgData->iCount : 0; }
    static const SCfgDialogData* GetDialogModelInfo(int index);
    static bool LoadDialogData(CQW_AbsXmlElement* element);
    static bool LoadPadConnectionData(CQW_AbsXmlElement* element);
    static bool LoadMouseData(CQW_AbsXmlElement* element);
    // Fills every model's text fonts and sizes from its movie.
    static void ProcessVXFDialogData();
    // The model's fonts and sizes from a movie image already in memory.
    static void ProcessVXFImage(const u8* image, u32 size, SCfgDialogData* model);
    // A PlaceObject2 body: the character id of an object named like one of the model's
    // texts (an "o_" before the name ignored) goes to that text's id.
    static void CheckVXFIds(const u8* body, u32 length, const SCfgDialogData* model, u16* mainId, u16* subTitleId,
                            u16* titleId);
};
