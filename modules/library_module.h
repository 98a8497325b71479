// "qov.Application.Library": the package's embedded files copied out to disk or read as text.
#pragma once
#include "modules/built_in_method.h"
#include "modules/module_services.h"

namespace parlo {

inline constexpr char16_t kLibraryModuleName[] = u"qov.Application.Library";

class LibraryModule final : public BuiltInModule {
 public:
  // The execution path is the current directory, read at each call.
  LibraryModule(ModuleApplication& application, SystemAccess& system)
      : BuiltInModule(kLibraryModuleName), app_(application), system_(system) {}
  ~LibraryModule() { Destroy(); }
  bool Initialise() override;

 private:
  ModuleApplication& app_;
  SystemAccess& system_;
};

}  // namespace parlo
