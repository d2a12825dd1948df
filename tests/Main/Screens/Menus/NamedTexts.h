// The dictionaries' texts as the slot records' tests give them: each text named after its
// key and row ("EMPTY_STRING/3"), so a test sees which was taken.
#pragma once
#include <map>
#include <string>

#include "Main/Screens/Menus/CQW_ZVDriverSelectionData.h"

namespace MenuTest {

class NamedTexts : public IQW_SlotTexts {
public:
    const QWchar* GetText(const char* key, unsigned int row) const override {
        const std::string name = std::string(key) + "/" + std::to_string(row);
        std::u16string& text = m_oTexts[name];
        text.assign(name.begin(), name.end());
        return text.c_str();
    }

private:
    mutable std::map<std::string, std::u16string> m_oTexts;
};

}  // namespace MenuTest
