// flash.filters.ColorMatrixFilter: its constructor's parameters, in order, with their defaults.
#include "engine/avm1/builtins/bitmap_filter.h"

namespace parlo::avm1 {
namespace {

using T = FilterParameter::Type;
constexpr double kIdentity[] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
constexpr FilterParameter kParameters[] = {{u"matrix", T::Array, 0, nullptr, kIdentity}};

}  // namespace

const FilterClass kColorMatrixFilter{u"ColorMatrixFilter", swf::Filter::Kind::ColorMatrix, kParameters};

}  // namespace parlo::avm1
