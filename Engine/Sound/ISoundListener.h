// The 3D listener: where the sounds are heard from, and the scales of distance and
// Doppler effect the positional sounds get.
#pragma once
#include "Core/GVector3.h"

namespace NOX {

class ISoundListener {
public:
    virtual ~ISoundListener() {}
    virtual int Initialize() = 0;
    virtual int Terminate() = 0;
    virtual int Update() = 0;
    virtual const GVector3& GetPosition() const = 0;
    virtual const GVector3& GetAt() const = 0;
    virtual const GVector3& GetUp() const = 0;
    virtual const GVector3& GetVelocity() const = 0;
    virtual float GetDistanceFactor() const = 0;
    virtual float GetRolloffFactor() const = 0;
    virtual float GetDopplerFactor() const = 0;
    virtual void SetPosition(const GVector3& position) = 0;
    virtual void SetAt(const GVector3& at) = 0;
    virtual void SetUp(const GVector3& up) = 0;
    virtual void SetVelocity(const GVector3& velocity) = 0;
    virtual void SetDistanceFactor(float factor) = 0;
    virtual void SetRolloffFactor(float factor) = 0;
    virtual void SetDopplerFactor(float factor) = 0;
};

}  // namespace NOX
