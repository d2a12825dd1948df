// The program's car templates, read from "Data\Cars.dat" (a count, then the records) by
// the flow controller at start-up. Cars of the competitors point into the array, so it
// must not be reloaded while competitors exist.
#pragma once
#include "DataRaceLib/Cars/CGDCarTemplate.h"

class CGDCarTemplateMng {
public:
    static const char* const kFileName;
    // A count above this is taken as this many (a damaged count must not ask for
    // gigabytes); the sample disc has one template, the game a few dozen.
    static constexpr int kMaxTemplates = 256;

    static CGDCarTemplateMng s_oMe;

    CGDCarTemplateMng() = default;
    ~CGDCarTemplateMng();
    CGDCarTemplateMng(const CGDCarTemplateMng&) = delete;
    CGDCarTemplateMng& operator=(const CGDCarTemplateMng&) = delete;

    // Frees the templates loaded before, then reads the file: the templates the file
    // holds whole, up to its count. False when the file cannot be opened (no templates).
    bool Init();
    // Frees the templates.
    void Release();

    int GetNumTemplates() const { return m_iNumTemplates; }
    // Null outside 0 to count - 1.
    CGDCarTemplate* GetTemplate(int index) const;

private:
    CGDCarTemplate* m_aoTemplates = nullptr;
    int m_iNumTemplates = 0;
};
