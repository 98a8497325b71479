// The coverage of random outlines against FreeType's smooth rasteriser, which computes the same
// exact-area coverage independently (fixed point, its own cell bookkeeping). Both get the same
// outline: vertices on FreeType's 1/64 pixel grid, y flipped into its upward axis.
//
// FreeType's spans are not the rounded area itself: a span's coverage is area * 256 truncated
// (a whole pixel clamped to 255), and its cells meet an edge at 1/256 pixel, truncated, which
// puts it up to 2/255 from the exact area (the exact-area test below) and ours up to 3/255 from
// it. Area adds up over parts of a pixel, so FreeType's own errors shrink below half a step when
// its picture is made at four times the size and each pixel's 16 parts are summed, each read at
// the middle of its truncated step. That is a different measure only where edges cross inside a
// pixel (then the winding is folded per part, not per pixel as both rasterisers do), so it is
// used for outlines that do not cross themselves.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/render/rasterizer.h"

namespace parlo::render {
namespace {

struct Outline {
  struct Vertex {
    Point p;
    bool control = false;  // a quadratic control point between two on-curve points
  };
  std::vector<std::vector<Vertex>> contours;
};

using Image = std::vector<int>;  // coverage 0 .. 255, row-major

class FreeTypeRaster {
 public:
  FreeTypeRaster() { EXPECT_EQ(FT_Init_FreeType(&library_), 0); }
  ~FreeTypeRaster() { FT_Done_FreeType(library_); }

  // Coverage of `shape` in a width x height image, FreeType's own at `supersample` 1, else the
  // summed areas of supersample x supersample parts per pixel.
  Image Render(const Outline& shape, FillRule rule, int width, int height, int supersample = 1) {
    if (supersample > 1)
      return Reduced(Render(Scaled(shape, supersample), rule, width * supersample, height * supersample),
                     width, height, supersample);
    int points = 0;
    for (const auto& c : shape.contours) points += int(c.size());
    FT_Outline outline;
    EXPECT_EQ(FT_Outline_New(library_, points, int(shape.contours.size()), &outline), 0);
    int at = 0;
    for (size_t c = 0; c < shape.contours.size(); ++c) {
      for (const auto& v : shape.contours[c]) {
        outline.points[at] = {FT_Pos(std::lround(v.p.x * 64)), FT_Pos(std::lround((height - v.p.y) * 64))};
        outline.tags[at] = v.control ? FT_CURVE_TAG_CONIC : FT_CURVE_TAG_ON;
        ++at;
      }
      outline.contours[c] = short(at - 1);
    }
    outline.flags = rule == FillRule::EvenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
    Target target{Image(size_t(width) * height, 0), width, height};
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = &Spans;
    params.user = &target;
    params.clip_box = {0, 0, width, height};
    EXPECT_EQ(FT_Outline_Render(library_, &outline, &params), 0);
    FT_Outline_Done(library_, &outline);
    return target.image;
  }

 private:
  struct Target {
    Image image;
    int width, height;
  };
  static Outline Scaled(Outline shape, int factor) {
    for (auto& c : shape.contours)
      for (auto& v : c) v.p = {v.p.x * factor, v.p.y * factor};
    return shape;
  }
  // A part's area from its coverage c = floor(area * 256): the middle of that step, except that
  // none is none and 255 (where a whole part is clamped) is nearly always a whole part.
  static Image Reduced(const Image& fine, int width, int height, int factor) {
    Image out(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        double area = 0;
        for (int sy = 0; sy < factor; ++sy)
          for (int sx = 0; sx < factor; ++sx) {
            int c = fine[size_t(y * factor + sy) * width * factor + x * factor + sx];
            area += c == 0 ? 0 : c == 255 ? 1 : (c + 0.5) / 256;
          }
        out[size_t(y) * width + x] = int(std::lround(area / (factor * factor) * 255));
      }
    return out;
  }
  static void Spans(int y, int count, const FT_Span* spans, void* user) {
    auto& t = *static_cast<Target*>(user);
    int row = t.height - 1 - y;
    if (row < 0 || row >= t.height) return;
    for (int i = 0; i < count; ++i)
      for (int x = spans[i].x; x < spans[i].x + spans[i].len; ++x)
        if (x >= 0 && x < t.width) t.image[size_t(row) * t.width + x] = spans[i].coverage;
  }
  FT_Library library_ = nullptr;
};

// The outline flattened by us, in device pixels.
Polylines FlattenOutline(const Outline& shape, double tolerance) {
  Path path;
  for (const auto& c : shape.contours) {
    path.MoveTo(c[0].p);
    for (size_t i = 1; i < c.size(); i += c[i].control ? 2 : 1)
      if (c[i].control)
        path.QuadTo(c[i].p, c[(i + 1) % c.size()].p);
      else
        path.LineTo(c[i].p);
    path.Close();
  }
  Polylines lines;
  Flatten(path, Matrix{}, tolerance, nullptr, lines);
  return lines;
}

Image Ours(const Outline& shape, FillRule rule, int width, int height, double tolerance) {
  Polylines lines = FlattenOutline(shape, tolerance);
  Rasterizer r;
  r.Reset({0, 0, width, height});
  r.AddPolylines(lines);
  r.Sweep(rule);
  Image image(size_t(width) * height, 0);
  CoverageRow row;
  while (r.NextRow(row))
    for (int x = row.x0; x < row.x1; ++x) image[size_t(row.y) * width + x] = row.coverage[x - row.x0];
  return image;
}

// Vertices on the 1/64 grid, some beyond the image so that clipping is exercised too. With
// `curves`, every other vertex is a control point (each contour starts on the curve).
Outline RandomOutline(std::mt19937& rng, int width, int height, bool curves) {
  std::uniform_int_distribution<int> contours(1, 3), vertices(3, 12);
  std::uniform_real_distribution<double> x(-0.25 * width, 1.25 * width), y(-0.25 * height, 1.25 * height);
  auto grid = [](double v) { return std::round(v * 64) / 64; };
  Outline o;
  for (int c = contours(rng); c > 0; --c) {
    std::vector<Outline::Vertex> contour;
    for (int n = vertices(rng) * (curves ? 2 : 1), i = 0; i < n; ++i)
      contour.push_back({{grid(x(rng)), grid(y(rng))}, curves && i % 2 == 1});
    o.contours.push_back(contour);
  }
  return o;
}

struct Difference {
  int worst = 0;
  long beyondOne = 0, pixels = 0;
};

Difference Compare(const Image& a, const Image& b) {
  Difference d;
  for (size_t i = 0; i < a.size(); ++i) {
    int diff = std::abs(a[i] - b[i]);
    d.worst = std::max(d.worst, diff);
    d.beyondOne += diff > 1;
  }
  d.pixels = long(a.size());
  return d;
}

struct Case {
  const char* name;
  int width, height, count;
};

void Record(Difference& total, const Difference& d) {
  total.worst = std::max(total.worst, d.worst);
  total.beyondOne += d.beyondOne;
  total.pixels += d.pixels;
}

void Report(const char* what, const char* name, const Difference& total) {
  std::printf("%s %s: %ld pixels, largest difference %d/255, %ld (%.3f%%) beyond 1/255\n", what, name,
              total.pixels, total.worst, total.beyondOne,
              100.0 * total.beyondOne / std::max(total.pixels, 1L));
}

// Our flattening of an outline, as an outline of straight edges only.
Outline Flattened(const Outline& shape) {
  Polylines lines = FlattenOutline(shape, kDefaultTolerance);
  Outline out;
  auto grid = [](double v) { return std::round(v * 64) / 64; };
  for (size_t c = 0; c < lines.contours.size(); ++c) {
    out.contours.emplace_back();
    for (uint32_t i = lines.Begin(c); i < lines.contours[c].end; ++i)
      out.contours.back().push_back({{grid(lines.points[i].x), grid(lines.points[i].y)}});
  }
  return out;
}

class AgainstFreeType : public ::testing::TestWithParam<Case> {};

// Straight edges: both rasterisers see exactly the same lines. FreeType truncates area * 256
// where we round area * 255 (one step apart at most), and its fixed point loses up to two more
// steps (see the exact-area test: there FreeType misses by 2/255 where we do not). Measured: at
// most 3/255 apart, and 0.06% to 0.6% of pixels more than 1/255 apart, depending on the case.
// Outlines of straight edges only, both fill rules, against FreeType; `curved` flattens random
// curves first (by us), so that both get the many short chords curves make.
void AgreeOnStraightEdges(const Case& c, unsigned seed, bool curved, const char* what) {
  FreeTypeRaster freetype;
  std::mt19937 rng(seed);
  Difference total;
  for (int i = 0; i < c.count; ++i) {
    Outline shape = RandomOutline(rng, c.width, c.height, curved);
    if (curved) shape = Flattened(shape);
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      Difference d = Compare(Ours(shape, rule, c.width, c.height, kDefaultTolerance),
                             freetype.Render(shape, rule, c.width, c.height));
      EXPECT_LE(d.worst, 3) << what << " " << c.name << " outline " << i
                            << (rule == FillRule::EvenOdd ? " even-odd" : " non-zero");
      Record(total, d);
    }
  }
  EXPECT_LT(total.beyondOne, total.pixels / 100);
  Report(what, c.name, total);
}

TEST_P(AgainstFreeType, PolygonsAgreeWithinFreeTypesPrecision) {
  AgreeOnStraightEdges(GetParam(), 1234, false, "polygons");
}

TEST_P(AgainstFreeType, FlattenedCurvesAgreeWithinFreeTypesPrecision) {
  AgreeOnStraightEdges(GetParam(), 77, true, "flattened curves");
}

// A polygon that does not cross itself: vertices around a centre in the order of their angle,
// each step under a half turn (at least five steps, each at most twice another), some beyond the
// image.
Outline StarPolygon(std::mt19937& rng, int width, int height) {
  std::uniform_int_distribution<int> vertices(5, 16);
  std::uniform_real_distribution<double> step(0.5, 1), unit(0, 1);
  auto grid = [](double v) { return std::round(v * 64) / 64; };
  double cx = width * unit(rng), cy = height * unit(rng), reach = 0.75 * std::max(width, height);
  std::vector<double> steps(size_t(vertices(rng)));
  double total = 0;
  for (double& s : steps) total += s = step(rng);
  Outline o;
  o.contours.emplace_back();
  double angle = 0;
  for (double s : steps) {
    double r = reach * (0.05 + unit(rng));
    o.contours[0].push_back({{grid(cx + r * std::cos(angle)), grid(cy + r * std::sin(angle))}});
    angle += s / total * 2 * M_PI;
  }
  return o;
}

// Against FreeType's summed parts, where both measure the exact area: within 1/255 everywhere.
TEST_P(AgainstFreeType, SimplePolygonsAgreeToRoundingWithFreeTypesSummedParts) {
  const Case& c = GetParam();
  FreeTypeRaster freetype;
  std::mt19937 rng(4321);
  Difference total;
  for (int i = 0; i < c.count; ++i) {
    Outline shape = StarPolygon(rng, c.width, c.height);
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      Difference d = Compare(Ours(shape, rule, c.width, c.height, kDefaultTolerance),
                             freetype.Render(shape, rule, c.width, c.height, 4));
      EXPECT_LE(d.worst, 1) << c.name << " polygon " << i;
      Record(total, d);
    }
  }
  Report("simple polygons against summed parts", c.name, total);
}

// FreeType refuses rows with more edges than its cell pool holds (a raster overflow), so the wide
// case stays modest.
INSTANTIATE_TEST_SUITE_P(RandomPaths, AgainstFreeType,
                         ::testing::Values(Case{"small", 16, 16, 400}, Case{"medium", 96, 64, 150},
                                           Case{"wide", 320, 24, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// The curves themselves, each rasteriser flattening its own way: we stay within 0.01 px, FreeType
// splits a curve only until its bend is under a quarter pixel, which moves its edges by up to
// about 1/16 px. Measured: the largest difference is 26/255 and 7% of pixels differ by more than
// a step; a fault in our curves (a wrong control point, a lost piece) moves whole pixels.
TEST(AgainstFreeTypeCurves, AgreeUpToFreeTypesFlattening) {
  FreeTypeRaster freetype;
  std::mt19937 rng(99);
  Difference total;
  for (int i = 0; i < 200; ++i) {
    Outline shape = RandomOutline(rng, 64, 64, true);
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      Difference d = Compare(Ours(shape, rule, 64, 64, 0.01), freetype.Render(shape, rule, 64, 64));
      ASSERT_LE(d.worst, 48) << "outline " << i;
      Record(total, d);
    }
  }
  EXPECT_LT(total.beyondOne, total.pixels / 8);
  Report("curves", "64x64", total);
}

// The exact area of a convex polygon inside pixel (x, y): the polygon clipped to the pixel's
// square, by the shoelace formula.
double AreaInPixel(std::vector<Point> poly, int x, int y) {
  auto clip = [&](auto inside, auto cross) {
    std::vector<Point> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      Point a = poly[i], b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) out.push_back(cross(a, b));
    }
    poly = out;
  };
  auto atX = [](double edge) {
    return [edge](Point a, Point b) { return Point{edge, a.y + (b.y - a.y) * (edge - a.x) / (b.x - a.x)}; };
  };
  auto atY = [](double edge) {
    return [edge](Point a, Point b) { return Point{a.x + (b.x - a.x) * (edge - a.y) / (b.y - a.y), edge}; };
  };
  clip([&](Point p) { return p.x >= x; }, atX(x));
  clip([&](Point p) { return p.x <= x + 1; }, atX(x + 1));
  clip([&](Point p) { return p.y >= y; }, atY(y));
  clip([&](Point p) { return p.y <= y + 1; }, atY(y + 1));
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) area += Cross(poly[i], poly[(i + 1) % poly.size()]);
  return std::fabs(area) / 2;
}

// A third opinion where the answer is known: for triangles the exact area of every pixel, in
// double precision, rounded to the step. Measured: ours misses it by 1/255 in 3 of 307200 pixels
// (areas on a rounding tie, decided by float noise), FreeType by up to 2/255 in 2.8% of them,
// FreeType summed from 4x4 parts by 1/255 in 0.45% of them.
TEST(ExactArea, TrianglesMatchTheirExactPixelAreas) {
  FreeTypeRaster freetype;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coordinate(-8, 40);
  auto grid = [](double v) { return std::round(v * 64) / 64; };
  int oursWorst = 0, freetypeWorst = 0, summedWorst = 0;
  long oursOff = 0, freetypeOff = 0, summedOff = 0, pixels = 0;
  for (int i = 0; i < 300; ++i) {
    Outline shape;
    shape.contours.emplace_back();
    std::vector<Point> triangle;
    for (int k = 0; k < 3; ++k) {
      triangle.push_back({grid(coordinate(rng)), grid(coordinate(rng))});
      shape.contours[0].push_back({triangle.back()});
    }
    Image ours = Ours(shape, FillRule::NonZero, 32, 32, kDefaultTolerance);
    Image theirs = freetype.Render(shape, FillRule::NonZero, 32, 32);
    Image summed = freetype.Render(shape, FillRule::NonZero, 32, 32, 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        int exact = int(std::lround(AreaInPixel(triangle, x, y) * 255));
        int mine = std::abs(ours[y * 32 + x] - exact), its = std::abs(theirs[y * 32 + x] - exact);
        int parts = std::abs(summed[y * 32 + x] - exact);
        summedWorst = std::max(summedWorst, parts);
        summedOff += parts > 0;
        oursWorst = std::max(oursWorst, mine);
        freetypeWorst = std::max(freetypeWorst, its);
        oursOff += mine > 0;
        freetypeOff += its > 0;
        ++pixels;
      }
  }
  EXPECT_LE(oursWorst, 1);
  EXPECT_LT(oursOff, pixels / 1000);
  EXPECT_LE(summedWorst, 1);
  std::printf(
      "triangles, %ld pixels: ours differs from the rounded exact area by %d/255 at most (%ld pixels), "
      "FreeType by %d/255 (%ld pixels), FreeType summed from 4x4 parts by %d/255 (%ld pixels)\n",
      pixels, oursWorst, oursOff, freetypeWorst, freetypeOff, summedWorst, summedOff);
}

}  // namespace
}  // namespace parlo::render
