// A car a competitor owns: the templates it can be raced with (one per level, not owned),
// a state record per template, whether it may be chosen and the template in use.
#pragma once
#include <cstdint>

class CGDCarTemplate;

class CGDCar {
public:
    // Three words per template; Init clears the first.
    struct STemplateState {
        int32_t aiWords[3];
    };

    CGDCar() = default;
    ~CGDCar();
    CGDCar(const CGDCar&) = delete;
    CGDCar& operator=(const CGDCar&) = delete;

    // The car's templates (copied pointers) with cleared states; the level is worked out
    // by Init. False without memory (the car then has none).
    bool SetTemplates(CGDCarTemplate* const* templates, int count);
    // Clears the first word of every state, unlocks the car, takes the highest level of
    // its templates (-1 without templates) and the template FindTemplate(-1) gives.
    void Init();
    // Level -1: the first template of the highest level; a level up to the highest: the
    // first template of exactly that level; otherwise (or none matching) null.
    CGDCarTemplate* FindTemplate(int level) const;
    // The first template, or null for a car without templates.
    CGDCarTemplate* GetFirstTemplate() const { return m_iNumTemplates > 0 ? m_apoTemplates[0] : nullptr; }
    int GetNumTemplates() const { return m_iNumTemplates; }
    const STemplateState* GetTemplateStates() const { return m_aoTemplateStates; }

    CGDCarTemplate** m_apoTemplates = nullptr;
    STemplateState* m_aoTemplateStates = nullptr;
    int32_t m_iNumTemplates = 0;
    bool m_bUnlocked = false;
    int32_t m_iMaxLevel = -1;
    CGDCarTemplate* m_poTemplate = nullptr;
};
