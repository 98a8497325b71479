// What the sample libraries share: a raw method made of a function, and the two exports every
// extension library has.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "parlo/extension.h"

namespace sample {

using parlo::ExtChar;
using parlo::FormInterface;
using Arguments = std::vector<std::wstring>;
using Body = std::function<std::wstring(FormInterface& form, const Arguments& args)>;

// A method the runtime calls through InvokeRaw: the arguments arrive as zero-terminated texts, the
// answer is kept in the method's own text until its next call.
class RawMethod final : public parlo::RuntimeMethod {
 public:
  RawMethod(const wchar_t* name, Body body) : name_(name), body_(std::move(body)) {}

  const ExtChar* Invoke(FormInterface&, const parlo::ArgumentList&) override { return result.c_str(); }
  const ExtChar* GetName() override { return name_.c_str(); }
  bool IsRaw() override { return true; }
  const ExtChar* InvokeRaw(FormInterface& form, std::int32_t count, const ExtChar* const* args) override {
    Arguments copied;
    for (std::int32_t i = 0; i < count && args && args[i]; ++i) copied.emplace_back(args[i]);
    const std::wstring answer = body_(form, copied);
    result.Assign(answer.c_str(), answer.size());
    return result.c_str();
  }

 private:
  std::wstring name_;
  Body body_;
};

}  // namespace sample

#define SAMPLE_EXPORT extern "C" __declspec(dllexport)
