// Calls the interface classes the way a separately built extension does: through the raw slots of
// the virtual table with the thiscall convention, so a shifted or reordered slot shows.
#include <gtest/gtest.h>

#include "bridge/tests/fakes.h"
#include "modules/runtime_module.h"

namespace parlo {
namespace {

using namespace parlo::testing;

template <class Result, class... Args>
Result CallSlot(void* object, int slot, Args... args) {
  using Fn = Result(__attribute__((thiscall)) *)(void*, Args...);
  void** table = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(table[slot])(object, args...);
}

class SlotForm : public FakeForm {
 public:
  void CallMovieFunction(const ExtChar* n, const ExtChar*, const ExtChar*) override { last = L"8:" + std::wstring(n); }
  void CallMovieFunctionAgain(const ExtChar* n, const ExtChar*, const ExtChar*) override {
    last = L"9:" + std::wstring(n);
  }
  void SetKeyPressExits(bool exits) override { last = exits ? L"104:true" : L"104:false"; }
  bool InvokeXml(const ExtChar* request) override {
    last = L"105:" + std::wstring(request);
    return true;
  }
  bool SetCallVariable(const ExtChar* n, const ExtChar* a) override {
    last = L"106:" + std::wstring(n) + L"|" + a;
    return true;
  }
  void Destroy() override { last = L"0"; }
  std::wstring last;
};

TEST(ExtensionAbi, FormInterfaceSlots) {
  SlotForm form;
  form.id = 7;
  EXPECT_EQ(CallSlot<std::int32_t>(&form, 1), 7);
  CallSlot<void>(&form, 8, L"f", L"", L"");
  EXPECT_EQ(form.last, L"8:f");
  CallSlot<void>(&form, 9, L"g", L"", L"");
  EXPECT_EQ(form.last, L"9:g");
  CallSlot<void>(&form, 104, true);
  EXPECT_EQ(form.last, L"104:true");
  EXPECT_TRUE(CallSlot<bool>(&form, 105, L"<invoke/>"));
  EXPECT_EQ(form.last, L"105:<invoke/>");
  EXPECT_TRUE(CallSlot<bool>(&form, 106, L"n", L"a"));
  EXPECT_EQ(form.last, L"106:n|a");
  CallSlot<void>(&form, 0);
  EXPECT_EQ(form.last, L"0");
  // The data members follow the table pointer in their declared order.
  form.eiReady = true;
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&form)[4], 1);
}

TEST(ExtensionAbi, RuntimeModuleAndMethodSlots) {
  ScriptedModule module{u"qov.Extensions.Abi"};
  ScriptedMethod* method = module.Add(u"echo", u"answer", true);

  EXPECT_TRUE(CallSlot<bool>(&module, 1));  // Initialise
  EXPECT_EQ(CallSlot<RuntimeMethod*>(&module, 3, ToExt(u"echo")), method);
  CallSlot<void>(&module, 4);  // Poll
  EXPECT_EQ(module.polls, 1);
  auto* second = new ScriptedMethod(u"second", u"");
  CallSlot<void>(&module, 5, static_cast<RuntimeMethod*>(second));  // RegisterMethod
  EXPECT_EQ(module.FindMethod(ToExt(u"second")), second);

  EXPECT_STREQ(CallSlot<const ExtChar*>(method, 2), L"echo");  // GetName
  EXPECT_TRUE(CallSlot<bool>(method, 3));                       // IsRaw
  FakeForm form;
  const ExtChar* args[] = {L"one", L"two"};
  EXPECT_STREQ(CallSlot<const ExtChar*>(method, 4, static_cast<FormInterface*>(&form), std::int32_t{2},
                                        static_cast<const ExtChar* const*>(args)),
               L"answer");  // InvokeRaw
  ASSERT_EQ(method->calls.size(), 1u);
  EXPECT_EQ(method->calls[0].args, (std::vector<std::u16string>{u"one", u"two"}));

  CallSlot<void>(&module, 2);  // Shutdown
  EXPECT_EQ(module.shutdowns, 1);
  EXPECT_EQ(module.FindMethod(ToExt(u"echo")), nullptr);

  // The name field sits where extensions read it.
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(&module) + 1044),
               L"qov.Extensions.Abi");
}

}  // namespace
}  // namespace parlo
