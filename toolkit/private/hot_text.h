// Texts with a hot letter marked by tildes ("~L~oad", "~D~ON'T SAVE"): menu titles, menu
// entries and text buttons show the letter underlined.
#pragma once

#include <string>

namespace toolkit {

// What is drawn and where the underline goes.
struct HotText {
  std::string shown;
  int hot_index = -1;  // into shown; -1 when there is no hot letter
  char hot = 0;        // lower case
};

// "~X~": the letter between the tildes is the hot one (the first such); a lone tilde is dropped.
HotText ParseHotText(const std::string& text);

}  // namespace toolkit
