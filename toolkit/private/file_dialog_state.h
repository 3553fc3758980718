// The open file dialogs' state; the code that draws and drives them is file_dialog.cpp.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/file_dialog.h"
#include "toolkit/private/event_pass.h"
#include "toolkit/private/frame_stack.h"
#include "toolkit/toolkit.h"

namespace toolkit {

struct Dialog {
  Frame* frame = nullptr;
  Handler completion = nullptr;
  std::string title;
  std::string directory, mask;
  file_dialog::Listing listing;
  int top = 0;
  int selected = -1;
  bool list_focus = false;  // the last thing the user did was pick in the list
  std::string name;
  size_t cursor = 0;
  size_t field_scroll = 0;
  std::string message;
  HookId hook = 0;
  int last_press_entry = -1;
  std::chrono::steady_clock::time_point last_press_time;
};

struct DialogSystem {
  std::vector<std::unique_ptr<Dialog>> dialogs;  // oldest first
};

}  // namespace toolkit
