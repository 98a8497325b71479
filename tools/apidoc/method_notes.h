// One line on what each built-in method takes and does, for the generated API reference. A note
// for a method no module has stops the generator, so the notes cannot outlive their methods.
#pragma once
#include <span>
#include <string_view>

namespace parlo::apidoc {

struct MethodNote {
  std::string_view module, method, text;
};

std::span<const MethodNote> MethodNotes();

}  // namespace parlo::apidoc
