// What a sum will do, decided once for the command line and the window alike:
// from the inputs and what the file is read as, whether its own bytes or the
// memory image it describes are summed, the inputs validated with the
// addressing that goes with it, and the fill byte of an image's gaps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ImageFormats.h"
#include "engine/Param.h"
#include "engine/SumResult.h"
#include "engine/Validation.h"

namespace kestrum {

struct TSumPlan {
    TImageFormat Format = TImageFormat::Raw;  // Raw: the file's bytes at their offsets
    std::uint8_t Fill = kDefaultFill;         // an image's gaps; not judged for Raw
    std::string Failure;                      // why the sum cannot run; empty when it can
    bool InputsValid = false;                 // the validation passed (the fill aside)

    bool CanRun() const { return Failure.empty(); }
    bool ReadsImage() const { return Format != TImageFormat::Raw; }
    TAddressing Addressing() const {
        return ReadsImage() ? TAddressing::Image : TAddressing::FileOffsets;
    }
};

// What the file is read as for a choice other than Raw; asked only for a file
// that exists. A file that cannot be opened reads as Raw, whose run then
// tells so.
using TFormatOf = std::function<TImageFormat(const std::string& fileName, TImageChoice choice)>;

// Decides the reading, then fills param from the inputs and tests it as
// ValidateInput does, once, with the reading's addressing; an image's fill
// text is converted last. The failure is the first of these that fails.
TSumPlan PlanSum(TParam& param, const TInputs& inputs, TImageChoice choice,
                 std::string_view fillText, const TFormatOf& formatOf);

// What a sum of the plan works on, for the lines that tell results apart.
TSumContext SumContext(const TParam& param, const TSumPlan& plan);

// The range test of the plan's addressing, on the parameters as the plan left them.
bool IsPlannedRangeValid(const TSumPlan& plan, const TParam& param);

}  // namespace kestrum
