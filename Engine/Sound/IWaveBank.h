// A set of waves loaded together. The console's bank is CWIIWaveBank.
#pragma once
#include "Core/GString.h"
#include "Core/Object.h"

namespace NOX {

class IWave;

class IWaveBank : public Object {
public:
    virtual int Open(const GString& name, bool flag) = 0;
    virtual int Save(const GString& name) = 0;
    virtual int Close() = 0;
    virtual int AddWave(const GString& name, const GString& fileName) = 0;
    virtual int AddWave(const GString& name, IWave* wave) = 0;
    virtual IWave* GetWave(const GString& name) = 0;
    virtual IWave* GetWave(int index) = 0;
    virtual int GetNumWaves() const = 0;
};

}  // namespace NOX
