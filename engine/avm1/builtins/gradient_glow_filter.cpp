// flash.filters.GradientGlowFilter: its constructor's parameters, in order, with their defaults
// (the gradient bevel's are the same).
#include "engine/avm1/builtins/bitmap_filter.h"

namespace parlo::avm1 {
namespace {
using T = FilterParameter::Type;
}  // namespace

const FilterParameter kGradientFilterParameters[] = {
    {u"distance", T::Number, 4}, {u"angle", T::Number, 45},
    {u"colors", T::Array},       {u"alphas", T::Array},
    {u"ratios", T::Array},       {u"blurX", T::Number, 4},
    {u"blurY", T::Number, 4},    {u"strength", T::Number, 1},
    {u"quality", T::Number, 1},  {u"type", T::String, 0, u"inner"},
    {u"knockout", T::Boolean, 0}};
const size_t kGradientFilterParameterCount = std::size(kGradientFilterParameters);

const FilterClass kGradientGlowFilter{u"GradientGlowFilter",
                                      swf::Filter::Kind::GradientGlow,
                                      {kGradientFilterParameters, kGradientFilterParameterCount}};

}  // namespace parlo::avm1
