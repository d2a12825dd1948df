// The labels a menu movie shows, and the one standing beside a figure: for the tests that
// check each figure of a screen has its own label on its row.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "tests/Main/Support/MenuMovies.h"

namespace MenuTest {

struct ShownLabel {
    std::string text;
    float x, y;
};

// Every label the movie shows (a visible edit text showing its own key's text, no entry
// placed), with where it stands.
inline std::vector<ShownLabel> ShownLabels(CQW_ZFlashFile* movie) {
    std::vector<ShownLabel> shown;
    std::function<void(CQW_ZPlacedObj*)> walk = [&](CQW_ZPlacedObj* first) {
        for (CQW_ZPlacedObj* o = first; o; o = o->GetNext()) {
            auto* edit = dynamic_cast<CQW_ZEditText*>(o->GetCharacter());
            if (o->IsVisible() && edit && !o->GetTextEntry())
                shown.push_back({Narrow(edit->GetTextEntry().GetText(movie->GetTextDictionary())),
                                 o->GetTransform().m[3][0], o->GetTransform().m[3][1]});
            walk(o->GetFirstChild());
        }
    };
    walk(movie->GetDisplayList()->GetFirstObj());
    return shown;
}

// The nearest label to the left of the object on its row; null when there is none.
inline const ShownLabel* LabelLeftOf(const std::vector<ShownLabel>& shown, const CQW_ZPlacedObj& object) {
    const float x = object.GetTransform().m[3][0], y = object.GetTransform().m[3][1];
    const ShownLabel* nearest = nullptr;
    for (const ShownLabel& label : shown)
        if (label.y == y && label.x < x && (!nearest || label.x > nearest->x)) nearest = &label;
    return nearest;
}

}  // namespace MenuTest
