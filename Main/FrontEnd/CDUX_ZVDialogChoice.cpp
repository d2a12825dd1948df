// The choice of a dialog model: the texts measured in each candidate model's fonts and
// boxes.
#include "Main/App/IQW_App.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZFontMng.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"

namespace {

// Empty: no key and no literal string (a literal empty string is a text).
bool IsEmpty(const CQW_ZTextEntry& text) {
    return text.m_iTextId == 0 && (!text.m_bLiteral || !text.m_pwszLiteral);
}

// Whether the text fits a box of that size in the font; its measured height (the
// bottom of the measured rectangle) goes to height.
bool Fits(const CQW_ZTextEntry& entry, const CQW_ZTextMng* texts, const CQW_ZFont* font, float width, float boxHeight,
          float* height) {
    const QWchar* text = entry.GetText(texts);
    const TQW_Rect<float> box = {0.0f, 0.0f, width, boxHeight};
    TQW_Rect<float> measured = {0.0f, 0.0f, 0.0f, 0.0f};
    const int count = static_cast<int>(CQW_ZGfxText::Length(text));
    if (!CQW_ZGfxText::EvaluateBBox(&measured, text, count, font, box, CQW_ZFont::eALIGN_TOP, CQW_ZFont::eALIGN_LEFT))
        return false;
    if (height) *height = measured.bottom;
    return true;
}

}  // namespace

CDUX_ZVDialog::SChoice CDUX_ZVDialog::ChooseDialogModel(const CDUX_ZOTextEntry& title,
                                                        const CDUX_ZOTextEntry& subtitle,
                                                        const CDUX_ZOTextEntry& text, unsigned char buttons,
                                                        unsigned int kind) {
    SChoice best = {-1, 0.0f, 0.0f, 0.0f};
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    if (!player) return best;
    const CQW_ZTextMng* texts = &player->GetTextMng();
    int bestButtons = 255;
    float bestArea = 1.0e11f;
    // The candidates' fonts stay loaded until the choice is made.
    CQW_ZFont* held[3 * kMaxCandidates] = {};
    int heldCount = 0, candidates = 0;
    const int models = CQW_ZPlayerCfg::GetNrDialogModel();
    for (int i = 0; i < models; ++i) {
        const CQW_ZPlayerCfg::SCfgDialogData* model = CQW_ZPlayerCfg::GetDialogModelInfo(i);
        if (!model || model->iAttributes != static_cast<s32>(kind) || model->iButtons < buttons) continue;
        if (candidates == kMaxCandidates) break;
        ++candidates;
        CQW_ZFont* titleFont = player->GetFontMng().GetFont(model->szTitleFont);
        CQW_ZFont* subFont = player->GetFontMng().GetFont(model->szSubTitleFont);
        CQW_ZFont* mainFont = player->GetFontMng().GetFont(model->szMainTextFont);
        for (CQW_ZFont* font : {titleFont, subFont, mainFont})
            if (font) held[heldCount++] = font;

        float height = model->afMainTextSize[1];
        float titleHeight = 0.0f, subHeight = 0.0f, spacing = 0.0f;
        if (!IsEmpty(title)) {
            if (!Fits(title, texts, titleFont, model->afTitleSize[0], model->afTitleSize[1], &titleHeight)) continue;
            titleHeight += 8.0f;
            height -= titleHeight;
        }
        if (!IsEmpty(subtitle)) {
            if (!Fits(subtitle, texts, subFont, model->afSubTitleSize[0], model->afSubTitleSize[1], &subHeight))
                continue;
            subHeight += 8.0f;
            spacing = titleHeight != 0.0f ? 2.0f : 0.0f;
            height = height - subHeight + spacing;
        }
        if (!Fits(text, texts, mainFont, model->afMainTextSize[0], height, nullptr)) continue;
        const float area = model->afMainTextSize[0] * height;
        // Fewer buttons win whatever the box; among as many, the smaller box.
        if (model->iButtons < bestButtons || (model->iButtons == bestButtons && area < bestArea)) {
            bestButtons = model->iButtons;
            bestArea = area;
            best = {i, titleHeight, subHeight, spacing};
        }
    }
    for (int f = 0; f < heldCount; ++f) held[f]->Release();
    return best;
}
