/*
 * Settles where a stored check value lies, reads it and compares it with what a run computed.
 * PlaceCheck comes first: it turns the form into a byte count and, where the value lies inside the
 * summed range, into a stretch for the run to leave out. ReadStoredValue then takes those bytes
 * from a file or an image, in the byte order of the parameters, and JudgeCheck sets them against
 * the run's result. Both rely on the place having passed PlaceCheck.
 */
#include "engine/StoredCheck.h"

#include <algorithm>

#include "engine/Checksum.h"
#include "engine/Messages.h"

namespace kestrum {

namespace {

std::uint64_t Decode(const std::uint8_t* bytes, int count, bool littleEndian) {
    std::uint64_t value = 0;
    for (int k = 0; k < count; ++k) {
        // The most significant byte goes in first, so little-endian bytes are walked from the
        // last: 34 12 gives 1234 hex.
        value = value << 8 | bytes[littleEndian ? count - 1 - k : k];
    }
    return value;
}

}  // namespace

bool IsCheckForm(std::string_view form) {
    return form == kCrcCheckForm || FindChecksumForm(form).has_value();
}

TCheckPlace PlaceCheck(const TCheckRequest& request, const TParam& param, bool image,
                       const TCrcModel* crc) {
    TCheckPlace place;
    place.Request = request;
    if (request.Form == kCrcCheckForm) {
        if (crc == nullptr) {
            throw ESumError(msg::kCheckNeedsCrc);
        }
        place.Bytes = CrcBytes(*crc);
    } else {
        const std::optional<TChecksumForm> form = FindChecksumForm(request.Form);
        if (!form) {
            throw ESumError(msg::kCheckUnknownForm);
        }
        place.Bytes = form->Bits / 8;
    }
    const auto bytes = static_cast<std::uint64_t>(place.Bytes);
    // Both in unsigned 64 bits: an image's addresses are unsigned, a file's
    // offsets at 80000000 and above (negative) lie in no file.
    const std::uint64_t address = request.Address;
    // The value's last byte must still have a 32-bit address: 4 bytes at FFFFFFFD would end at
    // 100000000 and are refused.
    if ((!image && request.Address >= 0x80000000u) || address + bytes - 1 > 0xFFFFFFFFu) {
        throw ESumError(msg::kCheckOutside);
    }
    const std::uint64_t first =
        image ? static_cast<std::uint32_t>(param.BeginAddress)
              : static_cast<std::uint64_t>(std::max<std::int32_t>(param.BeginAddress, 0));
    const std::int64_t length =
        image ? std::int64_t{static_cast<std::uint32_t>(param.EndAddress)} - std::int64_t(first) + 1
              : std::int64_t{param.EndAddress} - std::int64_t{param.BeginAddress} + 1;
    // With units of 4, a range of 10 bytes covers 12, so a 4-byte value at offset 8 still counts
    // as inside.
    const auto unit = static_cast<std::uint64_t>(param.UnitSize);
    // A file's run reads whole units, the last one maybe past the end address.
    const std::uint64_t covered =
        length <= 0 ? 0 : (static_cast<std::uint64_t>(length) + unit - 1) / unit * unit;
    if (covered == 0 || address + bytes <= first || address >= first + covered) {
        return place;  // outside the range: read, not left out
    }
    // Wraps where the value starts before the range; the first test below refuses that case before
    // the offset is used.
    const std::uint64_t offset = address - first;
    if (address < first || offset + bytes > covered || offset % unit != 0 || bytes % unit != 0) {
        throw ESumError(msg::kCheckNotWholeUnits);
    }
    place.SkipOffset = offset;
    place.SkipCount = bytes;
    return place;
}

std::uint64_t ReadStoredValue(const TCheckPlace& place, const TParam& param, THandle file) {
    std::uint8_t bytes[8] = {};
    const auto count = static_cast<std::size_t>(place.Bytes);
    // A partly read value is refused, not padded with the buffer's zeros.
    if (FileReadAt(file, place.Request.Address, bytes, count) != count) {
        throw ESumError(msg::kCheckOutside);
    }
    return Decode(bytes, place.Bytes, param.LittleEndian);
}

std::uint64_t ReadStoredValue(const TCheckPlace& place, const TParam& param,
                              const TMemoryImage& image, std::uint8_t fill) {
    std::uint8_t bytes[8] = {};
    for (int k = 0; k < place.Bytes; ++k) {
        // A byte in one of the image's gaps counts as the fill byte.
        bytes[k] =
            image.ByteAt(place.Request.Address + static_cast<std::uint32_t>(k)).value_or(fill);
    }
    return Decode(bytes, place.Bytes, param.LittleEndian);
}

TSumCheck JudgeCheck(const TCheckPlace& place, std::uint64_t stored, const TSumResult& result) {
    TSumCheck check;
    check.Form = place.Request.Form;
    check.Address = place.Request.Address;
    check.Bytes = place.Bytes;
    check.Expected = stored;
    if (place.Request.Form == kCrcCheckForm) {
        check.Computed = result.Crc ? result.Crc->Value : 0;
    } else {
        // The lookup is dereferenced unchecked, since PlaceCheck has thrown on a form it does not
        // find.
        check.Computed = ChecksumValue(result.Total, *FindChecksumForm(place.Request.Form));
    }
    check.Matches = check.Expected == check.Computed;
    return check;
}

}  // namespace kestrum
