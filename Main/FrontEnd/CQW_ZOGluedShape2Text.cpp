#include "Main/FrontEnd/CQW_ZOGluedShape2Text.h"

#include <algorithm>

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

float CQW_ZOGluedShape2Text::CalculateStartingX(CQW_ZPlacedObj* text) {
    CQW_ZCharacter* character = text ? text->GetCharacter() : nullptr;
    if (!character || character->GetType() != CQW_ZCharacter::eTYPE_EDIT_TEXT) return 0.0f;
    CQW_ZEditText* edit = static_cast<CQW_ZEditText*>(character);
    const CQW_ZTextEntry* entry = text->GetTextEntry() ? text->GetTextEntry() : &edit->GetTextEntry();
    const QWchar* string = entry->GetText(edit->GetDictionary());
    const TQW_Rect<float>& bounds = edit->GetRect();
    // A box 10,000 wide and as high as the field, from its top-left corner; the layout
    // reads a box by its edges.
    const TQW_Rect<float> box = {bounds.left, bounds.top, bounds.left + 10000.0f, bounds.bottom};
    TQW_Rect<float> laid = {0.0f, 0.0f, 0.0f, 0.0f};
    int length = 0;
    while (string && string[length]) ++length;
    CQW_ZGfxText::EvaluateBBox(&laid, string, length, edit->GetFont(), box, static_cast<CQW_ZFont::EAlign>(1),
                               static_cast<CQW_ZFont::EAlign>(1));
    // EvaluateBBox gives x, y, width and height.
    return text->GetTransformRec().m[3][0] + static_cast<float>(static_cast<int>(bounds.left)) + laid.right;
}

void CQW_ZOGluedShape2Text::Update() {
    if (!m_bEnabled) return;
    CQW_ZPlacedObj* objs[3];
    for (int i = 0; i < 3; ++i) {
        objs[i] = m_apoInterfaces[i] ? m_apoInterfaces[i]->GetCallbackObj() : nullptr;
        if (!objs[i]) return;
    }
    float x;
    if (m_bUseWidest) {
        x = std::max(0.0f, std::max(CalculateStartingX(objs[eTEXT_0]), CalculateStartingX(objs[eTEXT_1])));
    } else {
        x = CalculateStartingX(objs[m_iTextIndex == 1 ? eTEXT_1 : eTEXT_0]);
    }
    x += static_cast<float>(m_uiGap);
    CQW_ZPlacedObj* shape = objs[eSHAPE];
    CQW_ZCharacter* character = shape->GetCharacter();
    const float left = character && character->GetType() == CQW_ZCharacter::eTYPE_SHAPE
                           ? static_cast<float>(static_cast<int>(static_cast<CQW_ZShape*>(character)->GetLeft()))
                           : 0.0f;
    // Moved by the distance from its left edge to x: a second Update with the same texts
    // leaves it where it is, wherever the movie placed it.
    NOX::GMatrix2D moved = shape->GetTransform();
    moved.m[3][0] += x - shape->GetTransformRec().m[3][0] - left;
    shape->SetTransform(moved);
}
