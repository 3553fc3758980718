// The demo's menu bar and the file dialog it opens, built on the toolkit's menus and dialog.
// Header-only: the demo is one source file (tests/e2e builds one program per *_demo.cpp).
//
// File: Open (the file dialog on the current directory, mask "*.C"), Save as (the same on "*"),
// a separator, Exit. Info: About, and Error box (the critical-error box with a long path). What
// is chosen is reported on standard output: "clicked menu <entry>", and "dialog <path>" when a
// dialog is confirmed (CANCEL calls nothing, so it reports nothing).
#pragma once

#include <iostream>
#include <string>

#include "platform/dos/dos_files.h"
#include "toolkit/toolkit.h"

namespace demo_menus {

inline int DialogDone(toolkit::FrameHandle dialog, toolkit::AreaHandle) {
  std::cout << "dialog " << toolkit::GetDialogPath(dialog) << std::endl;
  toolkit::CloseFrame(dialog);
  toolkit::UnfreezeFrames();
  return 0;
}

inline std::string StartPattern(const std::string& mask) {
  std::string dir = platform::CurrentDirectory();
  return dir + (dir.ends_with('/') ? "" : "/") + mask;
}

inline int OpenEntry(toolkit::FrameHandle, toolkit::AreaHandle) {
  std::cout << "clicked menu open" << std::endl;
  toolkit::FileDialog(StartPattern("*.C"), "Open Icon", DialogDone);
  return 0;
}

inline int SaveAsEntry(toolkit::FrameHandle, toolkit::AreaHandle) {
  std::cout << "clicked menu save as" << std::endl;
  toolkit::FileDialog(StartPattern("*"), "Save as", DialogDone);
  return 0;
}

inline int ExitEntry(toolkit::FrameHandle, toolkit::AreaHandle) {
  std::cout << "clicked menu exit" << std::endl;
  return toolkit::ExitProgram();
}

inline int AboutEntry(toolkit::FrameHandle, toolkit::AreaHandle) {
  std::cout << "clicked menu about" << std::endl;
  return 0;
}

inline int ErrorBoxEntry(toolkit::FrameHandle, toolkit::AreaHandle) {
  std::cout << "clicked menu error box" << std::endl;
  toolkit::ShowCriticalError(
      "/home/somebody/a/very/long/directory/name/that/goes/on/and/on/icons/SMILE.C",
      "Read-only file system");
  return 0;
}

}  // namespace demo_menus

// Called once the demo's frames stand; adds the menu bar and whatever opens from it. The bar
// is white on cyan like the editor's; it opens on a click, not on hover. (Unlike the editor,
// the demo adds no global Esc key for the bar: its own global Esc ends the demo, and an open
// pull-down takes Esc before any global key.)
inline void AddDemoMenus() {
  using namespace toolkit;
  SetMenuColour(3);
  SetMenuTitleColour(15);
  SetMenuEntryColours(15, 15);
  SetMenuLineColour(15);
  MenuHandle file = CreateMenu(BuiltInFont14());
  AddMenuEntry(file, "~O~pen...", 1, demo_menus::OpenEntry);
  AddMenuEntry(file, "Save ~a~s...", 1, demo_menus::SaveAsEntry);
  AddMenuEntry(file, "-", 0, nullptr);
  AddMenuEntry(file, "E~x~it", 1, demo_menus::ExitEntry);
  MenuHandle info = CreateMenu(BuiltInFont14());
  AddMenuEntry(info, "~A~bout", 1, demo_menus::AboutEntry);
  AddMenuEntry(info, "~E~rror box", 1, demo_menus::ErrorBoxEntry);
  FrameHandle bar = CreateMenuBar(0, 0, LastScreenX());
  AddMenuBarTitle(" ~F~ile ", file);
  AddMenuBarTitle(" ~I~nfo ", info);
  SetClickAreasHover(bar, Hover::Off);
}
