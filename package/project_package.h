// ProjectPackage: the whole project as read from the package appended to an executable (or a
// stand-alone fallback file): settings, form definitions, embedded content, protected texts.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "package/form_definition.h"
#include "package/package_records.h"

namespace parlo {

// The 8 bytes that precede the package. Built at run time so the runtime's own image never holds
// them in one piece (the search would stop inside the executable otherwise).
std::array<std::uint8_t, 8> PackageMagic();

inline constexpr std::int32_t kNewestFormatVersion = 11;

class ProjectPackage {
 public:
  // Maps order names by UTF-16 code units, exactly and case-sensitively.
  using ValueMap = std::map<std::u16string, ProtectedValue>;
  using BlobMap = std::map<std::u16string, Blob>;

  // Empties the package, finds the magic and reads the root record after it. False on a missing
  // file or magic and on any short or malformed field; members read before the failure stay filled.
  [[nodiscard]] bool LoadFromFile(std::u16string_view path);
  // Why the last load failed: what was read, at which file offset, what was wrong
  // ("forms[0].movie at offset 312: length 5000 is more than the 20 bytes left"). Holds no
  // content of the package.
  const std::string& loadError() const { return loadError_; }

  std::int32_t formatVersion() const { return formatVersion_; }
  std::int32_t applicationType() const { return applicationType_; }  // 1 saver, 2 kiosk
  const std::u16string& title() const { return title_; }
  const std::u16string& reservedText1() const { return reservedText1_; }
  bool trayIconAtStart() const { return trayIconAtStart_; }
  bool taskbarButton() const { return taskbarButton_; }
  bool splashEnabled() const { return splashEnabled_; }
  const std::u16string& reservedText2() const { return reservedText2_; }
  std::int32_t splashWidth() const { return splashWidth_; }
  std::int32_t splashHeight() const { return splashHeight_; }
  std::int32_t splashDuration() const { return splashDuration_; }
  const std::vector<FormDefinition>& forms() const { return forms_; }
  const std::vector<Blob>& extensionModules() const { return extensionModules_; }
  const ValueMap& projectStrings() const { return projectStrings_; }
  const BlobMap& embeddedFiles() const { return embeddedFiles_; }
  const std::vector<ProtectedValue>& reservedList() const { return reservedList_; }
  const std::array<std::int32_t, 4>& reservedNumbers() const { return reservedNumbers_; }
  bool reservedFlag1() const { return reservedFlag1_; }
  const std::u16string& reservedText3() const { return reservedText3_; }
  bool passwordRequired() const { return passwordRequired_; }
  std::int32_t reservedNumber5() const { return reservedNumber5_; }
  const PackedBytes& splashImage() const { return splashImage_; }
  const std::u16string& password() const { return password_; }
  const PackedBytes& trayIconImage() const { return trayIconImage_; }
  const ValueMap& projectVariables() const { return projectVariables_; }
  const std::array<std::u16string, 7>& reservedTexts() const { return reservedTexts_; }
  bool reservedFlag2() const { return reservedFlag2_; }

 private:
  friend class RootRecordReader;

  std::int32_t formatVersion_ = 0;
  std::int32_t applicationType_ = 0;
  std::u16string title_;
  std::u16string reservedText1_;
  bool trayIconAtStart_ = false;
  bool taskbarButton_ = false;
  bool splashEnabled_ = false;
  std::u16string reservedText2_;
  std::int32_t splashWidth_ = 0;
  std::int32_t splashHeight_ = 0;
  std::int32_t splashDuration_ = 0;
  std::vector<FormDefinition> forms_;
  std::vector<Blob> extensionModules_;
  ValueMap projectStrings_;
  BlobMap embeddedFiles_;
  std::vector<ProtectedValue> reservedList_;
  std::array<std::int32_t, 4> reservedNumbers_{};
  bool reservedFlag1_ = false;
  std::u16string reservedText3_;
  bool passwordRequired_ = false;
  std::int32_t reservedNumber5_ = 0;
  PackedBytes splashImage_;
  std::u16string password_;
  PackedBytes trayIconImage_;
  ValueMap projectVariables_;
  std::array<std::u16string, 7> reservedTexts_;
  bool reservedFlag2_ = false;
  std::string loadError_;
};

}  // namespace parlo
