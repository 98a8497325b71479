// Builds the syntax tree from tokens (recursive descent, precedence climbing for operators).
#pragma once
#include <vector>

#include "ast.h"
#include "lexer.h"

namespace asc {

// The statements of the whole program; `#frame` lines become K::Frame nodes. Throws CompileError.
std::vector<NodePtr> Parse(const std::vector<Token>& tokens);

}  // namespace asc
