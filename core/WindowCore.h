// The main window's behaviour without its controls: it keeps the sum's
// parameters, judges the inputs for the preview and the marking, runs the Sum
// command on a thread of its own with its progress and stop, and tells the
// store's notices. The window hands it the inputs as values and shows what its
// getters say when its events fire; tests drive it without any toolkit.
//
// A sum moves through three states:
//   Idle     no run; every input may change.
//   Started  the run goes on, the window looks idle but takes no input (the
//            wait cursor), so that a run within half a second looks as a
//            blocking one did;
//   Showing  after half a second: the inputs are disabled, the Sum button
//            stops the run, the progress shows in place of the totals.
// Sum moves Idle to Started, the first TimerTick Started to Showing; the run's
// end (FinishSum, posted by its thread), Stop's cancelled run and AbandonSum
// move back to Idle.
//
// TWindowCore is defined in three files, one job each:
//   WindowCore.cpp    the Sum command, its run, its state and its result;
//   Preview.cpp       the refresh after each change of an input, and the
//                     preview of a raw file;
//   ImageReading.cpp  the plan of a sum with the file's reading, and an
//                     image's preview and Sum.
// How the file is read is kept by a TReadingCache (ReadingCache.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ReadingCache.h"
#include "core/StoredInputs.h"
#include "core/WindowInputs.h"
#include "engine/ImageReader.h"
#include "engine/Param.h"
#include "engine/SumPlan.h"
#include "engine/SumResult.h"
#include "platform/File.h"

namespace kestrum {

class TSumJob;
struct TImageRun;
struct TSumAdditions;

// What was found in a file read as a firmware image.
struct TImageInfo {
    TImageFormat Format = TImageFormat::Raw;
    std::uint64_t DataBytes = 0;
    std::size_t Ranges = 0;
    // The first and last address that hold data; only when Ranges > 0.
    std::uint32_t First = 0;
    std::uint32_t Last = 0;
    // What the reading left out or found missing.
    std::vector<TImageNote> Notes;

    // The gaps between the ranges, and their bytes, which a sum of the whole
    // span fills.
    std::size_t Gaps() const { return Ranges > 0 ? Ranges - 1 : 0; }
    std::uint64_t GapBytes() const {
        return Ranges > 0 ? std::uint64_t{Last} - First + 1 - DataBytes : 0;
    }
};

// The start and end address texts of a range.
struct TRangeTexts {
    std::string Begin;
    std::string End;
    bool operator==(const TRangeTexts&) const = default;
};

// What the preview shows for the inputs of the last refresh.
struct TPreview {
    // The first and the last unit of the range as bytes ("12 34 "); empty when
    // the inputs fail a test or the unit cannot be read.
    std::string BeginData;
    std::string EndData;
    // Labels to mark as wrong (red). A refresh that cannot judge an input
    // leaves its mark as it was.
    bool FileWrong = false;
    bool BeginWrong = false;
    bool EndWrong = false;
    // Why a label is marked: the text the Sum command would show for it.
    std::string FileWhy;
    std::string BeginWhy;
    std::string EndWhy;
    // The size of a valid file in bytes; -1 for none, and for an image.
    std::int64_t FileSize = -1;
    // A file read as an image: what it holds, or why it cannot be read.
    std::optional<TImageInfo> Image;
    std::string ImageFailure;
    // The fill byte's text is not one or two hexadecimal digits.
    bool FillWrong = false;
};

enum class TSumState { Idle, Started, Showing };

// What the core asks of the window it works for.
struct TWindowHost {
    // Runs callback on the window's thread after the events already waiting
    // there; called from the run's thread.
    std::function<void(std::function<void()>)> Post;
    // Calls TimerTick every milliseconds from now on; 0 stops it.
    std::function<void(int milliseconds)> SetTimer;
};

class TWindowCore {
public:
    // The progress runs from 0 to this many steps.
    static constexpr int kProgressSteps = 1000;
    static constexpr int kProgressEveryMs = 100;

    explicit TWindowCore(TWindowHost host);
    ~TWindowCore();  // stops a run and waits for its thread, firing nothing
    TWindowCore(const TWindowCore&) = delete;
    TWindowCore& operator=(const TWindowCore&) = delete;

    // ---- status
    // The parameters as the last validation left them.
    const TParam& Param() const { return param_; }
    bool IsFileValid() const;
    bool IsRangeValid() const;
    const TPreview& Preview() const { return preview_; }
    // Whether the file named in the inputs changed (written, grown, replaced,
    // made or removed) since the last refresh looked at it, as when another
    // program wrote it while the window was in the background.
    bool FileChangedSincePreview(const TInputs& inputs) const;
    // The result that the window shows; empty once an input changed.
    const std::optional<TSumResult>& Result() const { return result_; }
    // Its total, and the bytes of its range that an image left out and the
    // fill byte stood in for (0 for a raw file, and without a result).
    std::optional<std::int64_t> Total() const {
        return result_ ? std::optional<std::int64_t>(result_->Total) : std::nullopt;
    }
    std::uint64_t Filled() const { return result_ ? result_->Filled : 0; }
    // What the result was summed from (file, reading, range, unit, fill); only
    // with a result.
    const TSumContext& ResultContext() const { return resultContext_; }
    // How often a file has been read as an image (a file is read once for
    // each state of it, however often the inputs change).
    int ImageReads() const { return readings_.Reads(); }
    TSumState SumState() const { return state_; }
    bool SumRunning() const { return state_ != TSumState::Idle; }
    // The share of the running sum done, 0 to kProgressSteps.
    int Progress() const { return progress_; }
    // The range of all the data as the inputs read the file: an image's first
    // to last address, a raw file's first to last byte, with the length made
    // a whole number of units (an image's end moved up into the fill, a raw
    // file's down to its last whole unit). Nothing while a sum runs, for a
    // file that cannot be read so, or an image not yet read (the preview
    // reads it).
    std::optional<TRangeTexts> DataRange(const TWindowInputs& inputs);

    // ---- actions
    // Fills Param from the inputs; errorText, when given, gets the failure text.
    // The range test is that of the last plan's reading: file offsets, or an
    // image's unsigned addresses.
    bool ValidateInput(const TInputs& inputs, std::string* errorText = nullptr);
    // After every change of an input: clears the total, reads the range's first
    // and last unit and judges the inputs. Never throws; does nothing while a
    // sum runs (the inputs cannot change, and the file is the run's). A file to
    // be read as an image that has not been read in its present state is read
    // first, as a run of its own (with its progress and stop, as a sum), and
    // the preview follows when it is done.
    void RefreshPreview(const TWindowInputs& inputs);
    // The Sum command: validates and starts the run, or tells why not; while a
    // sum runs, stops it. Throws only what the exception display should show.
    void Sum(const TWindowInputs& inputs);
    void Stop();
    // The timer the core asked for has fired.
    void TimerTick();
    // Ends a run at once without its outcome (the window closes).
    void AbandonSum();
    // Shows what the settings store has to tell, each kind once.
    void TellStoreNotices(bool toldElsewhere = false);
    // The stored values that the window's load ignored, for the next
    // TellStoreNotices to tell once.
    void NoteIgnoredValues(const std::vector<std::string>& lines) { notices_.NoteIgnored(lines); }
    // Records the file name in the history (OnAddHistory), then tells what the
    // store has to tell. A failed save of the history reaches the exception
    // display, which tells why; a box of its own would say it twice.
    void AddToHistory();

    // ---- events (the window sets them; each may be left empty)
    std::function<void()> OnPreviewChanged;
    std::function<void()> OnTotalChanged;
    std::function<void()> OnSumStateChanged;
    std::function<void()> OnProgressChanged;
    // A warning for a box captioned with the program's name.
    std::function<void(const std::string& text)> OnWarning;
    // The window's history takes the file field's text (may throw
    // ERegistryException when the store cannot be written).
    std::function<void()> OnAddHistory;

private:
    // The plan of a sum of the inputs, and the reading of the file behind it
    // (Raw for a raw plan).
    TSumPlan Plan(const TWindowInputs& inputs, TReadingStatus& reading);
    void ShowImagePreview(const TWindowInputs& inputs, const TReadingStatus& reading,
                          std::uint8_t fill);
    // The start of every refresh: the preview's units and image rows cleared,
    // the fill judged (nothing when it is no byte), the file's stamp taken and
    // the plan made with the file's reading.
    std::optional<std::uint8_t> StartPreview(const TWindowInputs& inputs, TReadingStatus& reading);
    // After a Sum that read an image: the rows, marks and units as the file
    // was read, the result kept.
    void ShowReadImage(const TWindowInputs& inputs);
    // Sum, for a file read as an image.
    void SumImage(const TWindowInputs& inputs, const TReadingStatus& reading,
                  const TSumAdditions& additions);
    // The CRC and the check of the inputs, placed in the planned range; false
    // when the check cannot be made, which has been told.
    bool PlanAdditions(const TWindowInputs& inputs, TSumAdditions& additions);

    // Throws ESumError: the file cannot be opened, no thread to be had.
    void StartSum(const TImageRun* image, const TSumAdditions& additions);
    void FinishSum(int id);
    void SetState(TSumState state);
    void SetResult(std::optional<TSumResult> result);
    void Warn(const std::string& text);
    static void Fire(const std::function<void()>& event);

    TWindowHost host_;
    TParam param_;
    TPreview preview_;
    TFileStamp previewStamp_;  // of the file the last refresh looked at
    std::optional<TSumResult> result_;
    TSumContext resultContext_;
    TSumPlan plan_;  // the last one: its reading decides the range test
    TReadingCache readings_;
    // While a run only reads an image for the preview: the inputs the preview
    // follows with once it is done.
    std::optional<TWindowInputs> previewAfterReading_;
    // While a Sum reads an image: its inputs, for the preview that follows.
    std::optional<TWindowInputs> sumInputs_;
    TSumState state_ = TSumState::Idle;
    int progress_ = 0;
    std::unique_ptr<TSumJob> job_;
    int jobId_ = 0;
    TStoreNoticeTeller notices_;
};

}  // namespace kestrum
