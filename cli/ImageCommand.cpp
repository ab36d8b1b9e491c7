#include "cli/ImageCommand.h"

#include "cli/JsonText.h"
#include "cli/RunControl.h"
#include "engine/ElfSum.h"
#include "engine/Fingerprint.h"
#include "engine/Format.h"
#include "engine/ImageMessages.h"
#include "engine/ImageReader.h"
#include "engine/ImageSum.h"
#include "engine/Messages.h"
#include "engine/StoredCheck.h"
#include "engine/SumPlan.h"
#include "engine/SumRun.h"
#include "platform/Console.h"

namespace kestrum {

namespace {

bool WantsMeter(const TCommandLine& command) {
    return command.Progress && StandardErrorIsTerminal();
}

TLoadedImage Load(const TCommandLine& command, const std::string& fileName, TImageFormat format,
                  TSumMonitor& monitor) {
    TLoadedImage loaded;
    const auto load = [&] { loaded = LoadImageFile(fileName, ChoiceFor(format), &monitor); };
    if (WantsMeter(command)) {
        RunWithMeter(monitor, load);
    } else {
        load();
    }
    return loaded;
}

// The fingerprints of the whole file, with the meter where it is asked for.
TFingerprints Fingerprints(const TCommandLine& command, const std::string& fileName,
                           TSumMonitor& monitor) {
    TFingerprints prints;
    const auto read = [&] { prints = FingerprintFile(fileName, &monitor); };
    if (WantsMeter(command)) {
        RunWithMeter(monitor, read);
    } else {
        read();
    }
    return prints;
}

// The image of the sum just taken, kept to the end of the run, never
// destroyed: the program ends right after, and the system takes a large
// image's memory back at its end several times faster than the image could
// give it back page by page. A later sum's image takes the place of an
// earlier one.
void KeepUntilTheEnd(TMemoryImage image) {
    static auto* const kept = new TMemoryImage;
    *kept = std::move(image);
}

std::string Span(std::uint32_t first, std::uint32_t last) {
    return FormatPaddedHex(first, 8) + "-" + FormatPaddedHex(last, 8);
}

// "1 byte", "2 bytes": the counts are read by people as well as by scripts.
std::string Count(std::uint64_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

TSumResult SumAsRead(const TCommandLine& command, TSumMonitor& monitor, std::string& told,
                     TSumContext* context) {
    TParam param;
    const TSumPlan plan = PlanSum(param, command.Inputs, command.Format, command.FillText,
                                  [](const std::string& fileName, TImageChoice choice) {
                                      try {
                                          return ChooseFileFormat(fileName, choice);
                                      } catch (const ESumError&) {
                                          return TImageFormat::Raw;  // its run tells why
                                      }
                                  });
    if (!plan.CanRun()) {
        throw ESumError(plan.Failure);
    }
    if (command.Twice && plan.ReadsImage()) {
        // The whole file read before and after the image's own read: each
        // block the same at both means the image read saw it so too.
        TCommandLine once = command;
        once.Twice = false;
        const TFingerprints before = Fingerprints(command, param.TargetFileName, monitor);
        TSumResult result = SumAsRead(once, monitor, told, context);
        RequireSameBytes(before, Fingerprints(command, param.TargetFileName, monitor));
        return result;
    }
    std::optional<TCrc> crc;
    if (command.Crc) {
        crc.emplace(*command.Crc);
    }
    TRunExtras extras{crc ? &*crc : nullptr};
    std::optional<TCheckPlace> place;
    if (command.Check) {
        place = PlaceCheck(*command.Check, param, plan.ReadsImage(),
                           command.Crc ? &*command.Crc : nullptr);
        extras = WithCheck(extras, *place);
    }
    if (context != nullptr) {
        *context = SumContext(param, plan);
    }

    TSumResult result;
    if (!plan.ReadsImage()) {
        const TOpenFile file(param.TargetFileName);
        TRunTotals totals;
        TFingerprints first;
        extras.Fingerprints = command.Twice ? &first : nullptr;
        const auto run = [&] {
            totals = RunOpenFile(param, file, extras, &monitor);
            if (command.Twice) {
                RequireSameBytes(first, ReadFingerprints(file.Handle(), param.BeginAddress,
                                                         RangeBytes(param), &monitor));
                file.RequireUnchanged();
            }
        };
        if (WantsMeter(command)) {
            RunWithMeter(monitor, run);
        } else {
            run();
        }
        result.Total = totals.Total;
        if (crc) {
            result.Crc = SumCrc(*crc, totals.Crc);
        }
        if (place) {
            result.Check =
                JudgeCheck(*place, ReadStoredValue(*place, param, file.Handle()), result);
            file.RequireUnchanged();
        }
        return result;
    }
    if (plan.Format == TImageFormat::Elf && !crc && !place) {
        // Read where its data lie; an ELF whose pieces share addresses is
        // built as an image below, which tells whether their bytes conflict.
        std::optional<TElfSum> inPlace;
        const auto sum = [&] {
            inPlace = SumElfFile(param.TargetFileName, param, plan.Fill, &monitor);
        };
        try {
            if (WantsMeter(command)) {
                RunWithMeter(monitor, sum);
            } else {
                sum();
            }
        } catch (const ESumError& e) {
            const std::string_view text = e.what();
            if (text == msg::kCannotOpen || text == msg::kChangedDuringSum ||
                text == msg::kImageNoData) {
                throw;
            }
            throw ECodedError("bad-image", e.what());
        }
        if (inPlace) {
            if (command.NoFill && inPlace->FirstGap) {
                throw ECodedError("gap",
                                  msg::GapText(inPlace->FirstGap->First, inPlace->FirstGap->Last));
            }
            told = std::string("Format: ") + ImageFormatName(TImageFormat::Elf) + "\n";
            return inPlace->Result;
        }
    }
    TLoadedImage loaded;
    try {
        loaded = Load(command, param.TargetFileName, plan.Format, monitor);
    } catch (const ESumError& e) {
        const std::string_view text = e.what();
        if (text == msg::kCannotOpen || text == msg::kChangedDuringSum) {
            throw;
        }
        throw ECodedError("bad-image", e.what());
    }
    if (loaded.Format != plan.Format) {
        throw ESumError(msg::kChangedDuringSum);
    }
    result = SumImage(loaded.Image, param, plan.Fill, extras);
    if (command.NoFill && result.Filled > 0) {
        const std::optional<TAddressRange> gap = FirstGap(loaded.Image, ImageRange(param));
        throw ECodedError("gap", msg::GapText(gap->First, gap->Last));
    }
    if (place) {
        result.Check =
            JudgeCheck(*place, ReadStoredValue(*place, param, loaded.Image, plan.Fill), result);
    }
    told = std::string("Format: ") + ImageFormatName(loaded.Format) + "\n";
    for (const TImageNote& note : loaded.Image.Notes()) {
        if (note.Kind != TImageNote::EKind::LeftOut) {  // --info names those
            told += msg::NoteText(note) + "\n";
        }
    }
    KeepUntilTheEnd(std::move(loaded.Image));
    return result;
}

std::string InfoText(const TCommandLine& command, TSumMonitor& monitor) {
    const std::string& fileName = command.Inputs.FileText;
    if (fileName.empty() || !FileExists(fileName)) {
        throw ESumError(msg::kBadFile);
    }
    const TImageFormat format = ChooseFileFormat(fileName, command.Format);
    if (format == TImageFormat::Raw) {
        const std::int64_t size = FileSize(fileName);
        return "Format: raw\nSize: " + Count(size < 0 ? 0 : size, "byte") + "\n";
    }
    const TLoadedImage loaded = Load(command, fileName, format, monitor);
    const TMemoryImage& image = loaded.Image;
    std::string text = std::string("Format: ") + ImageFormatName(loaded.Format) + "\n";
    text += "Data: " + Count(image.DataBytes(), "byte") + " in " +
            Count(image.Segments().size(), "range") + "\n";
    if (!image.Empty()) {
        const std::uint64_t span = std::uint64_t{image.Last()} - image.First() + 1;
        text += "Span: " + Span(image.First(), image.Last()) + " (" + Count(span, "byte") + ", " +
                std::to_string(span - image.DataBytes()) + " of them in gaps)\n";
        for (const TImageSegment& segment : image.Segments()) {
            text += "Range: " + Span(segment.Address, segment.Last()) + " (" +
                    Count(segment.Size, "byte") + ")\n";
        }
    }
    for (const TImageNote& note : image.Notes()) {
        if (note.Kind == TImageNote::EKind::LeftOut) {
            text += "Left out: " + note.What + " " + FormatAddress(note.First) + "-" +
                    FormatAddress(note.Last) + " (" + Count(note.Last - note.First + 1, "byte") +
                    ", above FFFFFFFF)\n";
        } else {
            text += "Note: " + msg::NoteText(note) + "\n";
        }
    }
    return text;
}

}  // namespace kestrum
