// Reading an Intel HEX or S-record file on several threads: the raw sum's
// readers (ReadRange) take its blocks in file order, each thread reads the
// whole lines of its block into a stretch of its own (TTextChunk), decoded
// in place of their text, and the line that runs across from the block
// before; the stretches are joined in file order as they come in. Once its
// stretch is joined, a thread copies its bytes to their place in the image,
// so that the image is built once, its pages touched by the threads that
// fill them.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ImageFormats.h"
#include "engine/MemoryImage.h"
#include "engine/SumMonitor.h"
#include "platform/File.h"

namespace kestrum {

// The image of the first size bytes of file, as the format's parser builds
// it, read on as many as readers threads; nothing when the file holds
// anything that the parser alone can judge (a record that fails, a note to
// make, data past the cap, a line longer than a block), which it then reads
// from the start, also where a read fails or the file ends early, so that
// it tells which. Throws ESumCancelled once the monitor is cancelled, and
// TImageConflict as TImageBuilder::Finish does.
std::optional<TMemoryImage> ReadTextImageInParallel(THandle file, std::uint64_t size,
                                                    TImageFormat format, int readers,
                                                    TSumMonitor* monitor = nullptr);

}  // namespace kestrum
