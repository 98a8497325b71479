// What a function body declares and uses, for register allocation.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "ast.h"

namespace asc {

struct ScopeInfo {
  std::set<std::string> vars;       // var names declared in the body (not in nested functions)
  std::set<std::string> functions;  // names of function declarations in the body
  std::set<std::string> captured;   // names that nested functions mention
  bool usesThis = false, usesArguments = false, usesSuper = false;
  bool usesRoot = false, usesParent = false, usesGlobal = false;
  bool dynamicScope = false;  // `with` or eval(): names must stay names
};

ScopeInfo AnalyzeBody(const std::vector<NodePtr>& body);
// The same for statements that are not a function's body (a frame's script).
ScopeInfo AnalyzeStatements(const std::vector<const Node*>& statements);

// The function declarations of one statement, including those inside its blocks, in source order.
void CollectFunctionDeclarations(const Node* statement, std::vector<const Node*>& out);

}  // namespace asc
