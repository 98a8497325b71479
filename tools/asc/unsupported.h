// Constructs of other ActionScript and ECMAScript dialects that this language does not have.
// Where the parser stops at one, it names the construct instead of reporting a syntax error.
#pragma once
#include "lexer.h"

namespace asc {

// For a token the parser could not use where it stands; `sameLine` tells whether it follows the
// previous token on the same line (an operator such as `is` must).
const char* UnsupportedToken(const Token& t, bool sameLine);
// For a token that cannot start an expression.
const char* UnsupportedExpressionStart(const Token& t);
// For the first two tokens of a statement.
const char* UnsupportedStatement(const Token& first, const Token& second);
// For a token that cannot start a member of a class body.
const char* UnsupportedClassMember(const Token& t);

}  // namespace asc
