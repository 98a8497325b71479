// flash.filters.GradientBevelFilter: its constructor takes the gradient glow's parameters.
#include "engine/avm1/builtins/bitmap_filter.h"

namespace parlo::avm1 {

const FilterClass kGradientBevelFilter{u"GradientBevelFilter",
                                       swf::Filter::Kind::GradientBevel,
                                       {kGradientFilterParameters, kGradientFilterParameterCount}};

}  // namespace parlo::avm1
