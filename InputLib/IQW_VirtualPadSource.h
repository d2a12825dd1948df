// What the virtual pad reads its devices through. Devices 0 to 3 are controllers (a
// connected flag, a value and a key type per key); devices 4 and 5 are two further
// devices (a connected flag and a value per key). The engine's input layer implements
// it; tests feed it directly.
#pragma once

class IQW_VirtualPadSource {
public:
    static constexpr int kControllerCount = 4;
    static constexpr int kDeviceCount = 6;

    virtual ~IQW_VirtualPadSource() = default;

    // Called once per frame before anything is read.
    virtual void Update(float dt) = 0;
    virtual bool IsConnected(int device) const = 0;
    // The key's value; a key counts as pressed from 0.01 on. Unknown keys read 0.
    virtual float GetKeyValue(int device, int key) const = 0;
    // The key's type (controllers only).
    virtual int GetKeyType(int device, int key) const = 0;
};
