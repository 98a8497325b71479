/*
 * Turns the display tree into text by walking each level's root and recursing depth first, so an
 * object's line comes directly before the lines of its children. Everything is appended to one
 * string that is passed down by reference, and the stage is only read.
 */
#include "engine/stage/stage_dump.h"

#include <cstdio>

#include "support/text_conversion.h"

namespace parlo::stage {
namespace {

std::string Number(double v) {
  // Six significant digits keep whole values short: 1.0 prints as "1", while 1234567 prints as
  // "1.23457e+06", so large translations lose their last digits.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string Playhead(const MovieClip& clip) {
  return "frame " + std::to_string(clip.CurrentFrame() + 1) + "/" + std::to_string(clip.FrameCount()) +
         (clip.Playing() ? " playing" : " stopped");
}

void DumpObject(const DisplayObject& o, int indent, std::string& out) {
  const swf::Matrix& m = o.matrix;
  const swf::ColorTransform& c = o.colorTransform;
  out += std::string(size_t(indent) * 2, ' ');
  out += "depth " + std::to_string(o.depth) + " id " + std::to_string(o.CharacterId()) + " " +
         KindName(o.Kind());
  out += " name \"" + Utf16ToUtf8(o.name) + "\"";
  out += " matrix (" + Number(m.a) + " " + Number(m.b) + " " + Number(m.c) + " " + Number(m.d) + " " +
         Number(m.tx) + " " + Number(m.ty) + ")";
  if (c.IsIdentity()) {
    out += " cxform identity";
  } else {
    out += " cxform (" + std::to_string(c.redMult) + " " + std::to_string(c.greenMult) + " " +
           std::to_string(c.blueMult) + " " + std::to_string(c.alphaMult) + " + " + std::to_string(c.redAdd) +
           " " + std::to_string(c.greenAdd) + " " + std::to_string(c.blueAdd) + " " +
           std::to_string(c.alphaAdd) + ")";
  }
  out += " clip " + std::to_string(o.clipDepth) + " ratio " + std::to_string(o.ratio);
  if (!o.visible) out += " hidden";
  if (const MovieClip* clip = o.AsClip()) out += " " + Playhead(*clip);
  out += "\n";
  // Wider than the clip test above: a button is a container too, so the instances of its current
  // state are listed under it although it has no playhead.
  if (const Container* container = o.AsContainer())
    for (const auto& [depth, child] : container->Children()) DumpObject(*child, indent + 1, out);
}

}  // namespace

std::string DumpStage(const Stage& stage) {
  std::string out;
  for (const auto& [level, root] : stage.Levels()) {
    out += "level " + std::to_string(level) + ": " + Playhead(*root) + "\n";
    // The root gets only its level line, without depth, name or matrix; its children start at
    // indent 1, two spaces in.
    for (const auto& [depth, child] : root->Children()) DumpObject(*child, 1, out);
  }
  return out;
}

}  // namespace parlo::stage
