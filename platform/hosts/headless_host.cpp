// The host of the tests: input from a queue that a test or a script fills, presents counted
// instead of shown, screenshots written as PNG files.
#include "platform/hosts/headless_host.h"

#include <vector>

#include "platform/hosts/png_writer.h"

namespace platform {

void HeadlessHost::Present(VideoAdapter& adapter) {
  ++present_count_;
  // Take the changes as a window would, so that change tracking behaves the same here.
  const DamageList changes = adapter.TakeChanges();
  if (changes.Empty()) return;
  ++changed_present_count_;
  last_changes_ = changes;
}

bool HeadlessHost::PollInput(InputEvent& event) {
  if (queue_.empty()) return false;
  event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void HeadlessHost::WarpPointer(int x, int y) {
  ++warp_count_;
  warp_x_ = x;
  warp_y_ = y;
}

std::unique_ptr<Machine> MakeHeadlessMachine(AdapterKind kind, HeadlessHost** host_out) {
  auto host = std::make_unique<HeadlessHost>();
  HeadlessHost* raw = host.get();
  auto machine = std::make_unique<Machine>(kind, std::move(host));
  SetCurrentMachine(machine.get());
  if (host_out != nullptr) *host_out = raw;
  return machine;
}

bool WriteScreenshotPng(const VideoAdapter& adapter, const std::string& path) {
  std::vector<uint32_t> rgb;
  adapter.RenderVisible(rgb);
  return WritePngFile(path, rgb.data(), adapter.visible_width(), adapter.visible_height());
}

}  // namespace platform
