/*
 * Builds the global Math object: a table of functions and a set of constants. Most functions are
 * plain double-to-double wrappers that the templates Unary and Binary turn into native calls; min,
 * max and random do their own argument handling. Converting an argument can run a script's
 * valueOf, so which arguments are converted, and in what order, is part of the behaviour to keep.
 * One table serves both the Math object and the natives registered under 200.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

template <double (*F)(double)>
Value Unary(NativeCall& c) {
  double first = std::nan("");
  // Both conversions run even though F takes one number, because a second argument's valueOf may
  // have effects the script can see.
  for (size_t i = 0; i < std::min<size_t>(c.Count(), 2); ++i) {
    double n = c.machine.Num(c.Arg(i));  // the player converts the first two arguments
    if (i == 0) first = n;
  }
  return Value(c.Count() ? F(first) : std::nan(""));
}
double Abs(double x) { return std::fabs(x); }
// Halves go up, towards positive infinity: -2.5 gives floor(-2) = -2, where std::round would give
// -3.
double Round(double x) { return std::floor(x + 0.5); }
// Two arguments, converted first to last (valueOf runs in that order).
template <double (*F)(double, double)>
Value Binary(NativeCall& c) {
  double x = c.machine.Num(c.Arg(0));
  return Value(F(x, c.machine.Num(c.Arg(1))));
}
double Atan2(double y, double x) { return std::atan2(y, x); }
double Pow(double x, double y) { return std::pow(x, y); }
// Only the first two arguments are converted and compared.
Value Extreme(NativeCall& c, bool max) {
  std::vector<double> n;
  for (size_t i = 0; i < std::min<size_t>(c.Count(), 2); ++i) n.push_back(c.machine.Num(c.Arg(i)));
  // No arguments give the value that loses every comparison, but a single argument gives NaN, even
  // if it is a number. NaN is tested before comparing because std::max and std::min would give an
  // answer that depends on the order of the two.
  if (n.empty()) return Value(max ? -INFINITY : INFINITY);
  if (n.size() < 2 || std::isnan(n[0]) || std::isnan(n[1])) return Value(std::nan(""));
  return Value(max ? std::max(n[0], n[1]) : std::min(n[0], n[1]));
}
Value Max(NativeCall& c) { return Extreme(c, true); }
Value Min(NativeCall& c) { return Extreme(c, false); }
Value Random(NativeCall& c) {
  for (size_t i = 0; i < std::min<size_t>(c.Count(), 2); ++i)
    c.machine.Num(c.Arg(i));  // as every Math function
  // One generator is shared by every machine in the process and starts from a fixed seed, so the
  // same sequence of calls draws the same numbers in each run.
  static std::mt19937_64 random(20261218);
  return Value(std::uniform_real_distribution<double>(0, 1)(random));
}

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Nothing(double) { return std::nan(""); }

const BuiltinMethod kStatics[] = {
    {u"abs", Unary<Abs>},
    {u"min", Min},
    {u"max", Max},
    {u"sin", Unary<Sin>},
    {u"cos", Unary<Cos>},
    {u"atan2", Binary<Atan2>},
    {u"tan", Unary<Tan>},
    {u"exp", Unary<Exp>},
    {u"log", Unary<Log>},
    {u"sqrt", Unary<Sqrt>},
    {u"round", Unary<Round>},
    {u"random", Random},
    {u"floor", Unary<Floor>},
    {u"ceil", Unary<Ceil>},
    {u"atan", Unary<Atan>},
    {u"asin", Unary<Asin>},
    {u"acos", Unary<Acos>},
    {u"pow", Binary<Pow>},
};

}  // namespace

void InstallMath(Machine& m) {
  Object* math = m.NewObject();
  DefineMethods(m, math, kStatics);
  DefineNatives(m, 200, kStatics);
  m.nativeFallbacks[200] = Unary<Nothing>;  // converts its arguments as the others, answers NaN
  // A script can neither change, delete nor enumerate the constants.
  const uint8_t f = property_flags::DontEnum | property_flags::DontDelete | property_flags::ReadOnly;
  const std::pair<const char16_t*, double> constants[] = {
      {u"E", std::numbers::e},           {u"LN10", std::numbers::ln10},   {u"LN2", std::numbers::ln2},
      {u"LOG10E", std::numbers::log10e}, {u"LOG2E", std::numbers::log2e}, {u"PI", std::numbers::pi},
      {u"SQRT1_2", std::sqrt(0.5)},      {u"SQRT2", std::numbers::sqrt2}};
  for (auto& [name, value] : constants) math->Put(name, Value(value), f);
  m.global->Put(u"Math", Value(math), property_flags::DontEnum);
}

}  // namespace parlo::avm1
