// PlaceObject, PlaceObject2 and PlaceObject3 as one record, every field kept; RemoveObject 1 and 2.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/swf/records.h"

namespace parlo::swf {

// One clip action of PlaceObject2/3: the events it answers, an optional key code and its actions.
struct ClipActionRecord {
  uint32_t events = 0;
  uint8_t keyCode = 0;
  std::span<const uint8_t> actions;  // inside the movie body
};

struct PlaceRecord {
  int version = 1;  // 1, 2 or 3
  uint16_t depth = 0;
  bool move = false;  // modifies what is at the depth (PlaceObject2/3); PlaceObject 1 never moves
  std::optional<uint16_t> characterId;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<uint16_t> ratio;
  std::optional<std::u16string> name;
  std::optional<uint16_t> clipDepth;
  // PlaceObject3.
  std::optional<std::u16string> className;
  std::optional<std::vector<uint8_t>> filters;  // the FILTERLIST bytes, count first, for the renderer
  std::optional<uint8_t> blendMode;
  std::optional<bool> cacheAsBitmap;
  std::optional<bool> visible;
  std::optional<Rgba> backgroundColor;
  // Clip actions: every event flag of the record, and each handler.
  uint32_t allEventFlags = 0;
  std::vector<ClipActionRecord> clipActions;
  bool clipActionsCutShort = false;  // a record ran past the tag: it and any after it are dropped
};

// Reads a PlaceObject (code 4), PlaceObject2 (26) or PlaceObject3 (70) body. False, `error` set,
// when the fields before the clip actions are cut short or malformed. `version` is the movie's, for texts and
// event widths.
bool ReadPlaceObject(uint16_t code, std::span<const uint8_t> body, uint8_t version, PlaceRecord& out,
                     std::string& error);

// RemoveObject (5: character id and depth) or RemoveObject2 (28: depth); nothing when cut short.
std::optional<uint16_t> ReadRemoveDepth(uint16_t code, std::span<const uint8_t> body);

// A FILTERLIST (count, then filters) as its bytes; walked so that a cut-short list fails `r`.
std::vector<uint8_t> ReadFilterList(ByteReader& r);

// A tag's zero-terminated text: Latin-1 before version 6, UTF-8 from then on.
std::u16string MovieText(std::string_view raw, uint8_t version);

}  // namespace parlo::swf
