// Prints what "getCMDParams" answers for indexes 0, 1 and 5 of this process's real command line,
// one answer a line, for the modules' Wine test that starts it as "saver.scr /s".
#include <cstdio>

#include "modules/application_module.h"
#include "modules/system_access_win.h"
#include "support/text_conversion.h"

int main() {
  parlo::WindowsSystemAccess system;
  const auto arguments = system.CommandLineArguments();
  for (int index : {0, 1, 5}) {
    const auto answer = parlo::Utf16ToUtf8(parlo::application_answers::CommandLineArgument(arguments, index));
    std::printf("%s\n", answer.c_str());
  }
  return 0;
}
