#include "package/field_reader.h"

#include <algorithm>

#include "package/scramble.h"
#include "package/value_cipher.h"
#include "support/text_conversion.h"

namespace parlo {

bool FieldReader::Text(std::u16string& out) {
  std::int32_t n;
  if (!Int32(n)) return false;
  if (n <= 0) {
    out.clear();
    return true;
  }
  const auto count = static_cast<std::size_t>(n);
  if (count > stream_.Remaining()) return false;
  std::vector<std::uint8_t> bytes(count);
  if (stream_.Read(bytes.data(), count) != count) return false;
  UnscrambleText(bytes);
  const auto* chars = reinterpret_cast<const char*>(bytes.data());
  std::u16string text;
  // Ill-formed bytes read as U+FFFD, as the system's conversion gives them; they do not fail the read.
  static_cast<void>(
      Utf8ToUtf16(std::string_view(chars, std::find(chars, chars + count, '\0') - chars), text));
  out = std::move(text);
  return true;
}

bool FieldReader::Bytes(std::vector<std::uint8_t>& out) {
  std::int32_t n;
  if (!Int32(n)) return false;
  out.clear();
  if (n <= 0) return true;
  const auto count = static_cast<std::size_t>(n);
  if (count > stream_.Remaining()) return false;
  out.resize(count);
  return stream_.Read(out.data(), count) == count;
}

bool FieldReader::Packed(PackedBytes& out) {
  std::int32_t n;
  if (!Int32(n) || !Int32(out.unpackedLength)) return false;
  out.stored.clear();
  if (n <= 0) return true;
  const auto count = static_cast<std::size_t>(n);
  if (count > stream_.Remaining()) return false;
  out.stored.resize(count);
  return stream_.Read(out.stored.data(), count) == count;
}

bool FieldReader::Count(std::size_t& count, std::size_t minimumElementBytes) {
  std::int32_t n;
  if (!Int32(n)) return false;
  count = n > 0 ? static_cast<std::size_t>(n) : 0;
  return count <= stream_.Remaining() / minimumElementBytes;
}

bool FieldReader::Blob(parlo::Blob& out) {
  std::int32_t ignored;
  return Int32(ignored) && Bytes(out.bytes);
}

bool FieldReader::Value(ProtectedValue& out) {
  if (!Int32(out.kind)) return false;
  if (out.kind == 1) return Bytes(out.cipher);
  std::u16string plain;
  if (!Text(plain)) return false;
  out.cipher = EncryptValue(plain).cipher;
  return true;
}

bool FieldReader::Form(FormDefinition& f) {
  std::int32_t r;
  if (!Int32(r)) return false;
  f.recordVersion = r;
  // Each field is present only from the record version given before its group.
  if (r >= 1) {
    if (!(Text(f.name) && Flag(f.centred) && Int32(f.x) && Int32(f.y) && Int32(f.sizeUnit) &&
          Int32(f.width) && Int32(f.height) && Int32(f.windowMode) && Int32(f.styleIndex) &&
          Flag(f.maximizeBox) && Flag(f.minimizeBox) && Flag(f.systemMenu) && Int32(f.initialState) &&
          Flag(f.scaleContent) && Flag(f.keepAspect) && Flag(f.visible) && Flag(f.topmost) &&
          Int32(f.reservedNumber1) && Int32(f.reservedNumber2) && Int32(f.alpha) &&
          Int32(f.reservedNumber3) && Int32(f.fadeIn) && Int32(f.fadeOut) && Text(f.reservedText) &&
          Flag(f.escCloses) && Flag(f.altF4Closes) && Bytes(f.movie)))
      return false;
  }
  if (r >= 2 && !Packed(f.maskBitmap)) return false;
  if (r >= 3 && !Int32(f.backgroundColour)) return false;
  if (r >= 4 && !Flag(f.titleBarHidden)) return false;
  if (r >= 5 && !(Int32(f.leftButtonMode) && Int32(f.middleButtonMode) && Int32(f.rightButtonMode)))
    return false;
  if (r >= 6 && !Text(f.title)) return false;
  if (r >= 7 && !Int32(f.positionUnit)) return false;
  if (r >= 8 && !(Bytes(f.previewMovie) && Bytes(f.configurationMovie))) return false;
  if (r >= 9 && !(Flag(f.fixedMovieSize) && Int32(f.surroundColour))) return false;
  if (r >= 10 && !(Int32(f.fixedWidth) && Int32(f.fixedHeight))) return false;
  if (r >= 11 && !Bytes(f.movieKey)) return false;
  if (r >= 12 && !Int32(f.movieVersion)) return false;
  return true;
}

}  // namespace parlo
