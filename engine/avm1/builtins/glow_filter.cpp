// flash.filters.GlowFilter: its constructor's parameters, in order, with their defaults.
#include "engine/avm1/builtins/bitmap_filter.h"

namespace parlo::avm1 {
namespace {

using T = FilterParameter::Type;
// Arguments fill these by position: `new GlowFilter(0x00FF00, 0.5)` sets color and alpha, and
// leaves both blurs at 6 and the strength at 2. With no arguments the glow is red, 0xFF0000.
constexpr FilterParameter kParameters[] = {{u"color", T::Number, 0xFF0000}, {u"alpha", T::Number, 1},
                                           {u"blurX", T::Number, 6},        {u"blurY", T::Number, 6},
                                           {u"strength", T::Number, 2},     {u"quality", T::Number, 1},
                                           {u"inner", T::Boolean, 0},       {u"knockout", T::Boolean, 0}};

}  // namespace

const FilterClass kGlowFilter{u"GlowFilter", swf::Filter::Kind::Glow, kParameters};

}  // namespace parlo::avm1
