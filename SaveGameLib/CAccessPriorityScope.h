// Sets the game file layer's lookup order for the life of the scope and puts the previous
// one back when the scope ends, on every path out of it. The save reads and writes its
// files as plain files only.
#pragma once
#include "IOLib/CEnFile.h"

class CAccessPriorityScope {
public:
    explicit CAccessPriorityScope(CEnFile::EAccessPriority priority) : m_ePrevious(CEnFile::GetAccessPriority()) {
        CEnFile::SetAccessPriority(priority);
    }
    ~CAccessPriorityScope() { CEnFile::SetAccessPriority(m_ePrevious); }
    CAccessPriorityScope(const CAccessPriorityScope&) = delete;
    CAccessPriorityScope& operator=(const CAccessPriorityScope&) = delete;

private:
    CEnFile::EAccessPriority m_ePrevious;
};
