#include "package/project_package.h"

#include "package/field_reader.h"

namespace parlo {

std::array<std::uint8_t, 8> PackageMagic() {
  // Stored masked; the volatile mask keeps the compiler from folding the plain bytes into the image.
  static constexpr std::uint8_t kMasked[8] = {0x14 ^ 0xA5, 0x09 ^ 0xA5, 0x13 ^ 0xA5, 0x49 ^ 0xA5,
                                              0x49 ^ 0xA5, 0x13 ^ 0xA5, 0x09 ^ 0xA5, 0x14 ^ 0xA5};
  volatile std::uint8_t mask = 0xA5;
  std::array<std::uint8_t, 8> magic{};
  for (std::size_t i = 0; i < magic.size(); ++i) magic[i] = kMasked[i] ^ mask;
  return magic;
}

namespace {

// Smallest stream sizes of the child elements, which bound every count by the bytes left.
constexpr std::size_t kMinForm = 4;
constexpr std::size_t kMinBlob = 8;
constexpr std::size_t kMinValue = 8;
constexpr std::size_t kMinNamed = 4 + 8;

}  // namespace

class RootRecordReader {
 public:
  RootRecordReader(ProjectPackage& package, FileStream& stream) : p_(package), in_(stream) {}

  bool Read() {
    auto& p = p_;
    if (!in_.Int32(p.formatVersion_)) return false;
    const std::int32_t v = p.formatVersion_;
    // The first group is always present; each later one from the version given.
    if (!(in_.Int32(p.applicationType_) && in_.Text(p.title_) && in_.Text(p.reservedText1_) &&
          in_.Flag(p.trayIconAtStart_) && in_.Flag(p.taskbarButton_) && in_.Flag(p.splashEnabled_) &&
          in_.Text(p.reservedText2_) && in_.Int32(p.splashWidth_) && in_.Int32(p.splashHeight_) &&
          in_.Int32(p.splashDuration_) && Forms()))
      return false;
    if (v >= 2 && !Blobs(p.extensionModules_)) return false;
    if (v >= 3 && !ValueMap(p.projectStrings_)) return false;
    if (v >= 4 && !BlobMap(p.embeddedFiles_)) return false;
    if (v >= 5) {
      if (!Values(p.reservedList_)) return false;
      for (auto& n : p.reservedNumbers_) {
        if (!in_.Int32(n)) return false;
      }
      if (!(in_.Flag(p.reservedFlag1_) && in_.Text(p.reservedText3_) && in_.Flag(p.passwordRequired_) &&
            in_.Int32(p.reservedNumber5_)))
        return false;
    }
    if (v >= 6 && !in_.Packed(p.splashImage_)) return false;
    if (v >= 7 && !in_.Text(p.password_)) return false;
    if (v >= 8 && !in_.Packed(p.trayIconImage_)) return false;
    if (v >= 9 && !ValueMap(p.projectVariables_)) return false;
    if (v >= 10) {
      for (auto& t : p.reservedTexts_) {
        if (!in_.Text(t)) return false;
      }
    }
    if (v >= 11 && !in_.Flag(p.reservedFlag2_)) return false;
    return true;
  }

 private:
  // A count, then that many records read by `read`, kept in stream order.
  template <typename Record, typename Read>
  bool List(std::vector<Record>& list, std::size_t min_record_size, Read read) {
    std::size_t count;
    if (!in_.Count(count, min_record_size)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      Record record;
      if (!read(record)) return false;
      list.push_back(std::move(record));
    }
    return true;
  }

  bool Forms() { return List(p_.forms_, kMinForm, [&](FormDefinition& f) { return in_.Form(f); }); }
  bool Blobs(std::vector<Blob>& list) { return List(list, kMinBlob, [&](Blob& b) { return in_.Blob(b); }); }
  bool Values(std::vector<ProtectedValue>& list) {
    return List(list, kMinValue, [&](ProtectedValue& v) { return in_.Value(v); });
  }

  // A repeated name keeps the later element.
  bool ValueMap(ProjectPackage::ValueMap& map) {
    std::size_t count;
    if (!in_.Count(count, kMinNamed)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      std::u16string name;
      ProtectedValue value;
      if (!in_.Text(name) || !in_.Value(value)) return false;
      map.insert_or_assign(std::move(name), std::move(value));
    }
    return true;
  }

  bool BlobMap(ProjectPackage::BlobMap& map) {
    std::size_t count;
    if (!in_.Count(count, kMinNamed)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      std::u16string name;  // fresh per element: an empty stored name must not inherit the last one
      Blob blob;
      if (!in_.Text(name) || !in_.Blob(blob)) return false;
      map.insert_or_assign(std::move(name), std::move(blob));
    }
    return true;
  }

  ProjectPackage& p_;
  FieldReader in_;
};

bool ProjectPackage::LoadFromFile(std::u16string_view path) {
  // Every load starts from an empty package, so a second attempt (the fallback file after a
  // damaged executable) never keeps forms or files of the first.
  *this = ProjectPackage();
  FileStream stream;
  if (!stream.Open(path, "rb")) return false;
  const auto magic = PackageMagic();
  if (!stream.SkipPast(magic)) return false;
  return RootRecordReader(*this, stream).Read();
}

}  // namespace parlo
