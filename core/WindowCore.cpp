#include "core/WindowCore.h"

#include <exception>

#include "core/SumJob.h"
#include "engine/Messages.h"
#include "engine/Validation.h"

namespace kestrum {

TWindowCore::TWindowCore(TWindowHost host) : host_(std::move(host)) {}

TWindowCore::~TWindowCore() = default;

bool TWindowCore::IsFileValid() const {
    return kestrum::IsFileValid(param_);
}

bool TWindowCore::IsRangeValid() const {
    return IsPlannedRangeValid(plan_, param_);
}

bool TWindowCore::ValidateInput(const TInputs& inputs, std::string* errorText) {
    return kestrum::ValidateInput(param_, inputs, errorText, plan_.Addressing());
}

void TWindowCore::Sum(const TWindowInputs& inputs) {
    if (job_) {
        Stop();  // the button is the stop button while a sum runs
        return;
    }
    TReadingStatus reading;
    plan_ = Plan(inputs, reading);
    if (!plan_.CanRun()) {
        Warn(plan_.Failure);
        return;
    }
    TSumAdditions additions;
    if (!PlanAdditions(inputs, additions)) {
        return;
    }
    if (plan_.ReadsImage()) {
        SumImage(inputs, reading, additions);
        return;
    }
    // The run goes on by itself; FinishSum tells its outcome.
    try {
        StartSum(nullptr, additions);
    } catch (const ESumError& failure) {
        Warn(failure.Message());
    }
}

bool TWindowCore::PlanAdditions(const TWindowInputs& inputs, TSumAdditions& additions) {
    if (const TCrcCatalogueEntry* entry =
            inputs.CrcName.empty() ? nullptr : FindCrc(inputs.CrcName)) {
        additions.Crc = entry->Model;
    }
    if (inputs.CheckForm.empty()) {
        return true;
    }
    try {
        const std::optional<std::int32_t> address = ConvertAddress(inputs.CheckAddrText);
        if (!address) {
            throw ESumError(msg::kCheckBadAddress);
        }
        additions.Check =
            PlaceCheck({inputs.CheckForm, static_cast<std::uint32_t>(*address)}, param_,
                       plan_.ReadsImage(), additions.Crc ? &*additions.Crc : nullptr);
    } catch (const ESumError& failure) {
        Warn(failure.Message());
        return false;
    }
    return true;
}

void TWindowCore::Stop() {
    if (job_) {
        job_->Monitor().Cancel();
    }
}

void TWindowCore::StartSum(const TImageRun* image, const TSumAdditions& additions) {
    // The open comes first: its failure is told like any other of the run.
    previewAfterReading_.reset();
    sumInputs_.reset();
    job_ = std::make_unique<TSumJob>(
        param_, image ? std::optional<TImageRun>(*image) : std::optional<TImageRun>(), additions);
    const int id = ++jobId_;
    progress_ = 0;
    // Nothing typed or clicked while the window still looks idle may reach it.
    SetState(TSumState::Started);
    host_.SetTimer(static_cast<int>(kShowProgressAfter.count()));
    try {
        job_->Start([this, id] { host_.Post([this, id] { FinishSum(id); }); });
    } catch (...) {
        // No thread to be had (ESumError): the window is as it was, the failure is told.
        host_.SetTimer(0);
        SetState(TSumState::Idle);
        job_.reset();
        throw;
    }
}

void TWindowCore::TimerTick() {
    if (!job_) {
        host_.SetTimer(0);
        return;
    }
    if (state_ == TSumState::Started) {
        SetState(TSumState::Showing);
        host_.SetTimer(kProgressEveryMs);
    }
    const std::uint64_t length = job_->Monitor().Length();
    if (length > 0) {
        const int progress = static_cast<int>(job_->Monitor().Done() * kProgressSteps / length);
        if (progress != progress_) {
            progress_ = progress;
            Fire(OnProgressChanged);
        }
    }
}

void TWindowCore::FinishSum(int id) {
    if (!job_ || jobId_ != id) {
        return;  // a run the closing window has already ended
    }
    // The run's record, with the open file, goes last: after the total and
    // the history, or after the warning box, also when the history throws.
    std::unique_ptr<TSumJob> job = std::move(job_);
    job->Join();
    host_.SetTimer(0);
    SetState(TSumState::Idle);
    if (job->Unexpected()) {
        std::rethrow_exception(job->Unexpected());
    }
    if (job->ReadsImage()) {
        readings_.Remember(param_.TargetFileName, *job);
    }
    // A Sum that read an image shows the rows, marks and units of what it
    // read, also after a reading that had failed or was stopped, and then its
    // outcome, which stays. The file is closed first: on Windows no one else
    // may open it meanwhile, and the rows look at it.
    if (std::optional<TWindowInputs> summed = std::move(sumInputs_)) {
        sumInputs_.reset();
        const bool cancelled = job->Cancelled();
        const std::string failure = job->Failure();
        const TSumResult result = job->Result();
        job.reset();
        ShowReadImage(*summed);
        if (cancelled) {
            return;
        }
        if (!failure.empty()) {
            Warn(failure);
            return;
        }
        resultContext_ = SumContext(param_, plan_);  // the plan of the same inputs again
        SetResult(result);
        AddToHistory();
        return;
    }
    if (previewAfterReading_) {
        const TWindowInputs inputs = std::move(*previewAfterReading_);
        previewAfterReading_.reset();
        // Closed first: on Windows no one else may open the file meanwhile.
        job.reset();
        RefreshPreview(inputs);  // what was read is shown; a failure is not told
        return;
    }
    if (job->Cancelled()) {
        return;
    }
    if (!job->Failure().empty()) {
        Warn(job->Failure());
        return;
    }
    resultContext_ = SumContext(param_, plan_);
    SetResult(job->Result());
    AddToHistory();
}

void TWindowCore::AbandonSum() {
    if (!job_) {
        return;
    }
    host_.SetTimer(0);
    SetState(TSumState::Idle);
    previewAfterReading_.reset();
    sumInputs_.reset();
    job_.reset();  // stops the run and waits for its thread
}

void TWindowCore::TellStoreNotices(bool toldElsewhere) {
    for (const std::string& text : notices_.Texts(TakeStoreNotices(), toldElsewhere)) {
        Warn(text);
    }
}

void TWindowCore::AddToHistory() {
    try {
        Fire(OnAddHistory);
    } catch (const ERegistryException&) {
        TellStoreNotices(true);
        throw;
    }
    TellStoreNotices();
}

void TWindowCore::SetState(TSumState state) {
    if (state != state_) {
        state_ = state;
        Fire(OnSumStateChanged);
    }
}

void TWindowCore::SetResult(std::optional<TSumResult> result) {
    result_ = std::move(result);
    Fire(OnTotalChanged);
}

void TWindowCore::Warn(const std::string& text) {
    if (OnWarning) {
        OnWarning(text);
    }
}

void TWindowCore::Fire(const std::function<void()>& event) {
    if (event) {
        event();
    }
}

}  // namespace kestrum
