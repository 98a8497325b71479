/*
 * Looks tokens up in small tables that pair a kind and a spelling with a message. The result is
 * that message when the token marks a construct the language lacks, or null, so that the caller
 * can report an ordinary error. The tables are split by position because many entries are valid
 * elsewhere: a slash divides, `let` can name a variable. The messages are string literals, so the
 * returned pointers stay valid and nobody frees them.
 */
#include "unsupported.h"

namespace asc {
namespace {

struct Construct {
  Tok kind;
  const char* text;
  const char* message;
};

template <size_t N>
const char* Find(const Construct (&table)[N], const Token& t) {
  for (const Construct& c : table)
    if (t.kind == c.kind && t.text == c.text) return c.message;
  return nullptr;
}

const Construct kOperators[] = {
    {Tok::Punct, "=>", "arrow functions are not supported; write a function expression"},
    {Tok::Punct, "...", "rest parameters and spread ('...') are not supported; use arguments or apply"},
    {Tok::Punct, "?.", "optional chaining ('?.') is not supported"},
    {Tok::Punct, "??", "the ?? operator is not supported; use a conditional expression"},
    {Tok::Punct, "**", "the '**' operator is not supported; use Math.pow"},
};

// Kept apart from kOperators because these are ordinary identifiers and count as operators only
// after an operand on the same line.
const Construct kInfixWords[] = {
    {Tok::Identifier, "is", "the 'is' operator is not supported; use instanceof"},
    {Tok::Identifier, "as", "the 'as' operator is not supported"},
};

const Construct kExpressionStarts[] = {
    {Tok::Punct, "/", "regular expression literals are not supported (the player has no RegExp)"},
    {Tok::Punct, "/=", "regular expression literals are not supported (the player has no RegExp)"},
    {Tok::Punct, "<", "XML literals are not supported"},
};

// Words that start a declaration elsewhere and are followed by a name or a block.
const Construct kDeclarations[] = {
    {Tok::Identifier, "const", "'const' is not supported; use var"},
    {Tok::Identifier, "let", "'let' is not supported; use var"},
    {Tok::Identifier, "package",
     "package blocks are not supported; name the package in the class: class a.b.Name"},
    {Tok::Identifier, "namespace", "namespaces are not supported"},
    {Tok::Identifier, "use", "namespaces are not supported"},
    {Tok::Keyword, "interface", "interface declarations are not supported"},
};

const Construct kClassMembers[] = {
    {Tok::Identifier, "const", "'const' is not supported; use var"},
    {Tok::Identifier, "protected", "'protected' is not supported; members are public or private"},
    {Tok::Identifier, "internal", "'internal' is not supported; members are public or private"},
    {Tok::Identifier, "override", "'override' is not supported; a method of the same name overrides"},
    {Tok::Identifier, "final", "'final' is not supported"},
    {Tok::Punct, "[", "metadata ('[Name]') is not supported"},
};

}  // namespace

const char* UnsupportedToken(const Token& t, bool sameLine) {
  if (const char* m = Find(kOperators, t)) return m;
  return sameLine ? Find(kInfixWords, t) : nullptr;
}

const char* UnsupportedExpressionStart(const Token& t) {
  if (const char* m = Find(kExpressionStarts, t)) return m;
  // Passing false keeps `is` and `as` out: where an expression starts they are names, not
  // operators.
  return UnsupportedToken(t, false);
}

const char* UnsupportedStatement(const Token& first, const Token& second) {
  // interface is a keyword and cannot be a variable name, so the second token need not be looked
  // at.
  if (first.IsKeyword("interface")) return Find(kDeclarations, first);
  // The other words are plain identifiers, so a name or a brace must follow on the same line: `let
  // k` and `package {` match, `let = 3` and a `let` before a line break do not.
  bool declares = !second.newlineBefore && (second.kind == Tok::Identifier || second.IsPunct("{"));
  return declares ? Find(kDeclarations, first) : nullptr;
}

const char* UnsupportedClassMember(const Token& t) { return Find(kClassMembers, t); }

}  // namespace asc
