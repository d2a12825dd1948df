// A text widget bound to one movie text object: when the object is initialised it
// shows the widget's entry (the movie's own text when the widget has none, or when it
// is asked to take it), optionally in another text mode.
#pragma once
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CDUX_ZOText : public CQW_ZMovieInterface {
public:
    // Keeps the object's own text mode.
    static constexpr int kKeepTextMode = 4;

    CDUX_ZOText() = default;
    explicit CDUX_ZOText(const char* name) : CQW_ZMovieInterface(name) {}
    ~CDUX_ZOText();

    void Init() override;

    CQW_ZTextEntry& GetText() { return m_oText; }
    // The entry becomes a copy of other and the bound object (if any) shows it.
    void CopyText(const CQW_ZTextEntry& other);
    void SetTextMode(int mode, const QWchar* characters) {
        m_eTextMode = mode;
        m_pwszModeCharacters = characters;
    }
    void SetTakeMovieText(bool take) { m_bTakeMovieText = take; }
    // The object name the widget waits for (an empty name takes any object); at most 23
    // characters are kept.
    void SetName(const char* name);

    CDUX_ZOText(const CDUX_ZOText&) = delete;
    CDUX_ZOText& operator=(const CDUX_ZOText&) = delete;

private:
    CQW_ZTextEntry m_oText;
    int m_eTextMode = kKeepTextMode;
    const QWchar* m_pwszModeCharacters = nullptr;
    bool m_bTakeMovieText = false;
};
