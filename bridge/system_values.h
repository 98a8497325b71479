// The machine values the schema document reports, asked anew for every document.
#pragma once
#include <string>

namespace parlo {

class SystemValues {
 public:
  virtual ~SystemValues() = default;
  virtual std::u16string ExecutablePath() const = 0;  // full path of the running program
  virtual int PrimaryScreenWidth() const = 0;
  virtual int PrimaryScreenHeight() const = 0;
  // The shell folder of a CSIDL number as a file-system path; empty when it cannot be resolved.
  virtual std::u16string SpecialFolder(int csidl) const = 0;
  virtual std::u16string TempFolder() const = 0;
};

}  // namespace parlo
