/*
 * Gives the index-buffer interface its default answers, which stand until a derived class
 * overrides them.
 */
#include "Engine/Render/IIndexBuffer.h"

#include "Core/GArchive.h"

namespace NOX {

IIndexBuffer::IIndexBuffer() {}
IIndexBuffer::~IIndexBuffer() {}

unsigned int IIndexBuffer::Serialize(GArchive& archive) { return Object::Serialize(archive); }

unsigned int IIndexBuffer::GetElementSize() const { return 0; }
// Nothing is written to the output, so a caller relying on this default must set it beforehand.
void IIndexBuffer::GetIndex(unsigned int, unsigned int*) const {}
void IIndexBuffer::SetIndex(unsigned int, unsigned int) {}
int IIndexBuffer::SetInternalMode(eInternalMode) { return 1; }
IIndexBuffer::eInternalMode IIndexBuffer::GetInternalMode() const { return INTERNALMODE_2; }

void* IIndexBuffer::GetPrivateData(void*, unsigned int* size) const {
    if (size) *size = 0;
    return nullptr;
}

}  // namespace NOX
