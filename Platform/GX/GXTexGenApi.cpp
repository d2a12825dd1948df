// Texture-coordinate generation.
#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

void Exec::SetNumTexGens(u32 n) {
    GXState& st = State();
    // A count above kMaxTexGens is cut to it, so the stored number stays within the range of
    // generators that SetTexCoordGen2 accepts.
    st.numTexGens = n > static_cast<u32>(kMaxTexGens) ? kMaxTexGens : n;
    st.pixelConfigDirty = true;
}

void Exec::SetTexCoordGen2(u32 dst, u32 func, u32 src, u32 mtx, u8 normalize, u32 postMtx) {
    // An out-of-range generator is dropped before the state is touched, so nothing is marked dirty
    // for it either.
    if (dst >= static_cast<u32>(kMaxTexGens)) return;
    GXState& st = State();
    st.pixelConfigDirty = true;  // whether q can be 1 shapes the interpolation
    TexGen& g = st.texGens[dst];
    g.func = static_cast<u8>(func);
    g.src = static_cast<u8>(src);
    g.mtx = static_cast<u8>(mtx);
    g.normalize = normalize != 0;
    g.postMtx = static_cast<u8>(postMtx);
}

}  // namespace GXImpl

void GXSetNumTexGens(u8 nTexGens) { GX_SUBMIT(SetNumTexGens, nTexGens); }

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx) {
    GX_SUBMIT(SetTexCoordGen2, dst, func, src, mtx, normalize, postMtx);
}

// Goes through the long form so that normalize and postMtx are rewritten too; a value left by an
// earlier GXSetTexCoordGen2 cannot linger.
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx) {
    GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}
