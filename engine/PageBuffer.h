// A block of memory that starts at a page boundary. The kernel copies file data
// into such a buffer much faster than into one a few bytes past a boundary
// (as a plain new[] gives), so every block of a run is read into one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrum {

class TPageBuffer {
public:
    static constexpr std::size_t kPageBytes = 4096;

    explicit TPageBuffer(std::size_t bytes);
    std::uint8_t* Data() const { return data_.get(); }

private:
    struct TFree {
        void operator()(std::uint8_t* data) const;
    };
    std::unique_ptr<std::uint8_t[], TFree> data_;
};

}  // namespace kestrum
