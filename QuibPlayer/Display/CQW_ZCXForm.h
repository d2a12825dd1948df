// A colour transform of the movies: each channel becomes channel x mult / 256 + add
// (the product shifted right by 8, arithmetically). Like the other plain records it is
// built with its terms unset.
#pragma once
#include "Platform/Types.h"

struct CQW_ZCXForm {
    // 256 stands for 1.0.
    s16 sRedMult, sGreenMult, sBlueMult, sAlphaMult;
    s16 sRedAdd, sGreenAdd, sBlueAdd, sAlphaAdd;

    // Multiplies 256, adds 0.
    void SetIdentity() {
        sRedMult = sGreenMult = sBlueMult = sAlphaMult = 256;
        sRedAdd = sGreenAdd = sBlueAdd = sAlphaAdd = 0;
    }
    static CQW_ZCXForm Identity() {
        CQW_ZCXForm c;
        c.SetIdentity();
        return c;
    }
    // The transform that applies first, then then: multiplies first x then >> 8, adds
    // then.add + (first.add x then.mult >> 8), in 32-bit integers kept as 16 bits.
    static CQW_ZCXForm Combine(const CQW_ZCXForm& first, const CQW_ZCXForm& then) {
        CQW_ZCXForm out;
        out.sRedMult = Mult(first.sRedMult, then.sRedMult);
        out.sGreenMult = Mult(first.sGreenMult, then.sGreenMult);
        out.sBlueMult = Mult(first.sBlueMult, then.sBlueMult);
        out.sAlphaMult = Mult(first.sAlphaMult, then.sAlphaMult);
        out.sRedAdd = Add(first.sRedAdd, then.sRedMult, then.sRedAdd);
        out.sGreenAdd = Add(first.sGreenAdd, then.sGreenMult, then.sGreenAdd);
        out.sBlueAdd = Add(first.sBlueAdd, then.sBlueMult, then.sBlueAdd);
        out.sAlphaAdd = Add(first.sAlphaAdd, then.sAlphaMult, then.sAlphaAdd);
        return out;
    }
    bool operator==(const CQW_ZCXForm& o) const {
        return sRedMult == o.sRedMult && sGreenMult == o.sGreenMult && sBlueMult == o.sBlueMult &&
               sAlphaMult == o.sAlphaMult && sRedAdd == o.sRedAdd && sGreenAdd == o.sGreenAdd &&
               sBlueAdd == o.sBlueAdd && sAlphaAdd == o.sAlphaAdd;
    }
    bool operator!=(const CQW_ZCXForm& o) const { return !(*this == o); }

private:
    static s16 Mult(s16 a, s16 b) { return static_cast<s16>((static_cast<s32>(a) * b) >> 8); }
    static s16 Add(s16 firstAdd, s16 thenMult, s16 thenAdd) {
        return static_cast<s16>(thenAdd + ((static_cast<s32>(firstAdd) * thenMult) >> 8));
    }
};
