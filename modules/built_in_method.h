// The pieces every built-in module shares: the author and version they report, a Poll that does
// nothing, and a method object made of a name and a function.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "bridge/argument_list.h"
#include "parlo/extension.h"

namespace parlo {

inline constexpr char16_t kBuiltInAuthor[] = u"Corvane";
inline constexpr char16_t kBuiltInVersion[] = u"1.0.0";

// A built-in method: its name and what it does; the answer lives in the method until its next call.
class BuiltInMethod final : public RuntimeMethod {
 public:
  using Body = std::function<std::u16string(FormInterface&, const ArgumentList&)>;
  BuiltInMethod(std::u16string_view name, Body body) : name_(name), body_(std::move(body)) {}

  const ExtChar* Invoke(FormInterface& form, const ArgumentList& args) override {
    AssignText(result, body_(form, args));
    return result.c_str();
  }
  const ExtChar* GetName() override { return ToExt(name_); }

 private:
  std::u16string name_;
  Body body_;
};

class BuiltInModule : public RuntimeModule {
 public:
  explicit BuiltInModule(const char16_t* moduleName)
      : RuntimeModule(ToExt(kBuiltInAuthor), ToExt(kBuiltInVersion), ToExt(moduleName)) {}
  void Poll() override {}

 protected:
  ~BuiltInModule() = default;
  void Add(std::u16string_view name, BuiltInMethod::Body body) {
    RegisterMethod(new BuiltInMethod(name, std::move(body)));
  }
};

}  // namespace parlo
