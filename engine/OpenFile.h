// A file held open for reading, with the stamp it had when it was opened and,
// where the stamp alone may miss a change, the system's watch over it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/File.h"

namespace kestrum {

// Whether a change made after this stamp was taken, at nowNs (nanoseconds
// since 1970, the stamp's clock), could leave the stamp as it is, so that only
// the system's watch would see it. A change sets the file's change time to
// the time then, cut down to the file system's step (two seconds on FAT, one
// on ext2, a clock tick where nanoseconds are kept but read from a coarse
// clock): it can equal the time the stamp holds only while that time lies
// within one step of now. Times in whole seconds are watched whatever their
// age, since they may come from another machine's clock (a network file
// system) that ours does not match; so is a stamp that could not be taken.
bool StampMayMissAChange(const TFileStamp& stamp, std::int64_t nowNs);

// An open file, read-only, closed when the object goes away.
class TOpenFile {
public:
    // Whether the system's watch looks out for changes beside the stamp. A sum
    // wants it where the stamp may miss a change (StampMayMissAChange); a
    // glance at a few bytes (the preview) goes without. Ending a watch takes
    // milliseconds (on Linux, the kernel waits for its readers to finish),
    // which a short sum would otherwise pay every time.
    enum class EWatch { ForChanges, None };

    // Throws ESumError(kCannotOpen) when the file cannot be opened.
    explicit TOpenFile(const std::string& fileName, EWatch watch = EWatch::ForChanges);
    ~TOpenFile();
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    THandle Handle() const { return handle_; }
    // The stamp the file had when it was opened.
    const TFileStamp& Stamp() const { return opened_; }

    // Throws ESumError(kChangedDuringSum) when the file is not as it was when
    // it was opened (written, truncated or extended by another program since):
    // a total read across such a change is neither the old one nor the new.
    // The system's watch sees what the stamp's times may not (a write within
    // the same second on a file system with whole-second times).
    void RequireUnchanged() const;

private:
    THandle handle_;
    THandle watch_ = kInvalidHandle;
    TFileStamp opened_;
};

}  // namespace kestrum
