// A file held open for reading, with the stamp it had when it was opened and
// the system's watch over it.
#pragma once

#include <string>

#include "platform/File.h"

namespace kestrum {

// An open file, read-only, closed when the object goes away.
class TOpenFile {
public:
    // Whether the system's watch looks out for changes beside the stamp. A sum
    // wants it; a glance at a few bytes (the preview) goes without, since
    // ending a watch takes milliseconds.
    enum class EWatch { ForChanges, None };

    // Throws ESumError(kCannotOpen) when the file cannot be opened.
    explicit TOpenFile(const std::string& fileName, EWatch watch = EWatch::ForChanges);
    ~TOpenFile();
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    THandle Handle() const { return handle_; }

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
