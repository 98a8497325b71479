// flash.filters.BlurFilter: its constructor's parameters, in order, with their defaults.
#include "engine/avm1/builtins/bitmap_filter.h"

namespace parlo::avm1 {
namespace {

using T = FilterParameter::Type;
constexpr FilterParameter kParameters[] = {
    {u"blurX", T::Number, 4}, {u"blurY", T::Number, 4}, {u"quality", T::Number, 1}};

}  // namespace

const FilterClass kBlurFilter{u"BlurFilter", swf::Filter::Kind::Blur, kParameters};

}  // namespace parlo::avm1
