#include "engine/SumPlan.h"

#include "engine/ImageMessages.h"
#include "platform/File.h"

namespace kestrum {

TSumPlan PlanSum(TParam& param, const TInputs& inputs, TImageChoice choice,
                 std::string_view fillText, const TFormatOf& formatOf) {
    TSumPlan plan;
    // Only a file that exists is looked into; the validation tells of any other.
    const std::string& name = inputs.FileText;
    if (choice != TImageChoice::Raw && !name.empty() && FileExists(name)) {
        plan.Format = formatOf(name, choice);
    }
    if (!ValidateInput(param, inputs, &plan.Failure, plan.Addressing())) {
        return plan;
    }
    plan.InputsValid = true;
    if (plan.ReadsImage()) {
        if (const std::optional<std::uint8_t> fill = ConvertFillByte(fillText)) {
            plan.Fill = *fill;
        } else {
            plan.Failure = msg::kBadFill;
        }
    }
    return plan;
}

bool IsPlannedRangeValid(const TSumPlan& plan, const TParam& param) {
    return plan.ReadsImage() ? IsImageRangeValid(param) : IsRangeValid(param);
}

TSumContext SumContext(const TParam& param, const TSumPlan& plan) {
    const TReading& reading = ReadingOf(plan.Format);
    return {param.TargetFileName,
            Text(reading.FullName),
            reading.CommandName,
            static_cast<std::uint32_t>(param.BeginAddress),
            static_cast<std::uint32_t>(param.EndAddress),
            param.UnitSize,
            param.LittleEndian,
            param.Signed,
            plan.ReadsImage() ? std::optional<std::uint8_t>(plan.Fill) : std::nullopt};
}

}  // namespace kestrum
