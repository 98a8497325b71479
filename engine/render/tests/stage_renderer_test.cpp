// The display-tree walk: matrices and colour transforms down the tree, visibility, clip masks,
// morph shapes, texts, the stage's placement and the outline cache, with exact pixels at chosen
// points.
#include "engine/render/stage_renderer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <functional>
#include <random>

#include "engine/render/tests/stage_scene.h"

namespace parlo::render {
namespace {

TEST(StageRenderer, MatricesPlaceShapesAndSpritesMultiplyDownTheTree) {
  Scene s;
  s.Place(1, 1, 2, 2);  // red 2..12
  stage::DisplayObject* clip = s.Place(3, 2, 20, 0);
  clip->matrix.a = clip->matrix.d = 0.5;       // the sprite halves what it holds
  s.Place(2, 1, 10, 10, clip->AsContainer());  // blue at 20 + 5 .. 20 + 10, 5 .. 10
  PixelBuffer p = s.Draw();
  EXPECT_EQ(p.At(2, 2), 0xFFFF0000u);
  EXPECT_EQ(p.At(11, 11), 0xFFFF0000u);
  EXPECT_EQ(p.At(12, 12), kWhite);
  EXPECT_EQ(p.At(25, 5), 0xFF0000FFu);
  EXPECT_EQ(p.At(29, 9), 0xFF0000FFu);
  EXPECT_EQ(p.At(30, 9), kWhite);
  EXPECT_EQ(p.At(24, 5), kWhite);
  // The stage scaled to a view twice its size: everything doubles.
  PixelBuffer big = s.Draw(80);
  EXPECT_EQ(big.At(23, 23), 0xFFFF0000u);
  EXPECT_EQ(big.At(24, 24), kWhite);
}

TEST(StageRenderer, ColourTransformsConcatenateAndInvisibleObjectsAreLeftOut) {
  Scene s;
  stage::DisplayObject* clip = s.Place(3, 1, 0, 0);
  clip->colorTransform.redMult = 0;  // the sprite takes red away and adds green
  clip->colorTransform.greenAdd = 255;
  stage::DisplayObject* red = s.Place(1, 1, 0, 0, clip->AsContainer());
  red->colorTransform.alphaMult = 128;  // and the square inside is half transparent
  stage::DisplayObject* hidden = s.Place(2, 2, 20, 20);
  hidden->visible = false;
  PixelBuffer p = s.Draw();
  // Half green over white: the inner transform first, then the sprite's.
  EXPECT_EQ(p.At(5, 5), 0xFF80FF80u);
  EXPECT_EQ(p.At(25, 25), kWhite);
}

TEST(StageRenderer, ClipLayersMaskTheDepthsTheyCover) {
  Scene s;
  // A mask at depth 1 covering depths 2 and 3, a red square 0..10 under it at (5, 0) .. (15, 10)
  // and one past its reach at depth 4.
  stage::DisplayObject* mask = s.Place(1, 1, 0, 0);
  mask->clipDepth = 3;
  s.Place(1, 2, 5, 0);
  s.Place(2, 4, 5, 20);
  stage::DisplayObject* clip = s.Place(3, 3, 0, 0);
  // Inside the masked sprite a mask of its own: the two intersect.
  stage::DisplayObject* inner = s.Place(1, 1, 8, 0, clip->AsContainer());
  inner->clipDepth = 2;
  s.Place(2, 2, 0, 0, clip->AsContainer())->matrix.a = 2;  // blue 0..20 wide
  PixelBuffer p = s.Draw();
  EXPECT_EQ(p.At(6, 5), 0xFFFF0000u);    // red inside the mask
  EXPECT_EQ(p.At(12, 5), kWhite);        // red outside it
  EXPECT_EQ(p.At(9, 5), 0xFF0000FFu);    // blue where both masks show
  EXPECT_EQ(p.At(7, 5), 0xFFFF0000u);    // the inner mask hides blue here
  EXPECT_EQ(p.At(15, 5), kWhite);        // and the outer one here
  EXPECT_EQ(p.At(10, 25), 0xFF0000FFu);  // depth 4 is not masked
  EXPECT_EQ(p.At(2, 2), kWhite);         // the mask itself draws nothing
}

TEST(StageRenderer, MorphShapesAreDrawnAtTheirRatio) {
  Scene s;
  swf::MorphShapeDefinition m;
  m.fills.push_back({});
  m.fills[0].start.color = {0, 0, 0, 255};
  m.fills[0].end.color = {0, 0, 254, 255};
  m.startEdges = Square(0, 0, 200);
  m.endEdges = Square(0, 0, 400);
  s.movie->characters[4] = swf::Character{4, 46, m};
  stage::DisplayObject* o = s.Place(4, 1, 0, 0);
  o->ratio = 32768;  // halfway: 15 pixels, colour half way
  PixelBuffer p = s.Draw();
  EXPECT_EQ(p.At(14, 14), 0xFF00007Fu);
  EXPECT_EQ(p.At(15, 14), kWhite);
}

TEST(StageRenderer, StaticAndEditTextsDrawTheirGlyphsAtTheirHeightAndAdvance) {
  Scene s;
  // A font whose one glyph is the em square (1024 units), code 'A'.
  swf::FontDefinition font;
  font.version = 2;
  swf::ShapeDefinition glyph;
  glyph.fills.resize(1);
  glyph.edges = Square(0, -1024, 1024);  // sits on the baseline
  font.glyphs.push_back(glyph);
  font.codes.push_back(u'A');
  font.hasLayout = true;
  font.ascent = 1024;
  font.advances.push_back(2048);  // one em of space after each glyph
  s.movie->characters[5] = swf::Character{5, 48, font};
  swf::StaticTextDefinition text;
  swf::TextRecord r;
  r.fontId = 5;
  r.color = swf::Rgba{0, 128, 0, 255};
  r.height = 100;  // 5 pixels
  r.xOffset = 0;
  r.yOffset = 100;
  r.glyphs = {{0, 200}, {0, 200}};  // the second glyph 10 pixels on
  text.records.push_back(r);
  s.movie->characters[6] = swf::Character{6, 11, text};
  s.Place(6, 1, 0, 0);
  swf::EditTextDefinition edit;
  edit.bounds = {0, 800, 0, 400};
  edit.fontId = 5;
  edit.fontHeight = 100;
  edit.color = swf::Rgba{0, 0, 255, 255};
  edit.align = 1;  // right: the glyph ends 2 pixels from the field's right edge
  edit.useOutlines = true;
  edit.initialText = u"A";
  s.movie->characters[7] = swf::Character{7, 37, edit};
  s.Place(7, 2, 0, 20);
  PixelBuffer p = s.Draw();
  EXPECT_EQ(p.At(2, 2), 0xFF008000u);
  EXPECT_EQ(p.At(12, 2), 0xFF008000u);
  EXPECT_EQ(p.At(7, 2), kWhite);
  // The baseline an ascent (5) below the 2-pixel gutter: the glyph spans y 22 .. 27. Its advance
  // (10) ends at the gutter, 38: the glyph spans x 28 .. 33.
  EXPECT_EQ(p.At(28, 22), 0xFF0000FFu);
  EXPECT_EQ(p.At(32, 26), 0xFF0000FFu);
  EXPECT_EQ(p.At(27, 24), kWhite);
  EXPECT_EQ(p.At(33, 24), kWhite);
  EXPECT_EQ(p.At(30, 27), kWhite);
}

// Dark pixels in [x0, x1) x [y0, y1).
int DarkPixels(const PixelBuffer& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += (p.At(x, y) & 0xFF) < 0x80;
  return n;
}

TEST(StageRenderer, DeviceFontTextIsDrawnUprightInsideItsBorder) {
  Scene s;
  swf::EditTextDefinition edit;
  edit.bounds = {0, 600, 0, 400};  // 30 x 20 pixels
  edit.fontHeight = 300;           // 15 pixels, no font: the device serif
  edit.border = true;
  edit.initialText = u"HH";
  s.movie->characters[7] = swf::Character{7, 37, edit};
  stage::DisplayObject* field = s.Place(7, 1, 5, 5);
  PixelBuffer upright = s.Draw();
  // Glyphs inside the text area, nothing beyond the border.
  EXPECT_GT(DarkPixels(upright, 8, 8, 33, 24), 20);
  EXPECT_EQ(DarkPixels(upright, 0, 26, 40, 40), 0);
  EXPECT_EQ(upright.At(5, 5), 0xFF000000u);  // the border's corner on a whole pixel
  // Turned a little, device text keeps its place and stays upright.
  field->matrix.a = field->matrix.d = std::cos(0.1);
  field->matrix.b = std::sin(0.1);
  field->matrix.c = -std::sin(0.1);
  PixelBuffer turned = s.Draw();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(turned.At(x, y), upright.At(x, y)) << x << "," << y;
}

TEST(StageRenderer, AFocusedInputFieldShowsItsCaret) {
  Scene s;
  swf::EditTextDefinition edit;
  edit.bounds = {0, 600, 0, 400};
  edit.fontHeight = 300;
  edit.initialText = u"";  // nothing drawn but the caret
  s.movie->characters[7] = swf::Character{7, 37, edit};
  auto* field = static_cast<stage::EditText*>(s.Place(7, 1, 5, 5));
  EXPECT_EQ(DarkPixels(s.Draw(), 0, 0, 40, 40), 0);
  field->focused = true;
  field->field.input = true;
  PixelBuffer p = s.Draw();
  // A one-pixel line at the text area's left edge, as high as a line of 15-pixel text.
  EXPECT_GT(DarkPixels(p, 7, 7, 8, 24), 12);
  EXPECT_EQ(DarkPixels(p, 9, 0, 40, 40), 0);
}

// A DefineBitsLossless2 of 2 x 2 pixels (red, green / blue, half-transparent white) as the
// movie's whole body, character 8.
void AddBitmap(swf::Movie& movie) {
  const uint8_t argb[] = {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 128, 128, 128};
  uLongf size = compressBound(sizeof argb);
  std::vector<uint8_t> packed(size);
  ASSERT_EQ(compress(packed.data(), &size, argb, sizeof argb), Z_OK);
  movie.body = {8, 0, 5, 2, 0, 2, 0};
  movie.body.insert(movie.body.end(), packed.begin(), packed.begin() + long(size));
  swf::BitmapDefinition b;
  b.tagCode = 36;
  b.tag = {36, 0, movie.body.size()};
  b.format = 5;
  b.width = b.height = 2;
  movie.characters[8] = swf::Character{8, 36, b};
}

TEST(StageRenderer, BitmapFillsShowTheDecodedImageOrGreyWithoutOne) {
  Scene s;
  AddBitmap(*s.movie);
  // A 10-pixel square filled with the bitmap, clipped and unsmoothed, each image pixel 5 pixels.
  swf::ShapeDefinition shape = SquareShape(200, {});
  shape.fills[0].type = swf::FillStyle::kClippedHardBitmap;
  shape.fills[0].bitmapId = 8;
  shape.fills[0].matrix.a = shape.fills[0].matrix.d = 100;
  s.movie->characters[9] = swf::Character{9, 2, shape};
  s.Place(9, 1, 0, 0);
  PixelBuffer p = s.Draw();
  EXPECT_EQ(p.At(2, 2), 0xFFFF0000u);
  EXPECT_EQ(p.At(7, 2), 0xFF00FF00u);
  EXPECT_EQ(p.At(2, 7), 0xFF0000FFu);
  EXPECT_EQ(p.At(7, 7), 0xFFFFFFFFu);  // half white over white
  EXPECT_EQ(p.At(12, 2), kWhite);
  PixelBuffer missing = s.Draw(40, stage::ScaleMode::ShowAll, nullptr);
  EXPECT_EQ(missing.At(2, 2), kMissingBitmapColor);
  EXPECT_EQ(missing.At(7, 7), kMissingBitmapColor);
}

TEST(StageRenderer, OutlinesAreKeptPerMovieAndDroppedWithIt) {
  StageRenderer renderer;
  PixelBuffer target;
  target.Resize(40, 40);
  {
    Scene s;
    s.Place(1, 1, 0, 0);
    s.Place(1, 2, 20, 0);
    renderer.Draw(s.stage, stage::PlaceStage(s.movie->frameRect, stage::ScaleMode::ShowAll, 0, 40, 40),
                  target);
    EXPECT_EQ(renderer.CachedOutlines(), 1u);  // two instances, one character
    EXPECT_EQ(target.At(25, 5), 0xFFFF0000u);
  }
  stage::Stage empty;
  renderer.Draw(empty, {}, target);
  EXPECT_EQ(renderer.CachedOutlines(), 0u);
}

// Redrawing only what changed must give the frame that drawing everything gives. One renderer
// redraws a kept buffer through a run of changes; after each, a fresh renderer draws the whole
// frame to compare with, and the regions redrawn must stay within what the change touched.
TEST(StageRenderer, RedrawnRegionsGiveTheFrameDrawnWhole) {
  Scene s;
  constexpr int32_t kSize = 80;
  auto view = stage::PlaceStage(s.movie->frameRect, stage::ScaleMode::ShowAll, 0, kSize, kSize);
  stage::DisplayObject* mask = s.Place(1, 1, 0, 0);
  mask->clipDepth = 2;
  s.Place(2, 2, 4, 4);  // under the mask
  stage::DisplayObject* a = s.Place(1, 3, 20, 20);
  a->matrix.b = 0.3;  // slanted: edges of partial coverage
  stage::DisplayObject* clip = s.Place(3, 4, 0, 0);
  s.Place(2, 1, 25, 25, clip->AsContainer());
  stage::DisplayObject* b = s.Place(2, 5, 28, 2);
  stage::DisplayObject* added = nullptr;
  struct Step {
    const char* name;
    std::function<void()> change;
    int32_t mostPixels;  // redrawn at most (the whole frame is 6400)
  };
  const Step steps[] = {
      {"first frame", [] {}, kSize * kSize},
      {"nothing changed", [] {}, 0},
      {"moved", [&] { a->matrix.tx += 30; }, 2400},
      {"colour of a sprite", [&] { clip->colorTransform.redAdd = 255; }, 1000},
      {"added", [&] { added = s.Place(1, 6, 30, 30); }, 500},
      // What was drawn after it now comes one place earlier: that is redrawn too.
      {"removed", [&] { s.stage.Remove(*b); }, 1000},
      {"mask moved", [&] { mask->matrix.tx += 100; }, 1000},
      {"hidden", [&] { clip->visible = false; }, 1000},
      {"depths swapped",
       [&] {
         a->matrix.tx -= 30;
         added->matrix.tx = a->matrix.tx;
         added->matrix.ty = a->matrix.ty;
         s.root->RemoveAt(3);
         s.root->RemoveAt(6);
         a->depth = 6, added->depth = 3;
         s.root->Insert(a);
         s.root->Insert(added);
       },
       kSize * kSize},
      // A clip's drawing is no object of the comparison: everything is drawn again.
      {"drawn by a script",
       [&] {
         clip->visible = true;
         auto& drawing = clip->AsClip()->drawing;
         drawing = std::make_unique<stage::Drawing>();
         swf::FillStyle fill;
         fill.color = {0, 128, 0, 255};
         drawing->BeginFill(fill);
         drawing->MoveTo(0, 0);
         drawing->LineTo(300, 0);
         drawing->LineTo(300, 300);
         drawing->EndFill();
       },
       kSize * kSize},
      {"drawn more", [&] { clip->AsClip()->drawing->LineTo(600, 600); }, kSize * kSize},
      // What a layer holds is blended as one: everything is drawn again.
      {"drawn through a layer", [&] { a->blendMode = 3; }, kSize * kSize},
      {"moved in a layer", [&] { a->matrix.ty += 40; }, kSize * kSize},
  };
  StageRenderer kept;
  PixelBuffer frame;
  frame.Resize(kSize, kSize);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    std::vector<IntRect> regions = kept.Redraw(s.stage, view, frame, kWhite);
    int32_t pixels = 0;
    for (const IntRect& r : regions) pixels += r.Width() * r.Height();
    EXPECT_LE(pixels, step.mostPixels);
    PixelBuffer whole;
    whole.Resize(kSize, kSize);
    whole.Fill(kWhite);
    StageRenderer().Draw(s.stage, view, whole);
    int worst = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst,
                         std::abs(int(frame.pixels[i] >> shift & 255) - int(whole.pixels[i] >> shift & 255)));
    // Clipped edges add their areas in another order: a level apart at most.
    EXPECT_LE(worst, 1);
  }
  // Another background draws everything again.
  std::vector<IntRect> regions = kept.Redraw(s.stage, view, frame, 0xFF000000u);
  EXPECT_EQ(regions, (std::vector<IntRect>{{0, 0, kSize, kSize}}));
}

// The same over random runs of changes: objects placed (some as masks, some into sprites),
// removed with what they hold, moved, slanted, recoloured, hidden, turned into masks and back.
TEST(StageRenderer, RedrawnRegionsGiveTheFrameDrawnWholeOverRandomChanges) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int scene = 0; scene < 20; ++scene) {
    Scene s;
    auto view = stage::PlaceStage(s.movie->frameRect, stage::ScaleMode::ShowAll, 0, 80, 80);
    std::vector<stage::DisplayObject*> objects;
    std::function<void(const stage::Container&)> gather = [&](const stage::Container& c) {
      for (const auto& [depth, child] : c.Children()) {
        objects.push_back(child);
        if (const stage::Container* inner = child->AsContainer()) gather(*inner);
      }
    };
    StageRenderer kept;
    PixelBuffer frame;
    frame.Resize(80, 80);
    for (int step = 0; step < 50; ++step) {
      int change = pick(rng) % 7;
      stage::DisplayObject* o = objects.empty() ? nullptr : objects[size_t(pick(rng)) % objects.size()];
      if (change == 0 || !o) {
        stage::Container* parent = o && o->AsContainer() ? o->AsContainer() : nullptr;
        int32_t depth = pick(rng) % 20 + 1;
        stage::DisplayObject* made =
            s.Place(uint16_t(pick(rng) % 3 + 1), depth, pick(rng) / 2.5, pick(rng) / 2.5, parent);
        if (pick(rng) % 5 == 0) made->clipDepth = uint16_t(depth + pick(rng) % 5);
      } else if (change == 1) {
        s.stage.Remove(*o);
      } else if (change == 2) {
        o->matrix.tx += pick(rng) * 4 - 200;
      } else if (change == 3) {
        o->colorTransform.redAdd = int16_t(pick(rng));
      } else if (change == 4) {
        o->visible = !o->visible;
      } else if (change == 5) {
        o->matrix.b = (pick(rng) - 50) / 100.0;
      } else {
        o->clipDepth = o->clipDepth ? 0 : uint16_t(o->depth + 3);
      }
      objects.clear();
      gather(*s.root);
      kept.Redraw(s.stage, view, frame, kWhite);
      PixelBuffer whole;
      whole.Resize(80, 80);
      whole.Fill(kWhite);
      StageRenderer().Draw(s.stage, view, whole);
      int worst = 0;
      for (size_t i = 0; i < whole.pixels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(
              worst, std::abs(int(frame.pixels[i] >> shift & 255) - int(whole.pixels[i] >> shift & 255)));
      ASSERT_LE(worst, 1) << "scene " << scene << ", step " << step << ", change " << change;
    }
  }
}

}  // namespace
}  // namespace parlo::render
