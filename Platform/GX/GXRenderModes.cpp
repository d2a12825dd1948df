// The video modes the game chooses from. The stand-in's own values: every mode draws a
// 640-pixel frame; NTSC modes show 480 lines, PAL modes copy their 528 (or 524) drawn
// lines to 574 displayed ones. The "Df" modes soften the display copy with a three-line
// vertical filter; the others copy lines unfiltered. Anti-aliased sampling is not
// emulated: the "Aa" modes draw like the others.
#include "Platform/GX/GX.h"

#define RR_NO_FILTER {0, 0, 0, 64, 0, 0, 0}
#define RR_SOFT_FILTER {0, 0, 16, 32, 16, 0, 0}
#define RR_CENTRE_SAMPLES {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}}

GXRenderModeObj GXNtsc480Int = {VI_TVMODE_NTSC_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0,
                                RR_CENTRE_SAMPLES, RR_NO_FILTER};
GXRenderModeObj GXNtsc480IntDf = {VI_TVMODE_NTSC_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0,
                                  RR_CENTRE_SAMPLES, RR_SOFT_FILTER};
GXRenderModeObj GXNtsc480IntAa = {VI_TVMODE_NTSC_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 1,
                                  RR_CENTRE_SAMPLES, RR_NO_FILTER};
GXRenderModeObj GXPal528Int = {VI_TVMODE_PAL_INT, 640, 528, 574, 40, 0, 640, 574, VI_XFBMODE_DF, 0, 0,
                               RR_CENTRE_SAMPLES, RR_NO_FILTER};
GXRenderModeObj GXPal528IntDf = {VI_TVMODE_PAL_INT, 640, 528, 574, 40, 0, 640, 574, VI_XFBMODE_DF, 0, 0,
                                 RR_CENTRE_SAMPLES, RR_SOFT_FILTER};
GXRenderModeObj GXPal524IntAa = {VI_TVMODE_PAL_INT, 640, 524, 574, 40, 0, 640, 574, VI_XFBMODE_DF, 0, 1,
                                 RR_CENTRE_SAMPLES, RR_NO_FILTER};
