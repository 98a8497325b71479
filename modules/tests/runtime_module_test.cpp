/*
 * Checks how a module's method table looks up, owns and destroys its methods, and the defaults of
 * the module and method base classes. The tests register heap-made methods that raise a shared
 * counter when destroyed, so the number shows who freed what and when. A registered method belongs
 * to the table from then on and goes with a rejected duplicate, Shutdown or Destroy; a test must
 * not delete it itself.
 */
#include "modules/runtime_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/tests/fakes.h"

namespace parlo {
namespace {

using namespace parlo::testing;

// Counts how many of its kind were destroyed, so ownership of the table is visible.
class CountedMethod : public RuntimeMethod {
 public:
  // The counter is held by reference and must be declared before the module, whose destruction may
  // still raise it.
  CountedMethod(std::u16string name, int& destroyed) : name_(std::move(name)), destroyed_(destroyed) {}
  ~CountedMethod() override { ++destroyed_; }
  const ExtChar* Invoke(FormInterface&, const ArgumentList&) override { return result.c_str(); }
  const ExtChar* GetName() override { return ToExt(name_); }

 private:
  std::u16string name_;
  int& destroyed_;
};

TEST(RuntimeModule, FindsMethodsExactlyAndKeepsTheFirstOfAName) {
  int destroyed = 0;
  ScriptedModule module{u"qov.Test"};
  auto* first = new CountedMethod(u"open", destroyed);
  auto* second = new CountedMethod(u"open", destroyed);
  module.RegisterMethod(first);
  module.RegisterMethod(second);  // rejected: the table owns it, so it is destroyed at once
  // Treating this as a duplicate would destroy the object the table still points to.
  module.RegisterMethod(first);   // the same object again changes nothing
  module.RegisterMethod(nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(module.FindMethod(ToExt(u"open")), first);
  EXPECT_EQ(module.FindMethod(ToExt(u"Open")), nullptr);
  // A prefix is no match either.
  EXPECT_EQ(module.FindMethod(ToExt(u"ope")), nullptr);
  EXPECT_EQ(module.FindMethod(ToExt(u"")), nullptr);
  EXPECT_EQ(module.FindMethod(nullptr), nullptr);
}

TEST(RuntimeModule, ShutdownDestroysEveryMethodAndEmptiesTheTable) {
  int destroyed = 0;
  {
    ScriptedModule module{u"qov.Test"};
    module.RegisterMethod(new CountedMethod(u"b", destroyed));
    module.RegisterMethod(new CountedMethod(u"a", destroyed));
    EXPECT_EQ(MethodNames(module), (std::vector<std::u16string>{u"a", u"b"}));  // by name
    // The qualified name runs the base class's own Shutdown, even if ScriptedModule overrides it.
    module.RuntimeModule::Shutdown();
    EXPECT_TRUE(MethodNames(module).empty());
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(module.FindMethod(ToExt(u"a")), nullptr);
    module.RegisterMethod(new CountedMethod(u"c", destroyed));  // usable again after Shutdown
    EXPECT_NE(module.FindMethod(ToExt(u"c")), nullptr);
    // Destroy empties the table too, but it must leave the module itself alive: this one is a
    // local object and is used again below.
    module.Destroy();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(module.FindMethod(ToExt(u"c")), nullptr);
    EXPECT_TRUE(MethodNames(module).empty());
  }
  EXPECT_EQ(destroyed, 3);  // nothing is destroyed twice at the end of the object
}

TEST(RuntimeModule, ConstructorCopiesTheTextFieldsBounded) {
  // Of the 400 characters the name field keeps the first 259.
  const std::u16string longName(400, u'n');
  ScriptedModule module{longName};
  EXPECT_EQ(FromExt(module.author), u"Tests");
  EXPECT_EQ(FromExt(module.version), u"1.0.0");
  EXPECT_EQ(FromExt(module.name), std::u16string(259, u'n'));
  EXPECT_EQ(module.bridge, nullptr);
  EXPECT_EQ(module.reserved, 1);
}

TEST(RuntimeMethod, BaseIsNotRawAndRawInvokeAnswersNothing) {
  int destroyed = 0;
  auto* method = new CountedMethod(u"m", destroyed);
  FakeForm form;
  const ExtChar* arg = ToExt(u"x");
  EXPECT_FALSE(method->IsRaw());
  EXPECT_EQ(method->InvokeRaw(form, 1, &arg), nullptr);
  // This method was never registered, so no table owns it and the test frees it through Destroy.
  method->Destroy();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace parlo
