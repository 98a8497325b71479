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

  const std::string& error() const { return in_.error(); }

  bool Read() {
    auto& p = p_;
    if (!in_.Int32(p.formatVersion_, "formatVersion")) return false;
    const std::int32_t v = p.formatVersion_;
    // The first group is always present; each later one from the version given.
    if (!(in_.Int32(p.applicationType_, "applicationType") && in_.Text(p.title_, "title") &&
          in_.Text(p.reservedText1_, "reservedText1") && in_.Flag(p.trayIconAtStart_, "trayIconAtStart") &&
          in_.Flag(p.taskbarButton_, "taskbarButton") && in_.Flag(p.splashEnabled_, "splashEnabled") &&
          in_.Text(p.reservedText2_, "reservedText2") && in_.Int32(p.splashWidth_, "splashWidth") &&
          in_.Int32(p.splashHeight_, "splashHeight") && in_.Int32(p.splashDuration_, "splashDuration") &&
          List(p.forms_, kMinForm, "forms", [&](FormDefinition& f) { return in_.Form(f); })))
      return false;
    if (v >= 2 &&
        !List(p.extensionModules_, kMinBlob, "extensionModules", [&](Blob& b) { return in_.Blob(b, ""); }))
      return false;
    if (v >= 3 && !Map(p.projectStrings_, "projectStrings")) return false;
    if (v >= 4 && !Map(p.embeddedFiles_, "embeddedFiles")) return false;
    if (v >= 5) {
      if (!List(p.reservedList_, kMinValue, "reservedList",
                [&](ProtectedValue& value) { return in_.Value(value, ""); }))
        return false;
      for (auto& n : p.reservedNumbers_) {
        if (!in_.Int32(n, "reservedNumbers")) return false;
      }
      if (!(in_.Flag(p.reservedFlag1_, "reservedFlag1") && in_.Text(p.reservedText3_, "reservedText3") &&
            in_.Flag(p.passwordRequired_, "passwordRequired") &&
            in_.Int32(p.reservedNumber5_, "reservedNumber5")))
        return false;
    }
    if (v >= 6 && !in_.Packed(p.splashImage_, "splashImage")) return false;
    if (v >= 7 && !in_.Text(p.password_, "password")) return false;
    if (v >= 8 && !in_.Packed(p.trayIconImage_, "trayIconImage")) return false;
    if (v >= 9 && !Map(p.projectVariables_, "projectVariables")) return false;
    if (v >= 10) {
      for (auto& t : p.reservedTexts_) {
        if (!in_.Text(t, "reservedTexts")) return false;
      }
    }
    if (v >= 11 && !in_.Flag(p.reservedFlag2_, "reservedFlag2")) return false;
    return true;
  }

 private:
  // A count, then that many records read by `read` in the scope "name[i]", kept in stream order.
  template <typename Record, typename Read>
  bool List(std::vector<Record>& list, std::size_t min_record_size, const char* name, Read read) {
    std::size_t count;
    if (!in_.Count(count, min_record_size, name)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      in_.SetScope(std::string(name) + "[" + std::to_string(i) + "]");
      Record record;
      if (!read(record)) return false;
      list.push_back(std::move(record));
    }
    in_.SetScope("");
    return true;
  }

  bool ReadElement(ProtectedValue& value) { return in_.Value(value, "value"); }
  bool ReadElement(Blob& blob) { return in_.Blob(blob, "content"); }

  // Named elements; a repeated name keeps the later element.
  template <typename Element>
  bool Map(std::map<std::u16string, Element>& map, const char* name) {
    std::size_t count;
    if (!in_.Count(count, kMinNamed, name)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      in_.SetScope(std::string(name) + "[" + std::to_string(i) + "]");
      std::u16string key;  // fresh per element: an empty stored name must not inherit the last one
      Element element;
      if (!in_.Text(key, "name") || !ReadElement(element)) return false;
      map.insert_or_assign(std::move(key), std::move(element));
    }
    in_.SetScope("");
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
  if (!stream.Open(path, "rb")) {
    loadError_ = "the file cannot be opened";
    return false;
  }
  const auto magic = PackageMagic();
  if (!stream.SkipPast(magic)) {
    loadError_ = "no package magic in the " + std::to_string(stream.Position()) + " bytes of the file";
    return false;
  }
  RootRecordReader reader(*this, stream);
  if (reader.Read()) return true;
  loadError_ = reader.error();
  return false;
}

}  // namespace parlo
