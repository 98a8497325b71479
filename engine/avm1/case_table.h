// The case mappings of String's toUpperCase and toLowerCase: one character to one, as the
// player's table had them (case_table.py writes the table).
#pragma once

namespace parlo::avm1 {

char16_t ToLowerCase(char16_t c);
char16_t ToUpperCase(char16_t c);

}  // namespace parlo::avm1
