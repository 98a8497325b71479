// The display tree as indented text, one object a line, for people and for tests:
//   level 0: frame 2/3 playing
//     depth 1 id 2 Shape name "" matrix (1 0 0 1 100 200) cxform identity clip 0 ratio 0
// Frames count from 1 here, as authors count them; translations are in twips.
#pragma once
#include <string>

#include "engine/stage/stage.h"

namespace parlo::stage {

std::string DumpStage(const Stage& stage);

}  // namespace parlo::stage
