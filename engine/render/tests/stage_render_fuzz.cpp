// Shape, morph shape, font and text tags read from the input and drawn through the stage
// renderer into a small buffer, twice (the second time from the outline cache), then redrawn by
// changed regions before and after the object moves. Nothing may crash, hang or leave a pixel
// that is not premultiplied. The first byte picks the tag, and the object's blend mode and
// effects; a font is drawn through a static text of all its glyphs and an edit text of its codes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/stage_renderer.h"
#include "engine/stage/stage.h"

namespace {

using namespace parlo;

constexpr uint16_t kTags[] = {2, 22, 32, 83, 46, 84, 10, 48, 75};

// `effects` picks a blend mode, bitmap caching and a blurred drop shadow, drawn through a layer.
void Draw(const std::shared_ptr<swf::Movie>& movie, uint16_t id, uint16_t ratio, uint8_t effects) {
  stage::Stage stage;
  stage::MovieClip* root = stage.LoadLevel(0, movie);
  stage.RunFrame(false);
  stage::DisplayObject* o = stage.PlaceByScript(*root, id, 1, u"");
  if (o) {
    o->ratio = ratio;
    o->blendMode = effects % 15;
    o->cacheAsBitmap = effects & 16;
    if (effects & 32)
      o->filters = std::vector<uint8_t>{1, 0,    0,    0, 0, 255, 0, 0, 4, 0, 0, 0,   4,
                                        0, 0x0f, 0xc9, 0, 0, 0,   0, 3, 0, 0, 1, 0x22};
  }
  render::PixelBuffer target;
  target.Resize(48, 48);
  render::StageRenderer renderer;
  auto view = stage::PlaceStage(movie->frameRect, stage::ScaleMode::ShowAll, 0, 48, 48);
  for (int pass = 0; pass < 4; ++pass) {
    // Drawn whole, then by regions: all of it, then what moved.
    if (pass < 2) {
      renderer.Draw(stage, view, target);
    } else {
      if (o && pass == 3) o->matrix.tx += ratio % 400;
      renderer.Redraw(stage, view, target, 0xFF000000u);
    }
    for (uint32_t p : target.pixels)
      if ((p >> 16 & 255) > p >> 24 || (p >> 8 & 255) > p >> 24 || (p & 255) > p >> 24) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  auto movie = std::make_shared<swf::Movie>();
  movie->version = 10;
  movie->frameRect = {0, 960, 0, 960};
  movie->frames.push_back({});
  movie->body.assign(data + 3, data + size);
  uint16_t code = kTags[data[0] % std::size(kTags)];
  uint8_t effects = uint8_t(data[0] / std::size(kTags) * 5);
  uint16_t ratio = uint16_t(data[1] << 8 | data[2]);
  std::string error;
  auto c = swf::ReadDefinition({code, 0, movie->body.size()}, movie->body, movie->version, error);
  if (!c) return 0;
  uint16_t id = c->id;
  const auto* font = c->As<swf::FontDefinition>();
  size_t glyphs = font ? font->glyphs.size() : 0;
  std::u16string codes = font ? std::u16string(font->codes.begin(), font->codes.end()) : u"";
  movie->characters[id] = *c;
  if (!font) {
    Draw(movie, id, ratio, effects);
    return 0;
  }
  // The font's glyphs in a static text and its codes in an edit text, at a height from the input.
  uint16_t textId = uint16_t(id + 1), editId = uint16_t(id + 2);
  swf::StaticTextDefinition text;
  swf::TextRecord record;
  record.fontId = id;
  record.color = swf::Rgba{};
  record.height = ratio;
  record.yOffset = int16_t(ratio / 2);
  for (uint32_t g = 0; g < glyphs && g < 64; ++g)
    record.glyphs.push_back({g + data[1] % 2, int32_t(ratio) / 8});
  text.records.push_back(record);
  movie->characters[textId] = swf::Character{textId, 11, text};
  swf::EditTextDefinition edit;
  edit.bounds = {0, 960, 0, 960};
  edit.fontId = id;
  edit.fontHeight = ratio;
  edit.multiline = data[2] & 1;
  edit.html = data[2] & 2;
  edit.align = data[2] >> 2 & 3;
  edit.initialText = codes.substr(0, 64) + u"\r\n<br>&amp;" + codes.substr(0, 8);
  movie->characters[editId] = swf::Character{editId, 37, edit};
  Draw(movie, textId, 0, effects);
  Draw(movie, editId, 0, effects);
  return 0;
}
