// flash.filters.ConvolutionFilter: its constructor's parameters, in order, with their defaults.
#include "engine/avm1/builtins/bitmap_filter.h"

namespace parlo::avm1 {
namespace {

using T = FilterParameter::Type;
constexpr FilterParameter kParameters[] = {
    {u"matrixX", T::Number, 0}, {u"matrixY", T::Number, 0}, {u"matrix", T::Array},
    {u"divisor", T::Number, 1}, {u"bias", T::Number, 0},    {u"preserveAlpha", T::Boolean, 1},
    {u"clamp", T::Boolean, 1},  {u"color", T::Number, 0},   {u"alpha", T::Number, 0}};

}  // namespace

const FilterClass kConvolutionFilter{u"ConvolutionFilter", swf::Filter::Kind::Convolution, kParameters};

}  // namespace parlo::avm1
