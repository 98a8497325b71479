/*
 * Replaces imported short class names in the syntax tree with full dotted paths, one frame's
 * script at a time. ResolveImports cuts the program at its Frame statements, FrameScope turns the
 * imports of one piece into a Scope of name tables, and Walk carries that Scope down the tree and
 * rewrites identifiers in place. Functions, catch blocks and classes work on a copy of the Scope,
 * so names declared inside them do not leak to their surroundings. The import statements
 * themselves stay in the tree.
 */
#include "imports.h"

#include <map>
#include <set>
#include <string>

#include "scope_analysis.h"

namespace asc {
namespace {

// The player's own classes that live in packages, for `import package.*`.
const std::map<std::string, std::vector<std::string>>& PlayerPackages() {
  static const std::map<std::string, std::vector<std::string>> packages = {
      {"flash.display", {"BitmapData"}},
      {"flash.external", {"ExternalInterface"}},
      {"flash.filters",
       {"BevelFilter", "BitmapFilter", "BlurFilter", "ColorMatrixFilter", "ConvolutionFilter",
        "DisplacementMapFilter", "DropShadowFilter", "GlowFilter", "GradientBevelFilter",
        "GradientGlowFilter"}},
      {"flash.geom", {"ColorTransform", "Matrix", "Point", "Rectangle", "Transform"}},
      {"flash.net", {"FileReference", "FileReferenceList"}},
      {"flash.text", {"TextRenderer"}},
      {"System", {"capabilities", "IME", "security"}},
  };
  return packages;
}

// Without a dot rfind gives npos, and npos + 1 wraps to 0, so an undotted name comes back whole.
std::string ShortName(const std::string& dotted) { return dotted.substr(dotted.rfind('.') + 1); }

std::string PackageOf(const std::string& dotted) {
  size_t dot = dotted.rfind('.');
  return dot == std::string::npos ? std::string() : dotted.substr(0, dot);
}

// What short names mean where the walk stands.
struct Scope {
  // Walk asks hidden first, then ambiguous, then full. A name found in none of them stays as
  // written.
  std::map<std::string, std::string> full;       // short name -> full name
  std::map<std::string, std::string> ambiguous;  // short name -> "a.X or b.X"
  std::set<std::string> hidden;                  // declared names, which win over imports
};

// a.b.C: the identifier a and a member access for every further part.
NodePtr PathNode(const std::string& dotted, const SourcePos& pos) {
  // The path grows from the left: for "flash.geom" the first round makes the Ident flash, the
  // second wraps it in a Member geom. On the last part dot is npos, and substr cuts the huge count
  // down to the rest of the string.
  NodePtr path;
  size_t start = 0;
  for (;;) {
    size_t dot = dotted.find('.', start);
    NodePtr next = MakeNode(path ? K::Member : K::Ident, pos);
    next->str = dotted.substr(start, dot - start);
    next->a = std::move(path);
    path = std::move(next);
    if (dot == std::string::npos) return path;
    start = dot + 1;
  }
}

void Hide(Scope& scope, const ScopeInfo& info) {
  scope.hidden.insert(info.vars.begin(), info.vars.end());
  scope.hidden.insert(info.functions.begin(), info.functions.end());
}

void Walk(Node* n, const Scope& scope);

void WalkClass(Node& n, const Scope& outer) {
  // superName is a plain string that Walk would not reach, so it is resolved here, against the
  // outer scope and before the class's own name is added.
  if (!outer.hidden.count(n.superName)) {
    auto super = outer.full.find(n.superName);
    if (super != outer.full.end()) n.superName = super->second;
  }
  Scope inner = outer;
  // The own name has to leave ambiguous and hidden as well, because Walk looks there before it
  // looks in full.
  inner.full[ShortName(n.str)] = n.str;
  inner.ambiguous.erase(ShortName(n.str));
  inner.hidden.erase(ShortName(n.str));
  // Bare member names mean members (this.name, Class.name), not imported classes.
  for (const NodePtr& m : n.list)
    if (m->str != ShortName(n.str)) inner.hidden.insert(m->str);
  for (const NodePtr& m : n.list) Walk(m->a.get(), inner);
}

void Walk(Node* n, const Scope& scope) {
  if (!n) return;
  switch (n->kind) {
    case K::Import:
      // ResolveImports holds back the top-level imports, so one that arrives here is nested in
      // some other statement.
      throw CompileError(n->pos, "an import belongs at the top level of a frame's script");
    case K::Ident: {
      if (scope.hidden.count(n->str)) return;
      auto unclear = scope.ambiguous.find(n->str);
      if (unclear != scope.ambiguous.end())
        throw CompileError(n->pos, "'" + n->str + "' could be " + unclear->second +
                                       "; import the one meant by its full name");
      auto it = scope.full.find(n->str);
      // A name without a package needs no path, and PathNode would make an identifier with an
      // empty name for it.
      if (it == scope.full.end() || it->second == n->str) return;  // `import Name;` of the top package
      std::string full = it->second;
      // The node is changed in place, so its parent's pointer stays valid: Point becomes a Member
      // Point over the path flash.geom.
      n->kind = K::Member;
      n->str = ShortName(full);
      n->a = PathNode(PackageOf(full), n->pos);
      return;
    }
    case K::Function: {
      // The names are hidden before the first statement is walked, so a declaration late in the
      // body also covers uses above it.
      Scope inner = scope;
      inner.hidden.insert(n->params.begin(), n->params.end());
      if (!n->str.empty()) inner.hidden.insert(n->str);
      Hide(inner, AnalyzeBody(n->list));
      for (NodePtr& s : n->list) Walk(s.get(), inner);
      return;
    }
    case K::Try: {
      Walk(n->a.get(), scope);
      // The caught name hides an import in b only; in a and c the same spelling still means the
      // import.
      Scope inner = scope;
      inner.hidden.insert(n->str);
      Walk(n->b.get(), inner);
      Walk(n->c.get(), scope);
      return;
    }
    case K::Class:
      WalkClass(*n, scope);
      return;
    default:
      break;
  }
  for (NodePtr* c : {&n->a, &n->b, &n->c, &n->d}) Walk(c->get(), scope);
  for (NodePtr& c : n->list) Walk(c.get(), scope);
}

// The imports of one frame's script, from its top-level statements.
Scope FrameScope(const std::vector<Node*>& statements, const std::set<std::string>& programClasses) {
  // Kept apart so that an import by full name beats a wildcard, whichever comes first in the
  // script.
  std::map<std::string, std::string> single, wildcard;
  Scope scope;
  for (const Node* s : statements) {
    if (s->kind != K::Import) continue;
    const std::string& name = s->str;
    if (name.size() < 2 || name.compare(name.size() - 2, 2, ".*") != 0) {
      // Repeating the same import is harmless; only a different full name for the same short name
      // is an error.
      auto [it, added] = single.emplace(ShortName(name), name);
      if (!added && it->second != name)
        throw CompileError(s->pos, "'" + it->first + "' is already imported as " + it->second);
      continue;
    }
    std::string package = name.substr(0, name.size() - 2);
    std::set<std::string> members;
    auto player = PlayerPackages().find(package);
    if (player != PlayerPackages().end()) members.insert(player->second.begin(), player->second.end());
    for (const std::string& c : programClasses)
      if (PackageOf(c) == package) members.insert(ShortName(c));
    if (members.empty())
      throw CompileError(s->pos, "import " + name +
                                     " names no class of the player or of this program; "
                                     "import each class by its full name");
    for (const std::string& m : members) {
      std::string full = package + "." + m;
      auto [it, added] = wildcard.emplace(m, full);
      if (!added && it->second != full) {
        // The first clash starts the text with both names, "a.X or b.X"; a third package appends "
        // or c.X".
        std::string& choices = scope.ambiguous[m];
        choices = (choices.empty() ? it->second : choices) + " or " + full;
      }
    }
  }
  scope.full = wildcard;
  for (const auto& [name, full] : single) {
    scope.full[name] = full;
    scope.ambiguous.erase(name);
  }
  for (const auto& [name, choices] : scope.ambiguous) scope.full.erase(name);
  std::vector<const Node*> constStatements(statements.begin(), statements.end());
  Hide(scope, AnalyzeStatements(constStatements));
  return scope;
}

}  // namespace

void ResolveImports(std::vector<NodePtr>& program) {
  // Gathered from the whole program first, so a wildcard import also finds classes that stand in
  // later frames.
  std::set<std::string> programClasses;
  for (const NodePtr& s : program)
    if (s->kind == K::Class) programClasses.insert(s->str);
  auto begin = program.begin();
  while (begin != program.end()) {
    auto end = begin;
    while (end != program.end() && (*end)->kind != K::Frame) ++end;
    std::vector<Node*> statements;
    for (auto it = begin; it != end; ++it) statements.push_back(it->get());
    Scope scope = FrameScope(statements, programClasses);
    for (Node* s : statements)
      if (s->kind != K::Import) Walk(s, scope);
    // Steps over the Frame statement, which belongs to neither piece, but not past the end of the
    // program.
    begin = end == program.end() ? end : end + 1;
  }
}

}  // namespace asc
