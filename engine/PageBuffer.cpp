#include "engine/PageBuffer.h"

#include <new>

namespace kestrum {

TPageBuffer::TPageBuffer(std::size_t bytes)
    : data_(static_cast<std::uint8_t*>(::operator new (bytes, std::align_val_t{kPageBytes}))) {}

void TPageBuffer::TFree::operator()(std::uint8_t* data) const {
    ::operator delete (data, std::align_val_t{kPageBytes});
}

}  // namespace kestrum
