// The flash.filters objects of scripts. Each class is a table of its constructor's parameters,
// each one a property of its objects, and its objects convert to and from the filter records
// the renderer draws (MovieClip.filters hands out copies and takes lists of them).
#pragma once
#include <optional>
#include <span>

#include "engine/avm1/machine.h"
#include "engine/swf/filters.h"

namespace parlo::avm1 {

struct FilterParameter {
  enum class Type { Number, Boolean, String, Array };
  const char16_t* name;
  Type type;
  double number = 0;                   // the default of a number or a boolean
  const char16_t* text = nullptr;      // the default of a string
  std::span<const double> items = {};  // the default of an array
};

struct FilterClass {
  const char16_t* name;  // under flash.filters
  swf::Filter::Kind kind;
  std::span<const FilterParameter> parameters;
};

// One table per class, each in its own file.
extern const FilterClass kBlurFilter, kDropShadowFilter, kGlowFilter, kBevelFilter, kGradientGlowFilter,
    kGradientBevelFilter, kColorMatrixFilter, kConvolutionFilter;

// The parameters the gradient glow's and the gradient bevel's constructors share.
extern const FilterParameter kGradientFilterParameters[];
extern const size_t kGradientFilterParameterCount;

// A new filter object for the record.
Object* NewFilterObject(Machine& m, const swf::Filter& f);
// The record a filter object describes; nothing for anything else.
std::optional<swf::Filter> FilterOf(Machine& m, const Value& v);

}  // namespace parlo::avm1
