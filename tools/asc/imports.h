// Imported short names. After `import flash.geom.Point;` or `import flash.geom.*;` the name Point
// means flash.geom.Point wherever no declared name of that spelling hides it: the name compiles
// to a lookup of the full path, as if it had been written out. An import holds for the whole
// frame script it stands in. Inside a class, the class's own short name means its full name.
#pragma once
#include <vector>

#include "ast.h"

namespace asc {

// Rewrites the program's imported names in place; throws CompileError for an import that is not
// at the top level, a package import that names no known class, and an ambiguous name.
void ResolveImports(std::vector<NodePtr>& program);

}  // namespace asc
