// The flash.geom values as script objects, for the built-ins that hand them out.
#pragma once
#include "engine/avm1/machine.h"
#include "engine/swf/records.h"

namespace parlo::avm1 {

Object* NewPoint(Machine& m, Value x, Value y);
// A Matrix of `mx`, translation in pixels.
Object* NewMatrix(Machine& m, const swf::Matrix& mx);
// The matrix a script object describes (a..ty as numbers); false unless it is a Matrix.
bool MatrixOf(Machine& m, const Value& v, swf::Matrix& out);
Object* NewRectangle(Machine& m, double x, double y, double width, double height);

// A ColorTransform's channels: multipliers as fractions, offsets as added values.
struct ColorChannels {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
};
Object* NewColorTransform(Machine& m, const ColorChannels& c);
// The channels of a ColorTransform object, or nullptr for anything else.
const ColorChannels* ColorChannelsOf(const Value& v);
ColorChannels ChannelsFrom(const swf::ColorTransform& ct);
swf::ColorTransform ToSwf(const ColorChannels& c);

}  // namespace parlo::avm1
