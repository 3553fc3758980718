// The host of the tests: the same adapter in memory, input from a script, screenshots as PNG.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/pc/host.h"
#include "platform/pc/machine.h"

namespace platform {

class HeadlessHost : public Host {
 public:
  void Present(VideoAdapter& adapter) override;
  bool PollInput(InputEvent& event) override;
  void WaitForInput(int) override {}
  void WarpPointer(int x, int y) override;
  void Quit() override { quit_ = true; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void SetIcon(const std::vector<WindowIcon>& sizes) override { icon_ = sizes; }
  // A clipboard of its own; a test puts there what another program copied.
  bool OfferClipboard(const ClipboardData& data) override {
    clipboard_ = data;
    has_clipboard_ = true;
    return true;
  }
  bool ReadClipboard(ClipboardData& data) override {
    if (!has_clipboard_) return false;
    data = clipboard_;
    return true;
  }
  const ClipboardData& clipboard() const { return clipboard_; }

  void Queue(const InputEvent& event) { queue_.push_back(event); }
  bool QueueEmpty() const { return queue_.empty(); }
  int present_count() const { return present_count_; }
  // Presents that found something changed (the ones a window would have drawn).
  int changed_present_count() const { return changed_present_count_; }
  // The rectangles the last present that found changes took (what a window would have drawn).
  const DamageList& last_changes() const { return last_changes_; }
  bool quit() const { return quit_; }
  const std::string& title() const { return title_; }
  const std::vector<WindowIcon>& icon() const { return icon_; }
  // Pointer moves by the program: how many, and the last position.
  int warp_count() const { return warp_count_; }
  int warp_x() const { return warp_x_; }
  int warp_y() const { return warp_y_; }

 private:
  std::deque<InputEvent> queue_;
  int present_count_ = 0;
  int changed_present_count_ = 0;
  DamageList last_changes_;
  bool quit_ = false;
  std::string title_ = "KAV";  // as kav's window opens
  std::vector<WindowIcon> icon_;
  int warp_count_ = 0, warp_x_ = 0, warp_y_ = 0;
  ClipboardData clipboard_;
  bool has_clipboard_ = false;
};

// A new machine on a headless host, made current. host_out (if given) receives the host.
std::unique_ptr<Machine> MakeHeadlessMachine(AdapterKind kind, HeadlessHost** host_out = nullptr);

// Writes what the adapter shows now as a PNG file (pointer included, as it is in the plane).
bool WriteScreenshotPng(const VideoAdapter& adapter, const std::string& path);

}  // namespace platform
