// Every row of conversions.txt (proven in the reference player by conversion_oracle.py) against
// our conversions, for each SWF version the row names. The table syntax is explained at the top
// of conversion_table.py.
#include "engine/avm1/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion_table.h"
#include "engine/avm1/global_functions.h"
#include "engine/avm1/number_text.h"
#include "support/text_conversion.h"

namespace parlo::avm1 {
namespace {

// Parses a text table of conversion cases into rows, then runs each row's operation under the
// versions of its inclusive range and compares the results as text. ReadTable gives a LineReader
// one line at a time and reads, in order, the operation, the versions, the inputs, the arrow and
// the expected string. Answer then picks the conversions by operation name. A malformed row or an
// unknown operation throws, so it fails the test instead of being passed over. Two further tests
// call the conversions directly, without the table.
struct Row {
  int line = 0;
  std::string op;
  int low = 0, high = 0;
  std::vector<Value> inputs;
  std::u16string expected;
};

class LineReader {
 public:
  explicit LineReader(const std::string& text) : text_(text) {}

  void Blanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  // Matches a prefix, not a whole word, so "," and "=>" are found with or without blanks around
  // them. On a mismatch nothing but the leading blanks is consumed, and the caller can try another
  // word at the same place.
  bool Take(const std::string& word) {
    Blanks();
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }
  std::string Word() {
    Blanks();
    std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ' ') ++at_;
    return text_.substr(start, at_ - start);
  }
  // A JSON string literal, as UTF-16.
  std::u16string Quoted() {
    Blanks();
    if (!Take("\"")) throw std::runtime_error("expected a string");
    std::u16string out;
    std::string plain;
    // Plain bytes gather until a whole run can be converted, since one character may take several
    // bytes of UTF-8. Each escape flushes first, which keeps converted text and escaped units in
    // order.
    auto flush = [&] {
      std::u16string part;
      if (!Utf8ToUtf16(plain, part)) throw std::runtime_error("bad UTF-8");
      out += part;
      plain.clear();
    };
    while (true) {
      if (at_ >= text_.size()) throw std::runtime_error("unterminated string");
      char c = text_[at_++];
      if (c == '"') break;
      if (c != '\\') {
        plain += c;
        continue;
      }
      flush();
      // at() throws when the backslash ends the line, and ReadTable reports that with the line
      // number.
      char e = text_.at(at_++);
      switch (e) {
        case 'n':
          out += u'\n';
          break;
        case 't':
          out += u'\t';
          break;
        case 'r':
          out += u'\r';
          break;
        case 'b':
          out += u'\b';
          break;
        case 'f':
          out += u'\f';
          break;
        case 'u':
          out += static_cast<char16_t>(std::stoul(text_.substr(at_, 4), nullptr, 16));
          at_ += 4;
          break;
        default:
          out += static_cast<char16_t>(e);
          break;
      }
    }
    flush();
    return out;
  }
  Value Literal() {
    Blanks();
    if (text_.compare(at_, 1, "\"") == 0) return Value(Quoted());
    // Tried before strtod, which cannot read undefined, null, true or false.
    for (auto [word, value] : {std::pair{"undefined", Value()},
                               {"null", Value(Null{})},
                               {"true", Value(true)},
                               {"false", Value(false)},
                               {"NaN", Value(std::numeric_limits<double>::quiet_NaN())},
                               {"Infinity", Value(std::numeric_limits<double>::infinity())},
                               {"-Infinity", Value(-std::numeric_limits<double>::infinity())}}) {
      if (Take(word)) return value;
    }
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    // strtod stops at the first character that cannot belong to the number. For "1.5, 2" end lands
    // on the comma, at_ moves by 3, and ReadTable can take the comma next.
    double number = std::strtod(start, &end);
    if (end == start) throw std::runtime_error("no literal");
    at_ += end - start;
    return Value(number);
  }
  bool AtEnd() {
    Blanks();
    return at_ == text_.size();
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

std::vector<Row> ReadTable() {
  std::istringstream file(kConversionTable);
  std::vector<Row> rows;
  std::string text;
  // Skipped blank and comment lines still count, so the number in a message is the line's place in
  // the table.
  for (int line = 1; std::getline(file, text); ++line) {
    if (text.find_first_not_of(' ') == std::string::npos || text[text.find_first_not_of(' ')] == '#')
      continue;
    try {
      LineReader reader(text);
      Row row;
      row.line = line;
      row.op = reader.Word();
      std::string versions = reader.Word();
      // "5-8" gives low 5 and high 8. Without a dash, substr(0, npos) is the whole word, so "6"
      // gives 6 for both.
      std::size_t dash = versions.find('-');
      row.low = std::stoi(versions.substr(0, dash));
      row.high = dash == std::string::npos ? row.low : std::stoi(versions.substr(dash + 1));
      // At least one input is required, which lets Answer read inputs[0] unchecked.
      do {
        row.inputs.push_back(reader.Literal());
      } while (reader.Take(","));
      if (!reader.Take("=>")) throw std::runtime_error("expected =>");
      row.expected = reader.Quoted();
      if (!reader.AtEnd()) throw std::runtime_error("text after the expected value");
      rows.push_back(std::move(row));
    } catch (const std::exception& e) {
      throw std::runtime_error("conversions.txt:" + std::to_string(line) + ": " + e.what());
    }
  }
  return rows;
}

std::u16string Word(bool b) { return b ? u"true" : u"false"; }

// What the row's movie traces, computed by our functions.
std::u16string Answer(const Row& row, int version) {
  const Value& x = row.inputs[0];
  const std::string& op = row.op;
  if (op == "to_number" || op == "number_text") return NumberToString(ToNumber(x, version));
  if (op == "to_string") return ToString(x, version);
  if (op == "to_boolean") return Word(ToBoolean(x, version));
  if (op == "to_int32") return NumberToString(ToInt32(ToNumber(x, version)));
  if (op == "to_uint32") return NumberToString(ToUint32(ToNumber(x, version)));
  if (op == "is_nan") return Word(IsNaN(x, version));
  if (op == "is_finite") return Word(IsFinite(x, version));
  std::u16string text = ToString(x, version);
  if (op == "parse_float") return NumberToString(ParseFloat(text));
  if (op == "escape") return Escape(text, version);
  if (op == "unescape") return Unescape(text, version);
  if (op == "parse_int") {
    // Stays empty for a row with one input, so ParseInt can tell a missing radix from a given one.
    std::optional<std::int32_t> radix;
    if (row.inputs.size() > 1) radix = ToInt32(ToNumber(row.inputs[1], version));
    return NumberToString(ParseInt(text, radix));
  }
  throw std::runtime_error("unknown operation " + op);
}

TEST(Conversions, EveryRowOfTheTableInEachOfItsVersions) {
  std::vector<Row> rows = ReadTable();
  // Without this an empty table would pass, as the loop would compare nothing.
  ASSERT_GT(rows.size(), 0u);
  for (const Row& row : rows) {
    for (int version = row.low; version <= row.high; ++version) {
      EXPECT_EQ(Utf16ToUtf8(Answer(row, version)), Utf16ToUtf8(row.expected))
          << "conversions.txt:" << row.line << " (" << row.op << ", version " << version << ")";
    }
  }
}

// Conversions the movie cannot show through trace.
TEST(Conversions, ObjectsAnswerAsAPlainObject) {
  // The pointer is null, so the conversions must answer from the value's type without following
  // it.
  Value object(static_cast<Object*>(nullptr));
  EXPECT_TRUE(ToBoolean(object, 6));
  EXPECT_EQ(ToString(object, 7), u"[object Object]");
  EXPECT_TRUE(std::isnan(ToNumber(object, 5)));
}

TEST(Conversions, Int32CutsLargeIntegersExactly) {
  EXPECT_EQ(ToInt32(18014398509481988.0), 4);  // 2^54 + 4: no precision lost on the way
  // This is -(2^53 + 2). 2^53 is a multiple of 2^32 and drops out, leaving -2. In the next case
  // -(2^32 + 1) leaves -1, which is 2^32 - 1 unsigned.
  EXPECT_EQ(ToInt32(-9007199254740994.0), -2);
  EXPECT_EQ(ToUint32(-4294967297.0), 4294967295u);
  EXPECT_EQ(ToInt32(-0.0), 0);
}

}  // namespace
}  // namespace parlo::avm1
