/*
 * Turns the bytes of a package into typed fields by reading the stream strictly forwards. Int32 is
 * the base: lengths, counts, flags and record versions all pass through it, and the larger reads
 * chain such steps with &&, so the first false ends the whole record. The stream position is
 * shared by all reads, so calls must come in the order in which the fields are stored. A failed
 * read leaves its message in error_, prefixed with the current scope, and may leave the record
 * partly filled.
 */
#include "package/field_reader.h"

#include <algorithm>

#include "package/scramble.h"
#include "package/value_cipher.h"
#include "support/text_conversion.h"

namespace parlo {

bool FieldReader::Fail(const char* field, std::uint64_t offset, const std::string& reason) {
  // Only the first failure is kept, so a later one reported by a caller cannot hide the cause.
  // With scope "forms[0]" and field "movie" the name is "forms[0].movie"; an empty field gives the
  // scope alone, and an empty scope gives the field alone.
  if (error_.empty()) {
    const std::string name = scope_.empty() ? field : *field ? scope_ + "." + field : scope_;
    error_ = name + " at offset " + std::to_string(offset) + ": " + reason;
  }
  return false;
}

bool FieldReader::Int32(std::int32_t& out, const char* field) {
  // Both are taken before the read, which may move the stream, so the message describes where the
  // field began.
  const std::uint64_t start = stream_.Position(), left = stream_.Remaining();
  if (stream_.ReadInt32(out)) return true;
  return Fail(
      field, start,
      left < 4 ? "the package ends (4 bytes needed, " + std::to_string(left) + " left)" : "cannot be read");
}

bool FieldReader::Flag(bool& out, const char* field) {
  std::int32_t v;
  if (!Int32(v, field)) return false;
  // Only 1 is true; other values such as 2 or -1 read as false and are not an error.
  out = v == 1;
  return true;
}

// `n` stored bytes of the field that starts at `start`; none for n <= 0.
bool FieldReader::Stored(std::vector<std::uint8_t>& out, std::int32_t n, const char* field,
                         std::uint64_t start) {
  // Cleared first, so a count of 0 or less gives an empty result and not the previous contents.
  out.clear();
  if (n <= 0) return true;
  if (static_cast<std::uint64_t>(n) > stream_.Remaining())
    return Fail(field, start,
                "length " + std::to_string(n) + " is more than the " + std::to_string(stream_.Remaining()) +
                    " bytes left");
  out.resize(static_cast<std::size_t>(n));
  return stream_.Read(out.data(), out.size()) == out.size() || Fail(field, start, "cannot be read");
}

bool FieldReader::Bytes(std::vector<std::uint8_t>& out, const char* field) {
  // Taken before the length is read, so an error points at the start of the field and not at its
  // data.
  const std::uint64_t start = stream_.Position();
  std::int32_t n;
  return Int32(n, field) && Stored(out, n, field, start);
}

bool FieldReader::Text(std::u16string& out, const char* field) {
  std::vector<std::uint8_t> bytes;
  if (!Bytes(bytes, field)) return false;
  // Must come before the search for the zero byte, which means something only in the unscrambled
  // text: "ab", a zero and "cd" give "ab".
  UnscrambleText(bytes);
  const auto* chars = reinterpret_cast<const char*>(bytes.data());
  std::u16string text;
  // Ill-formed bytes read as U+FFFD, as the system's conversion gives them; they do not fail the read.
  static_cast<void>(
      Utf8ToUtf16(std::string_view(chars, std::find(chars, chars + bytes.size(), '\0') - chars), text));
  out = std::move(text);
  return true;
}

bool FieldReader::Packed(PackedBytes& out, const char* field) {
  const std::uint64_t start = stream_.Position();
  std::int32_t n;
  // Both lengths are stored ahead of the data, so n is held back until the unpacked length has
  // been read.
  return Int32(n, field) && Int32(out.unpackedLength, field) && Stored(out.stored, n, field, start);
}

bool FieldReader::Count(std::size_t& count, std::size_t minimumElementBytes, const char* field) {
  const std::uint64_t start = stream_.Position();
  std::int32_t n;
  if (!Int32(n, field)) return false;
  count = n > 0 ? static_cast<std::size_t>(n) : 0;
  // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 100
  // bytes left and at least 16 for each element, 6 pass and 7 fail. The minimum must not be 0.
  if (count <= stream_.Remaining() / minimumElementBytes) return true;
  return Fail(field, start,
              "count " + std::to_string(n) + " cannot fit in the " + std::to_string(stream_.Remaining()) +
                  " bytes left");
}

bool FieldReader::Blob(parlo::Blob& out, const char* field) {
  std::int32_t ignored;
  // The leading number is not used but has to be consumed, or it would be taken for the length.
  return Int32(ignored, field) && Bytes(out.bytes, field);
}

bool FieldReader::Value(ProtectedValue& out, const char* field) {
  if (!Int32(out.kind, field)) return false;
  // Kind 1 is already enciphered and is kept as stored. Any other kind is read as text and
  // enciphered here, so out.cipher holds cipher bytes either way, while out.kind still tells how
  // the file stored the value.
  if (out.kind == 1) return Bytes(out.cipher, field);
  std::u16string plain;
  if (!Text(plain, field)) return false;
  out.cipher = EncryptValue(plain, valueKey_).cipher;
  return true;
}

bool FieldReader::Form(FormDefinition& f) {
  std::int32_t r;
  if (!Int32(r, "recordVersion")) return false;
  f.recordVersion = r;
  // Each field is present only from the record version given before its group.
  if (r >= 1) {
    // && runs from left to right, so this chain is the stored order of the fields. Moving one
    // would make all later reads take the wrong bytes.
    if (!(Text(f.name, "name") && Flag(f.centred, "centred") && Int32(f.x, "x") && Int32(f.y, "y") &&
          Int32(f.sizeUnit, "sizeUnit") && Int32(f.width, "width") && Int32(f.height, "height") &&
          Int32(f.windowMode, "windowMode") && Int32(f.styleIndex, "styleIndex") &&
          Flag(f.maximizeBox, "maximizeBox") && Flag(f.minimizeBox, "minimizeBox") &&
          Flag(f.systemMenu, "systemMenu") && Int32(f.initialState, "initialState") &&
          Flag(f.scaleContent, "scaleContent") && Flag(f.keepAspect, "keepAspect") &&
          Flag(f.visible, "visible") && Flag(f.topmost, "topmost") &&
          Int32(f.reservedNumber1, "reservedNumber1") && Int32(f.reservedNumber2, "reservedNumber2") &&
          Int32(f.alpha, "alpha") && Int32(f.reservedNumber3, "reservedNumber3") &&
          Int32(f.fadeIn, "fadeIn") && Int32(f.fadeOut, "fadeOut") && Text(f.reservedText, "reservedText") &&
          Flag(f.escCloses, "escCloses") && Flag(f.altF4Closes, "altF4Closes") && Bytes(f.movie, "movie")))
      return false;
  }
  // The groups add up: a record of version 4 reads groups 1 to 4 and keeps the defaults for the
  // rest, such as the title "form". Version 0 or below ends after the version number.
  if (r >= 2 && !Packed(f.maskBitmap, "maskBitmap")) return false;
  if (r >= 3 && !Int32(f.backgroundColour, "backgroundColour")) return false;
  if (r >= 4 && !Flag(f.titleBarHidden, "titleBarHidden")) return false;
  if (r >= 5 &&
      !(Int32(f.leftButtonMode, "leftButtonMode") && Int32(f.middleButtonMode, "middleButtonMode") &&
        Int32(f.rightButtonMode, "rightButtonMode")))
    return false;
  // From version 6 on the stored title replaces the default, even when it is empty.
  if (r >= 6 && !Text(f.title, "title")) return false;
  if (r >= 7 && !Int32(f.positionUnit, "positionUnit")) return false;
  if (r >= 8 && !(Bytes(f.previewMovie, "previewMovie") && Bytes(f.configurationMovie, "configurationMovie")))
    return false;
  if (r >= 9 && !(Flag(f.fixedMovieSize, "fixedMovieSize") && Int32(f.surroundColour, "surroundColour")))
    return false;
  if (r >= 10 && !(Int32(f.fixedWidth, "fixedWidth") && Int32(f.fixedHeight, "fixedHeight"))) return false;
  if (r >= 11 && !Bytes(f.movieKey, "movieKey")) return false;
  if (r >= 12 && !Int32(f.movieVersion, "movieVersion")) return false;
  return true;
}

}  // namespace parlo
