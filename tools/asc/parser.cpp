/*
 * Turns a token vector into a list of syntax-tree statements in one pass, looking at most one
 * token past the current one. Program loops over the top level, Statement picks a rule by the
 * current token, and expressions descend from Expression through Assignment, Conditional, Binary
 * and Unary to LeftHandSide and Primary, which call back up for parentheses, arguments and
 * function bodies. They all share the cursor i_, so each rule starts on its first unread token and
 * leaves the cursor just past its last one. An error is thrown as CompileError and ends the parse,
 * and two counters bound how deep the tree can become.
 */
#include "parser.h"

#include <map>

#include "unsupported.h"

namespace asc {
namespace {

// Returns the binding strength of a binary operator, 10 being the tightest, or 0 for a token that
// is not one. Binary relies on the 0 to end its loop.
int BinaryPrecedence(const Token& t) {
  static const std::map<std::string, int> table = {
      {"||", 1},  {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},         {"!=", 6}, {"===", 6},
      {"!==", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"instanceof", 7}, {"<<", 8}, {">>", 8},
      {">>>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
  // The kind is tested before the text because a string literal holding "+" has the same text as
  // the operator.
  if (t.kind != Tok::Punct && !(t.kind == Tok::Keyword && t.text == "instanceof")) return 0;
  auto it = table.find(t.text);
  return it == table.end() ? 0 : it->second;
}

// Tells whether Assignment should go on to a right-hand side. The kind test keeps a string literal
// with the text "=" from matching.
bool IsAssignOp(const Token& t) {
  static const char* ops[] = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="};
  if (t.kind != Tok::Punct) return false;
  for (const char* op : ops)
    if (t.text == op) return true;
  return false;
}

class Parser {
 public:
  // Keeps a reference, so the vector must outlive the parser. It must hold at least one token and
  // end with Tok::End, because Peek clamps to the last index and Program stops only at that token.
  explicit Parser(const std::vector<Token>& tokens) : t_(tokens) {}

  std::vector<NodePtr> Program() {
    std::vector<NodePtr> out;
    while (Peek().kind != Tok::End) {
      // Directives are handled here and not in Statement, which rejects them, so a frame can start
      // only between top-level statements.
      if (Peek().kind == Tok::Directive) {
        out.push_back(Directive());
        continue;
      }
      out.push_back(Statement());
    }
    return out;
  }

 private:
  // Looking past the end yields the last token again, so callers can use Peek(1) without a bounds
  // check.
  const Token& Peek(size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
  // Returns the current token and then advances, but stays on the last token. A loop that waits
  // for a closing token must therefore test for Tok::End itself or call something that fails
  // there.
  const Token& Next() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
  // Throws in every case, which is why Primary can end with a call to it and no return value.
  // UnsupportedToken is asked first, so a construct it recognises is reported in its own words.
  // Otherwise the message reads like "expected ')', found ';'".
  [[noreturn]] void Fail(const Token& at, const std::string& what) {
    bool sameLine = !at.newlineBefore && at.kind != Tok::End;
    if (const char* construct = UnsupportedToken(at, sameLine)) throw CompileError(at.pos, construct);
    // Strings and numbers are described by kind, so the message does not quote the literal's text.
    std::string found = at.kind == Tok::End      ? "end of input"
                        : at.kind == Tok::String ? "a string"
                                                 : "'" + at.text + "'";
    if (at.kind == Tok::Number) found = "a number";
    throw CompileError(at.pos, what + ", found " + found);
  }
  bool AcceptPunct(const char* p) {
    if (!Peek().IsPunct(p)) return false;
    Next();
    return true;
  }
  bool AcceptKeyword(const char* k) {
    if (!Peek().IsKeyword(k)) return false;
    Next();
    return true;
  }
  const Token& ExpectPunct(const char* p) {
    if (!Peek().IsPunct(p)) Fail(Peek(), std::string("expected '") + p + "'");
    return Next();
  }
  std::string ExpectIdentifier(const char* what) {
    if (Peek().kind != Tok::Identifier) Fail(Peek(), std::string("expected ") + what);
    return Next().text;
  }
  // Ends a statement with or without a written semicolon. A '}', the end of input or a line break
  // before the next token is enough, and none of them is consumed. A line break matters only once
  // the expression has stopped: "a" followed by "(b)" on the next line is still parsed as a call.
  void ConsumeSemicolon() {
    if (AcceptPunct(";")) return;
    const Token& t = Peek();
    if (t.IsPunct("}") || t.kind == Tok::End || t.newlineBefore) return;
    Fail(t, "expected ';'");
  }
  // Skips an optional ": Type" annotation (a dotted name).
  void SkipTypeAnnotation() {
    if (!AcceptPunct(":")) return;
    // The type is checked for form and then dropped, so no node records it. "undefined" needs its
    // own test because it arrives as a keyword, not as an identifier.
    if (Peek().kind != Tok::Identifier && !Peek().IsKeyword("undefined"))
      Fail(Peek(), "expected a type name");
    Next();
    // Both tokens are checked before either is consumed, so a dot without an identifier after it
    // is left for the caller.
    while (Peek().IsPunct(".") && Peek(1).kind == Tok::Identifier) {
      Next();
      Next();
    }
  }
  std::string DottedName(const char* what) {
    std::string name = ExpectIdentifier(what);
    while (AcceptPunct(".")) name += "." + ExpectIdentifier(what);
    return name;
  }

  // Called with the cursor on a directive token. Only "frame" yields a node; any other directive
  // throws.
  NodePtr Directive() {
    const Token& d = Next();
    if (d.text == "initclip" || d.text == "endinitclip")
      throw CompileError(d.pos, "#" + d.text + " is not supported (no DoInitAction)");
    if (d.text != "frame") throw CompileError(d.pos, "unknown directive #" + d.text);
    NodePtr n = MakeNode(K::Frame, d.pos);
    // The label is optional and must be on the directive's own line. A string on the next line
    // starts an ordinary statement instead.
    if (Peek().kind == Tok::String && !Peek().newlineBefore) n->str = Next().text;
    return n;
  }

  // Bounds the recursion, so that a pathological input is an error rather than a stack overflow.
  struct Nesting {
    Parser& p;
    Nesting(Parser& parser, const Token& at) : p(parser) {
      // Counts a level for as long as the guard lives, so a guard must be a named local of the
      // recursive method. Depth 400 passes and the 401st level throws.
      if (++p.depth_ > kMaxNesting)
        throw CompileError(at.pos, "nesting too deep (more than " + std::to_string(kMaxNesting) + " levels)");
    }
    ~Nesting() { --p.depth_; }
  };
  // Shared by statements, assignments, prefix operators and nested "new". "x = 1;" uses three
  // levels: the statement, the assignment and its right side.
  static constexpr int kMaxNesting = 400;

  // A left-to-right chain (a + b + c, f()(), a.b.c, a[0][0]) is built in a loop, yet each term
  // makes the tree one level deeper for the stages that walk it: the open terms are counted.
  struct Chain {
    Parser& p;
    // The links this chain has added, so that the destructor gives back exactly its own share of
    // the common counter.
    int terms = 0;
    explicit Chain(Parser& parser) : p(parser) {}
    void Add(const Token& at) {
      ++terms;
      // The limit applies to the sum over all chains still open. In "a.b + c.d" the first access
      // is released before the '+' is counted, so the count peaks at 2 and not 3.
      if (++p.chain_ > kMaxChain)
        throw CompileError(at.pos, "expression too long: more than " + std::to_string(kMaxChain) +
                                       " operators, calls or member accesses in a row (split it)");
    }
    ~Chain() { p.chain_ -= terms; }
  };
  static constexpr int kMaxChain = 1000;

  // Parses one statement, choosing the rule by its first token. The guard lives until the return,
  // so statements nested in blocks, loops and branches each add a level.
  NodePtr Statement() {
    const Token& t = Peek();
    Nesting guard(*this, t);
    if (t.kind == Tok::Directive)
      throw CompileError(t.pos, "#" + t.text + " is only allowed at the top level");
    // Runs before the ordinary rules, so that a recognised construct gets its specific message and
    // not a syntax error from further inside.
    if (const char* construct = UnsupportedStatement(t, Peek(1))) throw CompileError(t.pos, construct);
    if (t.kind == Tok::Punct) {
      // A '{' at the start of a statement is a block; an object literal is recognised only where
      // an expression is being parsed.
      if (t.text == "{") return Block();
      if (t.text == ";") {
        Next();
        return MakeNode(K::Empty, t.pos);
      }
    }
    if (t.kind == Tok::Keyword) {
      const std::string& k = t.text;
      if (k == "var") {
        NodePtr n = VarDeclaration(false);
        ConsumeSemicolon();
        return n;
      }
      // Without a name after it, "function" falls through to the expression statement at the end.
      if (k == "function" && Peek(1).kind == Tok::Identifier) return FunctionDeclaration();
      if (k == "if") return IfStatement();
      if (k == "while") {
        Next();
        NodePtr n = MakeNode(K::While, t.pos);
        n->a = ParenExpression();
        n->b = Statement();
        return n;
      }
      if (k == "do") {
        Next();
        NodePtr n = MakeNode(K::DoWhile, t.pos);
        // The body goes into b and the condition into a, the same slots as for "while", although
        // they come in the opposite order in the source.
        n->b = Statement();
        if (!AcceptKeyword("while")) Fail(Peek(), "expected 'while'");
        n->a = ParenExpression();
        // The semicolon is optional here even when the next statement follows on the same line, so
        // ConsumeSemicolon would be too strict.
        AcceptPunct(";");
        return n;
      }
      if (k == "for") return ForStatement();
      if (k == "switch") return SwitchStatement();
      if (k == "break" || k == "continue") {
        Next();
        NodePtr n = MakeNode(k == "break" ? K::Break : K::Continue, t.pos);
        // A label must be on the same line; an identifier on the next line begins a new statement.
        if (Peek().kind == Tok::Identifier && !Peek().newlineBefore) n->str = Next().text;
        ConsumeSemicolon();
        return n;
      }
      if (k == "return") {
        Next();
        NodePtr n = MakeNode(K::Return, t.pos);
        // A line break ends the statement, so "return" with "x" on the next line returns no value,
        // leaves a null and parses "x" separately.
        if (!Peek().IsPunct(";") && !Peek().IsPunct("}") && Peek().kind != Tok::End && !Peek().newlineBefore)
          n->a = Expression();
        ConsumeSemicolon();
        return n;
      }
      if (k == "throw") {
        Next();
        NodePtr n = MakeNode(K::Throw, t.pos);
        // Unlike "return", "throw" must have an operand, so a line break here is an error and not
        // an early end.
        if (Peek().newlineBefore) Fail(Peek(), "expected an expression on the same line as 'throw'");
        n->a = Expression();
        ConsumeSemicolon();
        return n;
      }
      if (k == "try") return TryStatement();
      if (k == "with") {
        Next();
        NodePtr n = MakeNode(K::With, t.pos);
        n->a = ParenExpression();
        n->b = Statement();
        return n;
      }
      if (k == "class" || k == "dynamic" || k == "intrinsic") return ClassDeclaration();
      if (k == "import") {
        Next();
        NodePtr n = MakeNode(K::Import, t.pos);
        n->str = DottedNameWithStar();
        ConsumeSemicolon();
        return n;
      }
    }
    // The colon is checked before anything is consumed, since an identifier alone could equally
    // begin an expression.
    if (t.kind == Tok::Identifier && Peek(1).IsPunct(":")) {
      NodePtr n = MakeNode(K::Labeled, t.pos);
      n->str = Next().text;
      Next();
      n->a = Statement();
      return n;
    }
    NodePtr n = MakeNode(K::ExprStmt, t.pos);
    n->a = Expression();
    // "on (release) {" parses as a call to "on" followed by a brace. The test must come before
    // ConsumeSemicolon, which would report only a missing ';' or, with the brace on a new line,
    // accept the call and let the body become a plain block.
    if (Peek().IsPunct("{") && n->a->kind == K::Call && n->a->a->kind == K::Ident) {
      const std::string& name = n->a->a->str;
      if (name == "on" || name == "onClipEvent")
        throw CompileError(t.pos, name +
                                      "() handlers belong to buttons and clips placed by hand; assign a "
                                      "function to onPress, onEnterFrame and the like instead");
      if (name == "tellTarget") throw CompileError(t.pos, "tellTarget is not supported; use with");
    }
    ConsumeSemicolon();
    return n;
  }

  // Allows a final star, so "a.b.*" gives "a.b.*". The star ends the name and cannot stand first,
  // because an identifier is required before any dot.
  std::string DottedNameWithStar() {
    std::string name = ExpectIdentifier("a class name");
    while (AcceptPunct(".")) {
      if (AcceptPunct("*")) return name + ".*";
      name += "." + ExpectIdentifier("a class name");
    }
    return name;
  }

  NodePtr Block() {
    NodePtr n = MakeNode(K::Block, ExpectPunct("{").pos);
    while (!Peek().IsPunct("}")) {
      // Makes an unclosed block report the missing brace, instead of leaving Statement to fail on
      // the end token.
      if (Peek().kind == Tok::End) Fail(Peek(), "expected '}'");
      n->list.push_back(Statement());
    }
    Next();
    return n;
  }

  NodePtr ParenExpression() {
    ExpectPunct("(");
    NodePtr e = Expression();
    ExpectPunct(")");
    return e;
  }

  // Expects the cursor on "var" and leaves the semicolon to the caller, because ForStatement uses
  // it too. "var a = 1, b" gives two VarItem nodes, the second with a null a.
  NodePtr VarDeclaration(bool noIn) {
    NodePtr n = MakeNode(K::Var, Next().pos);
    do {
      NodePtr item = MakeNode(K::VarItem, Peek().pos);
      item->str = ExpectIdentifier("a variable name");
      SkipTypeAnnotation();
      if (AcceptPunct("=")) item->a = Assignment(noIn);
      n->list.push_back(std::move(item));
    } while (AcceptPunct(","));
    return n;
  }

  // Wraps the Function node in a FuncDecl. The name is stored on the inner node, which is where
  // the scope analysis reads it.
  NodePtr FunctionDeclaration() {
    const Token& kw = Next();
    NodePtr n = MakeNode(K::FuncDecl, kw.pos);
    n->a = FunctionRest(kw.pos, ExpectIdentifier("a function name"));
    return n;
  }

  // After "function" and the optional name: parameters, return type and body.
  NodePtr FunctionRest(const SourcePos& pos, const std::string& name) {
    NodePtr f = MakeNode(K::Function, pos);
    // Empty for a function expression without a name.
    f->str = name;
    ExpectPunct("(");
    if (!Peek().IsPunct(")")) {
      do {
        const Token& p = Peek();
        std::string param = ExpectIdentifier("a parameter name");
        // Parameters are compared with those already read, so the error points at the second
        // occurrence.
        for (const std::string& other : f->params)
          if (other == param) throw CompileError(p.pos, "duplicate parameter '" + param + "'");
        f->params.push_back(param);
        SkipTypeAnnotation();
        if (Peek().IsPunct("="))
          throw CompileError(Peek().pos, "default parameter values are not supported; test for undefined");
      } while (AcceptPunct(","));
    }
    ExpectPunct(")");
    SkipTypeAnnotation();
    ExpectPunct("{");
    while (!Peek().IsPunct("}")) {
      if (Peek().kind == Tok::End) Fail(Peek(), "expected '}' at the end of the function");
      f->list.push_back(Statement());
    }
    Next();
    return f;
  }

  NodePtr IfStatement() {
    NodePtr n = MakeNode(K::If, Next().pos);
    n->a = ParenExpression();
    n->b = Statement();
    // The innermost "if" still being parsed sees "else" first, so a dangling "else" belongs to it.
    // In an "else if" ladder each step is a Statement inside the previous one and uses one more
    // nesting level.
    if (AcceptKeyword("else")) n->c = Statement();
    return n;
  }

  // Reads the first clause before knowing which loop it is, then decides by the token after it:
  // "in" makes a ForIn, anything else must continue as a three-part loop. ForIn holds target,
  // object and body in a, b and c; For holds its clauses in a to c and the body in d.
  NodePtr ForStatement() {
    const Token& kw = Next();
    if (Peek().Is(Tok::Identifier, "each") && Peek(1).IsPunct("("))
      throw CompileError(Peek().pos, "'for each' is not supported; use for-in");
    ExpectPunct("(");
    NodePtr init;
    if (Peek().IsKeyword("var")) {
      // Passing true for noIn makes the initialiser stop at "in" so that it can be tested below;
      // otherwise Binary would throw on it.
      init = VarDeclaration(true);
    } else if (!Peek().IsPunct(";")) {
      init = MakeNode(K::ExprStmt, Peek().pos);
      init->a = Expression(true);
    }
    if (init && AcceptKeyword("in")) {
      if (init->kind == K::Var && (init->list.size() != 1 || init->list[0]->a))
        throw CompileError(init->pos, "for-in declares exactly one variable without a value");
      NodePtr n = MakeNode(K::ForIn, kw.pos);
      // A declaration is kept whole, while a plain target such as "k" is taken out of its
      // temporary ExprStmt wrapper.
      n->a = init->kind == K::Var ? std::move(init) : std::move(init->a);
      if (n->a->kind != K::Var && n->a->kind != K::Ident && n->a->kind != K::Member && n->a->kind != K::Index)
        throw CompileError(n->a->pos, "for-in needs a variable or a member before 'in'");
      n->b = Expression();
      ExpectPunct(")");
      n->c = Statement();
      return n;
    }
    NodePtr n = MakeNode(K::For, kw.pos);
    // Each of the three clauses may be missing, so "for (;;)" leaves a, b and c null.
    n->a = std::move(init);
    ExpectPunct(";");
    if (!Peek().IsPunct(";")) n->b = Expression();
    ExpectPunct(";");
    if (!Peek().IsPunct(")")) n->c = Expression();
    ExpectPunct(")");
    n->d = Statement();
    return n;
  }

  // Gathers the cases in source order, with "default" kept at its own position as a Case whose a
  // is null. "case 1: case 2: f();" gives two Case nodes, the first with an empty list.
  NodePtr SwitchStatement() {
    NodePtr n = MakeNode(K::Switch, Next().pos);
    n->a = ParenExpression();
    ExpectPunct("{");
    bool seenDefault = false;
    while (!AcceptPunct("}")) {
      const Token& t = Peek();
      NodePtr c = MakeNode(K::Case, t.pos);
      if (AcceptKeyword("case")) {
        c->a = Expression();
      } else if (AcceptKeyword("default")) {
        if (seenDefault) throw CompileError(t.pos, "a switch has only one default");
        seenDefault = true;
      } else {
        Fail(t, "expected 'case', 'default' or '}'");
      }
      ExpectPunct(":");
      while (!Peek().IsKeyword("case") && !Peek().IsKeyword("default") && !Peek().IsPunct("}")) {
        if (Peek().kind == Tok::End) Fail(Peek(), "expected '}'");
        c->list.push_back(Statement());
      }
      n->list.push_back(std::move(c));
    }
    return n;
  }

  NodePtr TryStatement() {
    NodePtr n = MakeNode(K::Try, Next().pos);
    n->a = Block();
    if (AcceptKeyword("catch")) {
      ExpectPunct("(");
      n->str = ExpectIdentifier("a catch variable");
      SkipTypeAnnotation();
      ExpectPunct(")");
      n->b = Block();
      if (Peek().IsKeyword("catch"))
        throw CompileError(Peek().pos,
                           "one catch block per try is supported; test the error with instanceof");
    }
    if (AcceptKeyword("finally")) n->c = Block();
    // Either part may be missing and is then null in b or c, but a "try" with neither is rejected.
    if (!n->b && !n->c) Fail(Peek(), "expected 'catch' or 'finally'");
    return n;
  }

  NodePtr ClassDeclaration() {
    // These modifiers are accepted in any order and number, and leave no trace in the node.
    while (AcceptKeyword("dynamic") || AcceptKeyword("intrinsic")) {
    }
    const Token& kw = Peek();
    if (!AcceptKeyword("class")) Fail(kw, "expected 'class'");
    NodePtr n = MakeNode(K::Class, kw.pos);
    n->str = DottedName("a class name");
    if (AcceptKeyword("extends")) n->superName = DottedName("a class name");
    if (AcceptKeyword("implements")) {
      // Interface names are checked for form and discarded.
      do DottedName("an interface name");
      while (AcceptPunct(","));
    }
    ExpectPunct("{");
    while (!AcceptPunct("}")) {
      NodePtr m = MakeNode(K::ClassMember, Peek().pos);
      // Modifiers may come in any order and be repeated. Only "static" is recorded; access
      // modifiers have no effect on the tree.
      for (;;) {
        if (AcceptKeyword("public") || AcceptKeyword("private")) continue;
        if (AcceptKeyword("static")) {
          m->isStatic = true;
          continue;
        }
        break;
      }
      // Moves the position from the first modifier to "var" or "function".
      m->pos = Peek().pos;
      if (AcceptKeyword("var")) {
        do {
          m->op = "field";
          m->str = ExpectIdentifier("a member name");
          SkipTypeAnnotation();
          if (AcceptPunct("=")) m->a = Assignment(false);
          // Gives each name in "var a, b = 2;" a member node of its own. The comma is only peeked
          // at here, the finished node is stored and a fresh one takes over its position and
          // static flag; the loop condition then consumes the comma. The last node is stored after
          // the branch.
          if (Peek().IsPunct(",")) {
            NodePtr copy = MakeNode(K::ClassMember, m->pos);
            copy->isStatic = m->isStatic;
            n->list.push_back(std::move(m));
            m = std::move(copy);
          }
        } while (AcceptPunct(","));
        ConsumeSemicolon();
      } else if (AcceptKeyword("function")) {
        m->op = "method";
        // "get" and "set" are not keywords here. "function get x()" is a getter because a second
        // identifier follows, while "function get()" is a method named "get".
        if ((Peek().text == "get" || Peek().text == "set") && Peek(1).kind == Tok::Identifier) {
          m->op = Next().text;
        }
        m->str = ExpectIdentifier("a method name");
        m->a = FunctionRest(m->pos, m->str);
      } else if (AcceptPunct(";")) {
        // A stray semicolon drops the node prepared for this round.
        continue;
      } else {
        if (const char* construct = UnsupportedClassMember(Peek())) throw CompileError(Peek().pos, construct);
        Fail(Peek(), "expected 'var' or 'function' in the class body");
      }
      n->list.push_back(std::move(m));
    }
    return n;
  }

  // ---- expressions ----
  NodePtr Expression(bool noIn = false) {
    NodePtr first = Assignment(noIn);
    if (!Peek().IsPunct(",")) return first;
    NodePtr n = MakeNode(K::Comma, first->pos);
    n->list.push_back(std::move(first));
    while (AcceptPunct(",")) n->list.push_back(Assignment(noIn));
    return n;
  }

  NodePtr Assignment(bool noIn) {
    // Parentheses, arguments, indexes and literal elements all come through here, so this guard is
    // what bounds their recursion.
    Nesting guard(*this, Peek());
    NodePtr left = Conditional(noIn);
    if (!IsAssignOp(Peek())) return left;
    const Token& op = Next();
    // Parentheses leave no node behind, so "(a) = 1" passes this test as well.
    if (left->kind != K::Ident && left->kind != K::Member && left->kind != K::Index)
      throw CompileError(op.pos, "the left side of '" + op.text + "' cannot be assigned to");
    NodePtr n = MakeNode(K::Assign, op.pos);
    n->op = op.text;
    n->a = std::move(left);
    // Recursing for the right side makes assignment right-associative: "a = b = c" becomes "a = (b
    // = c)".
    n->b = Assignment(noIn);
    return n;
  }

  NodePtr Conditional(bool noIn) {
    NodePtr cond = Binary(1, noIn);
    if (!Peek().IsPunct("?")) return cond;
    NodePtr n = MakeNode(K::Conditional, Next().pos);
    n->a = std::move(cond);
    // The middle operand is enclosed by '?' and ':', so the "in" restriction is lifted there; the
    // last operand can still touch a for-in's "in" and keeps it.
    n->b = Assignment(false);
    ExpectPunct(":");
    n->c = Assignment(noIn);
    return n;
  }

  // Precedence climbing: takes operators of at least minPrec and returns at the first weaker one.
  // For "a + b * c", the right side of '+' (9) is parsed with minimum 10, so it takes "b * c"
  // whole.
  NodePtr Binary(int minPrec, bool noIn) {
    NodePtr left = Unary();
    Chain chain(*this);
    for (;;) {
      const Token& t = Peek();
      // With noIn set, "in" has precedence 0 below and ends the expression, leaving the keyword
      // for ForStatement.
      if (t.IsKeyword("in") && !noIn)
        throw CompileError(t.pos, "the 'in' operator is only supported in for-in");
      int prec = BinaryPrecedence(t);
      if (prec == 0 || prec < minPrec) return left;
      chain.Add(t);
      Next();
      NodePtr n = MakeNode(K::Binary, t.pos);
      n->op = t.text;
      n->a = std::move(left);
      // The minimum of prec + 1 makes equal operators group to the left. In "a - b - c" the right
      // side returns "b" at the second '-' (9 < 10), and the loop then builds "(a - b) - c".
      n->b = Binary(prec + 1, noIn);
      left = std::move(n);
    }
  }

  // Prefix operators nest; the operand of the last goes on to LeftHandSide without a level of its
  // own, so that a parenthesis counts once (in Assignment).
  NodePtr Unary() {
    const Token& t = Peek();
    if (t.kind == Tok::Punct && (t.text == "!" || t.text == "-" || t.text == "+" || t.text == "~")) {
      Next();
      Nesting guard(*this, t);
      NodePtr operand = Unary();
      // Folds a negated literal into one Number node, so "-5" needs no Unary node and "- -5"
      // becomes 5. The position moves to the sign.
      if (t.text == "-" && operand->kind == K::Number) {
        operand->num = -operand->num;
        operand->pos = t.pos;
        return operand;
      }
      NodePtr n = MakeNode(K::Unary, t.pos);
      n->op = t.text;
      n->a = std::move(operand);
      return n;
    }
    if (t.kind == Tok::Keyword && (t.text == "typeof" || t.text == "void" || t.text == "delete")) {
      Next();
      Nesting guard(*this, t);
      NodePtr n = MakeNode(K::Unary, t.pos);
      n->op = t.text;
      // The operand is a Unary and not a full expression, so "typeof a + b" means "(typeof a) +
      // b".
      n->a = Unary();
      if (t.text == "delete" && n->a->kind != K::Ident && n->a->kind != K::Member && n->a->kind != K::Index)
        throw CompileError(t.pos, "delete needs a variable or a member");
      return n;
    }
    if (t.IsPunct("++") || t.IsPunct("--")) {
      Next();
      Nesting guard(*this, t);
      NodePtr n = MakeNode(K::Update, t.pos);
      n->op = t.text;
      n->prefix = true;
      n->a = Unary();
      CheckUpdateTarget(*n);
      return n;
    }
    NodePtr e = LeftHandSide();
    // The operator must be on the operand's line: "a" followed by "++b" on the next line is two
    // statements.
    if ((Peek().IsPunct("++") || Peek().IsPunct("--")) && !Peek().newlineBefore) {
      const Token& op = Next();
      NodePtr n = MakeNode(K::Update, op.pos);
      n->op = op.text;
      n->a = std::move(e);
      CheckUpdateTarget(*n);
      return n;
    }
    return e;
  }

  void CheckUpdateTarget(const Node& n) {
    K k = n.a->kind;
    if (k != K::Ident && k != K::Member && k != K::Index)
      throw CompileError(n.pos, "'" + n.op + "' needs a variable or a member");
  }

  // Parses a parenthesised list, possibly empty. A comma must be followed by another argument, so
  // a trailing one is an error.
  std::vector<NodePtr> Arguments() {
    std::vector<NodePtr> args;
    ExpectPunct("(");
    if (!AcceptPunct(")")) {
      do args.push_back(Assignment(false));
      while (AcceptPunct(","));
      ExpectPunct(")");
    }
    return args;
  }

  NodePtr LeftHandSide() {
    NodePtr e;
    if (Peek().IsKeyword("new")) {
      const Token& kw = Next();
      // The callee stops before '(', so in "new a.b(1).c()" the "(1)" goes to "new", and ".c()" is
      // then applied to the created object. Without parentheses the argument list stays empty.
      NodePtr callee = MemberOnly();
      e = MakeNode(K::New, kw.pos);
      e->a = std::move(callee);
      if (Peek().IsPunct("(")) e->list = Arguments();
    } else {
      e = Primary();
    }
    return Suffixes(std::move(e), true);
  }

  // The callee of `new`: a primary (or nested new) followed by member accesses only.
  NodePtr MemberOnly() {
    if (Peek().IsKeyword("new")) {
      const Token& kw = Next();
      Nesting guard(*this, kw);
      NodePtr n = MakeNode(K::New, kw.pos);
      n->a = MemberOnly();
      // The innermost "new" takes the first argument list: in "new new A(1)(2)" the inner one gets
      // 1 and the outer one gets 2.
      if (Peek().IsPunct("(")) n->list = Arguments();
      return n;
    }
    return Suffixes(Primary(), false);
  }

  // Wraps e in one node per suffix, the earlier result always becoming a of the next. "a.b(c)[0]"
  // ends as an Index over a Call over a Member. With calls false it stops at '(' so that
  // MemberOnly can leave the arguments to "new".
  NodePtr Suffixes(NodePtr e, bool calls) {
    Chain chain(*this);
    for (;;) {
      const Token& t = Peek();
      if (t.IsPunct(".") || t.IsPunct("[") || (calls && t.IsPunct("("))) chain.Add(t);
      if (t.IsPunct(".")) {
        Next();
        const Token& name = Peek();
        // Keywords are valid after a dot, so "a.delete" is an ordinary member access.
        if (name.kind != Tok::Identifier && name.kind != Tok::Keyword)
          Fail(name, "expected a member name after '.'");
        NodePtr m = MakeNode(K::Member, t.pos);
        m->str = Next().text;
        m->a = std::move(e);
        e = std::move(m);
      } else if (t.IsPunct("[")) {
        Next();
        NodePtr m = MakeNode(K::Index, t.pos);
        m->a = std::move(e);
        m->b = Expression();
        ExpectPunct("]");
        e = std::move(m);
      } else if (calls && t.IsPunct("(")) {
        NodePtr c = MakeNode(K::Call, t.pos);
        c->a = std::move(e);
        c->list = Arguments();
        e = std::move(c);
      } else {
        return e;
      }
    }
  }

  // Consumes one token and builds the operand that starts with it. A token that cannot start one
  // breaks out of the switch to the error handling at the end.
  NodePtr Primary() {
    const Token& t = Next();
    switch (t.kind) {
      case Tok::Number: {
        NodePtr n = MakeNode(K::Number, t.pos);
        n->num = t.number;
        return n;
      }
      case Tok::String: {
        NodePtr n = MakeNode(K::String, t.pos);
        n->str = t.text;
        return n;
      }
      case Tok::Identifier: {
        NodePtr n = MakeNode(K::Ident, t.pos);
        n->str = t.text;
        return n;
      }
      case Tok::Keyword: {
        if (t.text == "true") return MakeNode(K::True, t.pos);
        if (t.text == "false") return MakeNode(K::False, t.pos);
        if (t.text == "null") return MakeNode(K::Null, t.pos);
        if (t.text == "undefined") return MakeNode(K::Undefined, t.pos);
        if (t.text == "this") return MakeNode(K::This, t.pos);
        if (t.text == "super") return MakeNode(K::Super, t.pos);
        if (t.text == "function") {
          std::string name;
          if (Peek().kind == Tok::Identifier) name = Next().text;
          return FunctionRest(t.pos, name);
        }
        break;
      }
      case Tok::Punct: {
        if (t.text == "(") {
          // Returns the inner expression itself; grouping survives only in the shape of the tree.
          NodePtr e = Expression();
          ExpectPunct(")");
          return e;
        }
        if (t.text == "[") {
          NodePtr n = MakeNode(K::ArrayLit, t.pos);
          if (!AcceptPunct("]")) {
            do {
              // Allows a trailing comma, so "[1, 2,]" has two elements. A gap such as "[1,,2]" is
              // rejected, because Assignment fails on the second comma.
              if (Peek().IsPunct("]")) break;
              n->list.push_back(Assignment(false));
            } while (AcceptPunct(","));
            ExpectPunct("]");
          }
          return n;
        }
        if (t.text == "{") {
          NodePtr n = MakeNode(K::ObjectLit, t.pos);
          if (!AcceptPunct("}")) {
            do {
              if (Peek().IsPunct("}")) break;
              const Token& key = Next();
              NodePtr p = MakeNode(K::Property, key.pos);
              // Keywords and strings serve as names just as identifiers do. A numeric key is put
              // in b, and str is left unset.
              if (key.kind == Tok::Identifier || key.kind == Tok::Keyword || key.kind == Tok::String) {
                p->str = key.text;
              } else if (key.kind == Tok::Number) {
                NodePtr num = MakeNode(K::Number, key.pos);
                num->num = key.number;
                p->b = std::move(num);  // numeric key: converted to text by the code generator
              } else {
                Fail(key, "expected a property name");
              }
              ExpectPunct(":");
              p->a = Assignment(false);
              n->list.push_back(std::move(p));
            } while (AcceptPunct(","));
            ExpectPunct("}");
          }
          return n;
        }
        break;
      }
      default:
        break;
    }
    --i_;
    if (const char* construct = UnsupportedExpressionStart(t)) throw CompileError(t.pos, construct);
    Fail(t, "expected an expression");
  }

  // Peek and Next return references into this vector, so a token held in a local stays valid as
  // the cursor moves.
  const std::vector<Token>& t_;
  size_t i_ = 0;
  // Changed only through Nesting and Chain guards, which undo their own additions; adjusting
  // either counter by hand would unbalance the limits.
  int depth_ = 0;
  int chain_ = 0;
};

}  // namespace

// Each call uses a new Parser, so no cursor or counter carries over between programs.
std::vector<NodePtr> Parse(const std::vector<Token>& tokens) { return Parser(tokens).Program(); }

}  // namespace asc
