// The syntax tree. One node type with a kind; each kind documents which fields it uses.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace asc {

enum class K {
  // expressions
  Number,  // num
  String,  // str
  True,
  False,
  Null,
  Undefined,
  This,
  Super,
  Ident,      // str
  ArrayLit,   // list: elements
  ObjectLit,  // list: Property nodes (str = key, a = value)
  Property,
  Function,     // str: name (may be empty), params, list: body statements
  Member,       // a.str
  Index,        // a[b]
  Call,         // a(list)
  New,          // new a(list)
  Unary,        // op a: "!", "-", "+", "~", "typeof", "void", "delete"
  Update,       // op ("++"/"--") a; prefix
  Binary,       // a op b (also "&&", "||")
  Assign,       // a op b, op is "=" or a compound operator such as "+="
  Conditional,  // a ? b : c
  Comma,        // list
  // statements
  Var,  // list: VarItem nodes (str = name, a = initial value or null)
  VarItem,
  ExprStmt,  // a
  Block,     // list
  Empty,
  If,       // if (a) b else c
  While,    // while (a) b
  DoWhile,  // do b while (a)
  For,      // for (a; b; c) d   (a: Var or ExprStmt or null)
  ForIn,    // for (a in b) c    (a: Var with one item, or an expression)
  Switch,   // switch (a) list: Case nodes (a = test or null for default, list = statements)
  Case,
  Break,        // str: label or empty
  Continue,     // str: label or empty
  Return,       // a or null
  Throw,        // a
  Try,          // try a catch (str) b finally c
  With,         // with (a) b
  Labeled,      // str: a
  FuncDecl,     // a: Function
  Class,        // str: dotted name, superName, list: ClassMember nodes
  ClassMember,  // str: name, isStatic, a: Function (method) or initial value (field, may be null), op:
                // "method"/"field"/"get"/"set"
  Frame,        // #frame: str = label or empty
  Import,       // str: dotted class name, or a package followed by ".*"
};

struct Node;
using NodePtr = std::unique_ptr<Node>;

struct Node {
  K kind;
  SourcePos pos;
  std::string str;
  std::string op;
  double num = 0;
  bool prefix = false;              // Update
  bool isStatic = false;            // ClassMember
  std::string superName;            // Class
  std::vector<std::string> params;  // Function
  NodePtr a, b, c, d;
  std::vector<NodePtr> list;

  Node(K k, SourcePos p) : kind(k), pos(std::move(p)) {}
};

inline NodePtr MakeNode(K k, const SourcePos& pos) { return std::make_unique<Node>(k, pos); }

}  // namespace asc
