// Value: what the script engine's stack, registers and properties hold.
#pragma once
#include <memory>
#include <string>
#include <string_view>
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
// every text in the engine) or an object. Cheap to copy: a string is shared and never changes as
// its values see it. Appended shares the buffer too: a text built by appending again and again
// (s = s + t) grows in place, and a value that still holds a shorter part of that buffer gets a
// copy of its own part when it is read. So the reference AsString answers may change (or go)
// when script code runs; hold it only while none does.
class Value {
 public:
  enum class Type { Undefined, Null, Boolean, Number, String, Object };

  Value() = default;
  Value(Null n) : data_(n) {}
  Value(bool b) : data_(b) {}
  Value(double n) : data_(n) {}
  Value(std::u16string s) : data_(Text{std::make_shared<std::u16string>(std::move(s)), 0}) {
    auto& t = std::get<Text>(data_);
    t.length = t.buffer->size();
  }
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
  const std::u16string& AsString() const {
    auto& t = std::get<Text>(data_);
    if (t.buffer->size() != t.length)
      t.buffer = std::make_shared<std::u16string>(t.buffer->substr(0, t.length));
    return *t.buffer;
  }
  Object* AsObject() const { return std::get<Object*>(data_); }

  // The text of string `left` followed by `right`.
  static Value Appended(const Value& left, std::u16string_view right) {
    const auto& t = std::get<Text>(left.data_);
    Value out;
    if (t.buffer->size() == t.length) {
      // `left` ends where its buffer does: the buffer grows, `left` keeps seeing its own part.
      const char16_t* data = t.buffer->data();
      if (right.data() >= data && right.data() <= data + t.buffer->size()) {
        std::u16string copy(right);  // s + s: the buffer may move while it grows
        t.buffer->append(copy);
      } else {
        t.buffer->append(right);
      }
      out.data_ = Text{t.buffer, t.buffer->size()};
    } else {
      std::u16string joined = left.AsString();
      joined.append(right);
      out = Value(std::move(joined));
    }
    return out;
  }

 private:
  struct Text {
    std::shared_ptr<std::u16string> buffer;  // its first `length` characters are this text
    size_t length = 0;
  };
  // The order is that of Type. Reading a string may give it a buffer of its own.
  mutable std::variant<Undefined, Null, bool, double, Text, Object*> data_;
};

}  // namespace parlo::avm1
