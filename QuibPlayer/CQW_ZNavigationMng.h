// The pad navigation of one movie: whether its buttons take input at all (active) and
// whether input is held back while the movie leaves or its frames say so (locked), and
// the list of the movie's navigation objects (its placed buttons, in creation order)
// with the one that has the focus.
#pragma once

class CQW_ZFlashFile;
class CQW_ZInputMng;
class CQW_ZNavigationObj;

class CQW_ZNavigationMng {
public:
    // Active and unlocked, no objects, no focus.
    CQW_ZNavigationMng(CQW_ZInputMng* input, CQW_ZFlashFile* movie)
        : m_poFirst(nullptr), m_poInput(input), m_poMovie(movie), m_poFocus(nullptr), m_bActive(1), m_bLocked(0) {}

    void SetActive(bool active) { m_bActive = active ? 1 : 0; }
    bool IsActive() const { return m_bActive != 0; }
    void SetLocked(bool locked) { m_bLocked = locked ? 1 : 0; }
    bool IsLocked() const { return m_bLocked != 0; }

    // Appends the object at the end of the list.
    void AddNavigationObj(CQW_ZNavigationObj* object);
    // Takes the object out of the list; the focus is forgotten when it was the object.
    void RemoveNavigationObj(CQW_ZNavigationObj* object);
    CQW_ZNavigationObj* GetFirstObj() const { return m_poFirst; }
    CQW_ZNavigationObj* GetFocus() const { return m_poFocus; }

    CQW_ZInputMng* GetInputMng() const { return m_poInput; }
    CQW_ZFlashFile* GetMovie() const { return m_poMovie; }

    CQW_ZNavigationMng(const CQW_ZNavigationMng&) = delete;
    CQW_ZNavigationMng& operator=(const CQW_ZNavigationMng&) = delete;

private:
    CQW_ZNavigationObj* m_poFirst;
    CQW_ZInputMng* m_poInput;
    CQW_ZFlashFile* m_poMovie;
    CQW_ZNavigationObj* m_poFocus;
    unsigned char m_bActive;
    unsigned char m_bLocked;
};
