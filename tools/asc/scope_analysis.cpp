/*
 * Walks syntax trees to find which names a body declares, which ones its nested functions mention
 * and which special names it uses. Both entry points fill a fresh ScopeInfo through Walk, which
 * switches to nested mode on entering a function and stays in it below.
 * CollectFunctionDeclarations is a separate walk that needs no ScopeInfo.
 */
#include "scope_analysis.h"

namespace asc {
namespace {

void Walk(const Node* n, ScopeInfo& info, bool nested);

void WalkList(const std::vector<NodePtr>& list, ScopeInfo& info, bool nested) {
  for (const NodePtr& n : list) Walk(n.get(), info, nested);
}

// `nested` is true inside functions nested in the analysed one: names there count as captured.
void Walk(const Node* n, ScopeInfo& info, bool nested) {
  if (!n) return;
  switch (n->kind) {
    case K::Ident:
      // Every name is recorded, including the nested function's own locals, so captured may hold
      // more than is really shared.
      if (nested) {
        info.captured.insert(n->str);
      } else if (n->str == "arguments") {
        info.usesArguments = true;
      } else if (n->str == "_root") {
        info.usesRoot = true;
      } else if (n->str == "_parent") {
        info.usesParent = true;
      } else if (n->str == "_global") {
        info.usesGlobal = true;
      }
      break;
    case K::This:
      if (!nested) info.usesThis = true;
      break;
    case K::Super:
      // Using "super" also marks "this" as used.
      if (!nested) info.usesSuper = info.usesThis = true;
      break;
    case K::Call:
      // Set in nested functions too, since a nested eval() or "with" can reach outer names. The
      // walk then goes on into the children.
      if (n->a->kind == K::Ident && n->a->str == "eval") info.dynamicScope = true;
      break;
    case K::With:
      info.dynamicScope = true;
      break;
    case K::VarItem:
      if (!nested) info.vars.insert(n->str);
      break;
    case K::FuncDecl:
      if (!nested) info.functions.insert(n->a->str);
      Walk(n->a.get(), info, true);
      return;
    case K::Function:
      // Parameters count as mentioned even if the nested body does not use them.
      for (const std::string& p : n->params) info.captured.insert(p);
      WalkList(n->list, info, true);
      return;
    case K::Try:
      if (nested) info.captured.insert(n->str);
      break;
    default:
      break;
  }
  Walk(n->a.get(), info, nested);
  Walk(n->b.get(), info, nested);
  Walk(n->c.get(), info, nested);
  Walk(n->d.get(), info, nested);
  WalkList(n->list, info, nested);
}

}  // namespace

ScopeInfo AnalyzeBody(const std::vector<NodePtr>& body) {
  ScopeInfo info;
  WalkList(body, info, false);
  return info;
}

// The pointers are only read; the caller keeps ownership of the nodes.
ScopeInfo AnalyzeStatements(const std::vector<const Node*>& statements) {
  ScopeInfo info;
  for (const Node* n : statements) Walk(n, info, false);
  return info;
}

// Function declarations are hoisted out of the statements that contain them, never out of functions.
void CollectFunctionDeclarations(const Node* n, std::vector<const Node*>& out) {
  if (!n) return;
  switch (n->kind) {
    case K::FuncDecl:
      out.push_back(n);
      // Stops here, so declarations inside this function are not collected.
      return;
    case K::Block:
    case K::Switch:
    case K::Case:
      for (const NodePtr& c : n->list) CollectFunctionDeclarations(c.get(), out);
      return;
    // Only slots that hold statements are followed, and the slot depends on the kind: the body is
    // in b for "while", d for "for" and c for "for-in". It must match what the parser builds. A
    // missing "else" is null and returns at once.
    case K::If:
      CollectFunctionDeclarations(n->b.get(), out);
      CollectFunctionDeclarations(n->c.get(), out);
      return;
    case K::While:
    case K::DoWhile:
    case K::With:
      CollectFunctionDeclarations(n->b.get(), out);
      return;
    case K::For:
      CollectFunctionDeclarations(n->d.get(), out);
      return;
    case K::ForIn:
      CollectFunctionDeclarations(n->c.get(), out);
      return;
    case K::Labeled:
      CollectFunctionDeclarations(n->a.get(), out);
      return;
    case K::Try:
      CollectFunctionDeclarations(n->a.get(), out);
      CollectFunctionDeclarations(n->b.get(), out);
      CollectFunctionDeclarations(n->c.get(), out);
      return;
    default:
      return;
  }
}

}  // namespace asc
