// A frame buffer the video interface shows, as a texture object.
#pragma once
#include "Engine/Render/ITexture.h"

namespace NOX {

// Which of the device's two frame buffers a display buffer stands for.
enum eDISPLAYBUFFER_TYPE {
    eDISPLAYBUFFER_BACK = 0,   // the one the next presentation fills
    eDISPLAYBUFFER_FRONT = 1,  // the one on the screen
};

class IDisplayBuffer : public ITexture {
public:
    ~IDisplayBuffer() override;
    // The interface's part of the archive walk: the object header.
    unsigned int Serialize(GArchive& archive) override;

    virtual void Uninitialize() = 0;
    virtual eDISPLAYBUFFER_TYPE GetBufferType() const = 0;
};

}  // namespace NOX
