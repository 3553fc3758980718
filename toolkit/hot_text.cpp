// Splitting a text with a hot letter into what is drawn and the underlined letter.
#include "toolkit/private/hot_text.h"

#include <cctype>

namespace toolkit {

HotText ParseHotText(const std::string& text) {
  HotText out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~') {
      if (i + 2 < text.size() && text[i + 2] == '~' && out.hot_index < 0) {
        out.hot_index = static_cast<int>(out.shown.size());
        out.hot = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        out.shown += text[i + 1];
        i += 2;
      }
      continue;
    }
    out.shown += text[i];
  }
  return out;
}

}  // namespace toolkit
