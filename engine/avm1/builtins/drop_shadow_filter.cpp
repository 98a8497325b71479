// flash.filters.DropShadowFilter: its constructor's parameters, in order, with their defaults.
#include "engine/avm1/builtins/bitmap_filter.h"

namespace parlo::avm1 {
namespace {

using T = FilterParameter::Type;
// An entry's place is its argument's position: `new DropShadowFilter(8)` sets the distance to 8
// and leaves the angle at 45. Moving an entry would change what existing scripts set. Booleans
// have their defaults as 0 for false.
constexpr FilterParameter kParameters[] = {
    {u"distance", T::Number, 4},  {u"angle", T::Number, 45},     {u"color", T::Number, 0},
    {u"alpha", T::Number, 1},     {u"blurX", T::Number, 4},      {u"blurY", T::Number, 4},
    {u"strength", T::Number, 1},  {u"quality", T::Number, 1},    {u"inner", T::Boolean, 0},
    {u"knockout", T::Boolean, 0}, {u"hideObject", T::Boolean, 0}};

}  // namespace

const FilterClass kDropShadowFilter{u"DropShadowFilter", swf::Filter::Kind::DropShadow, kParameters};

}  // namespace parlo::avm1
