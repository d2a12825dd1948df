#include "QuibPlayer/Views/CQW_ZActionGetURL.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZView.h"

namespace {

// An own copy of the text, or null.
char* Copy(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    char* copy = NOX::NoxNewA<char>(length + 1, __FILE__, __LINE__, __func__, 8);
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

CQW_ZActionGetURL::~CQW_ZActionGetURL() { Free(); }

void CQW_ZActionGetURL::Free() {
    NOX::NoxDeleteA(m_szURL, NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDeleteA(m_szTarget, NOX::gmem, __FILE__, __LINE__, __func__);
    m_szURL = nullptr;
    m_szTarget = nullptr;
}

bool CQW_ZActionGetURL::Set(const char* url, const char* target) {
    Free();
    m_szURL = Copy(url);
    m_szTarget = Copy(target);
    if ((url && !m_szURL) || (target && !m_szTarget)) {
        Free();
        return false;
    }
    return true;
}

int CQW_ZActionGetURL::DoAction(CQW_ZFlashFile* movie) {
    CQW_ZPlayer* player = movie ? movie->GetPlayer() : nullptr;
    if (!player || !m_szURL) return 0;
    // A movie is replaced once: one already going (an earlier GetURL of the same frame)
    // opens nothing more, or a movie that jumps about could fill the play list.
    if (movie->IsCloseRequested()) return 1;
    CQW_ZFlashFile* replacement = NOX_NEW CQW_ZFlashFile(movie);
    if (!replacement) return 0;
    // The old movie's objects hold the view's interfaces as their hooks: a replacement
    // that fails to open must not end the view it took over (a failed Open resets the
    // movie, view and all). The view goes back to the old movie instead.
    CQW_ZView* view = replacement->GetView();
    replacement->SetView(nullptr);
    if (!replacement->Open(m_szURL)) {
        if (view) {
            movie->SetView(view);
            view->ChangedFile(movie);
        }
        NOX::NoxDelete(replacement, NOX::gmem, __FILE__, __LINE__, __func__);
        return 0;
    }
    replacement->SetView(view);
    player->AddFile(replacement);
    movie->RequestClose();
    return 1;
}
