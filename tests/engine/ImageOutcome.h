// What reading a small file gives, in a form the tests compare: the segments
// of its image and the notes of its reading, or the failure text.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ImageMessages.h"
#include "engine/ImageReader.h"
#include "engine/Messages.h"
#include "tests/engine/ImageFixtures.h"

namespace kestrum::test {

// The segments an image holds and what its reading noted, or the failure text.
struct TOutcome {
    std::vector<std::pair<std::uint32_t, TBytes>> segments;
    std::string failure;
    std::vector<TImageNote> notes;
    bool operator==(const TOutcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TOutcome& outcome) {
    for (const auto& [address, bytes] : outcome.segments) {
        out << std::hex << address << ":" << std::dec << bytes.size() << " bytes; ";
    }
    for (const TImageNote& note : outcome.notes) {
        out << "note: " << msg::NoteText(note) << "; ";
    }
    return out << '"' << outcome.failure << '"';
}

inline TOutcome Read(const TBytes& file, TImageFormat format) {
    TOutcome outcome;
    try {
        const TMemoryImage image = ReadImage(TMemorySource(file), format);
        for (const TImageSegment& segment : image.Segments()) {
            const std::uint8_t* bytes = image.Bytes(segment);
            outcome.segments.emplace_back(segment.Address, TBytes(bytes, bytes + segment.Size));
        }
        outcome.notes = image.Notes();
    } catch (const ESumError& e) {
        outcome.failure = e.what();
    }
    return outcome;
}

inline TOutcome Data(std::vector<std::pair<std::uint32_t, TBytes>> segments,
                     std::vector<TImageNote> notes = {}) {
    return {std::move(segments), "", std::move(notes)};
}

inline TOutcome Failure(std::string text) {
    return {{}, std::move(text), {}};
}

}  // namespace kestrum::test
