// How the window's file is read, known once for each state of the file: raw,
// or an image that was read (and kept), failed to read or was stopped, or one
// still to be read. Only one file's reading is kept, the last one looked at.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/ImageReader.h"
#include "platform/File.h"

namespace kestrum {

class TSumJob;

enum class TReadingState {
    Raw,       // read as it is; also a file that cannot be opened, whose run tells so
    Known,     // an image read from the file as it is now
    ToBeRead,  // an image, not yet read in the file's present state
    Failed,    // an image that cannot be read as the file is now
    Stopped,   // an image whose reading was stopped
};

struct TReadingStatus {
    TReadingState State = TReadingState::Raw;
    TImageFormat Format = TImageFormat::Raw;
    std::shared_ptr<const TLoadedImage> Image;  // Known only
    std::string Failure;                        // Failed and Stopped: why there is no image

    bool ReadsImage() const { return Format != TImageFormat::Raw; }
};

class TReadingCache {
public:
    // The reading of the named file for a choice other than Raw, as the file is
    // now: a glance at its stamp, and its first bytes only where Auto asks for
    // them and nothing is known.
    TReadingStatus Look(const std::string& fileName, TImageChoice choice);
    // Keeps what a run that read the named file as an image found.
    void Remember(const std::string& fileName, const TSumJob& job);
    // How often a file has been read as an image.
    int Reads() const { return reads_; }

private:
    struct TKnown {
        std::string FileName;
        TImageChoice Choice = TImageChoice::Auto;
        TFileStamp Stamp;
        TReadingStatus Status;
    };
    std::optional<TKnown> known_;
    int reads_ = 0;
};

}  // namespace kestrum
