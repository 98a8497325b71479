// Value: what the script engine's stack, registers and properties hold.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace parlo::avm1 {

// A script object. The collected heap defines it; a Value only refers to one. The pointer does
// not own: the heap keeps the object alive while something it traces (a stack, a register, a
// property) holds the Value, and collects only at safe points, so a Value never outlives the
// heap's knowledge of it.
class Object;

struct Undefined {
  friend bool operator==(Undefined, Undefined) = default;
};
struct Null {
  friend bool operator==(Null, Null) = default;
};

// One of undefined, null, a boolean, a number (IEEE double; integers too), a string (UTF-16, as
// every text in the engine) or an object. Cheap to copy: a string is shared, never changed.
class Value {
 public:
  enum class Type { Undefined, Null, Boolean, Number, String, Object };

  Value() = default;
  Value(Null n) : data_(n) {}
  Value(bool b) : data_(b) {}
  Value(double n) : data_(n) {}
  Value(std::u16string s) : data_(std::make_shared<const std::u16string>(std::move(s))) {}
  Value(const char16_t* s) : Value(std::u16string(s)) {}
  explicit Value(Object* object) : data_(object) {}

  Type type() const { return static_cast<Type>(data_.index()); }
  bool IsUndefined() const { return type() == Type::Undefined; }
  bool IsNull() const { return type() == Type::Null; }
  bool IsBoolean() const { return type() == Type::Boolean; }
  bool IsNumber() const { return type() == Type::Number; }
  bool IsString() const { return type() == Type::String; }
  bool IsObject() const { return type() == Type::Object; }

  // Each accessor requires the matching type.
  bool AsBoolean() const { return std::get<bool>(data_); }
  double AsNumber() const { return std::get<double>(data_); }
  const std::u16string& AsString() const { return *std::get<Text>(data_); }
  Object* AsObject() const { return std::get<Object*>(data_); }

 private:
  using Text = std::shared_ptr<const std::u16string>;
  // The order is that of Type.
  std::variant<Undefined, Null, bool, double, Text, Object*> data_;
};

}  // namespace parlo::avm1
