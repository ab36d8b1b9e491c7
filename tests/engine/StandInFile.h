// File functions over files held in memory, for the engine (and the window)
// built once more without the real ones: a test can change a file between two
// reads of a run, or hold the reads back to make a run as slow as it likes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/File.h"

namespace kestrum::standin {

struct TFile {
    std::vector<std::uint8_t> Bytes;
    TFileStamp Stamp;  // its Size is taken from Bytes
    // Whether the system offers a watch over it (as Linux does); the watch
    // sees every change of Bytes or Stamp that AfterNextRead makes.
    bool Watchable = true;
    int Changes = 0;
    // A read that reaches this offset ends there, as a disk's failing read
    // does (with ReadFailure as the system's reason), or, with no reason, as
    // a file system that gives fewer bytes than the size it told; -1: none.
    std::int64_t FailsAt = -1;
    std::string ReadFailure{};
};

// The files that the stand-in functions see, by name.
std::map<std::string, TFile>& Files();

// Called once, right after the next FileRead has delivered its bytes, with
// the file that was read.
void AfterNextRead(std::function<void(TFile&)> change);

// Lets count more reads through, then holds every later one until
// ReleaseReads (which lets all through again, as at the start).
void HoldReadsAfter(int count);
// Lets the reads that are held now go on, and holds every later one.
void LetHeldReadsGo();
void ReleaseReads();
// How many reads wait at the hold now.
int ReadsHeld();
// How many reads have delivered bytes since the program began.
int ReadsDone();

// What FileReadAtCached finds: Unknown (the default) has no such read,
// Cold finds nothing in the cache, Warm everything, Partial the first half of
// what it is asked for (the rest has to come from the disk). Only a read that
// comes from the disk, or one from a warm cache, counts at the hold: one for
// each block of a range.
enum class ECache { Unknown, Cold, Warm, Partial };
void SetCache(ECache cache);

// Called on the reading thread before every read at an offset, cached or
// not, outside the stand-in's lock; nothing by default.
void BeforeEachRead(std::function<void()> hook);
// What FileOnRotatingDisk says (false by default).
void SetRotating(bool rotating);

// How many handles are open now.
int OpenHandles();

}  // namespace kestrum::standin
