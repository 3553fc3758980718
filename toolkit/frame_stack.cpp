// The frame stack: z-order by layer, click areas and key clicks, freezing.
#include "toolkit/private/frame_stack.h"

#include <algorithm>

#include "platform/pc/palette.h"

namespace toolkit {

// Keeps the open frames in one vector, ordered from bottom to top, and owns them. Insert puts a
// popup at the end and a normal frame just below the first popup, so popups stay above the rest,
// and FrameAt searches from the end to find the topmost. Key clicks, newest_order_ and click areas
// hold plain pointers to frames, so Remove clears the lists before it destroys the frame. Changes
// of place or size are reported to the screen as damage.
void FrameStack::Insert(std::unique_ptr<Frame> frame) {
  if (frame->layer == Layer::Popup) {
    frames_.push_back(std::move(frame));
    return;
  }
  auto first_popup = std::find_if(frames_.begin(), frames_.end(),
                                  [](const auto& f) { return f->layer == Layer::Popup; });
  frames_.insert(first_popup, std::move(frame));
}

Frame* FrameStack::Add(const Rect& rect, Layer layer) {
  auto frame = std::make_unique<Frame>();
  frame->rect = rect;
  // A reversed rectangle collapses onto its first edge: x1 10 with x2 4 becomes x2 10. This comes
  // before the pixel buffer is sized.
  if (frame->rect.x2 < frame->rect.x1) frame->rect.x2 = frame->rect.x1;
  if (frame->rect.y2 < frame->rect.y1) frame->rect.y2 = frame->rect.y1;
  frame->layer = layer;
  frame->pixels.assign(static_cast<size_t>(frame->width()) * frame->height(),
                       platform::colours::kWhite);
  // Taken before the move empties `frame`. The address holds while the vector grows, since only
  // the owning pointers move.
  Frame* raw = frame.get();
  Insert(std::move(frame));
  if (layer == Layer::Normal) newest_order_.push_back(raw);
  screen_.DamageLayout(raw->rect);
  return raw;
}

void FrameStack::Remove(Frame* frame) {
  std::erase_if(key_clicks_, [frame](const KeyClick& k) {
    return k.frame == frame || (k.area && k.area->frame == frame);
  });
  std::erase(newest_order_, frame);
  screen_.DamageLayout(frame->rect);
  // Last, because this destroys the frame, and the steps above still read its rectangle and its
  // areas.
  std::erase_if(frames_, [frame](const auto& f) { return f.get() == frame; });
}

void FrameStack::MoveTo(Frame& frame, int x1, int y1) {
  // Both the old and the new place are damaged: one must show what lay beneath, the other the
  // frame. The pixels are kept.
  screen_.DamageLayout(frame.rect);
  frame.rect = frame.rect.Moved(x1 - frame.rect.x1, y1 - frame.rect.y1);
  screen_.DamageLayout(frame.rect);
}

void FrameStack::Reshape(Frame& frame, const Rect& rect) {
  screen_.DamageLayout(frame.rect);
  frame.rect = rect;
  // The old picture is lost, so the owner has to draw the frame again.
  frame.pixels.assign(static_cast<size_t>(frame.width()) * frame.height(),
                      platform::colours::kWhite);
  screen_.DamageLayout(frame.rect);
}

bool FrameStack::IsOpen(const Frame* frame) const {
  if (!frame) return false;
  // Only addresses are compared, so a pointer to a frame already closed may be asked about.
  return std::any_of(frames_.begin(), frames_.end(),
                     [frame](const auto& f) { return f.get() == frame; });
}

Frame* FrameStack::FrameAt(int x, int y) const {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if ((*it)->Contains(x, y)) return it->get();
  }
  return nullptr;
}

void FrameStack::FreezeAllExcept(const Frame* except) {
  // A null `except` freezes every frame in the stack.
  for (auto& f : frames_) f->frozen = f.get() != except;
  freeze_stands_ = true;
}

void FrameStack::Unfreeze() {
  for (auto& f : frames_) f->frozen = false;
  freeze_stands_ = false;
}

bool FrameStack::PopupStands() const {
  return std::any_of(frames_.begin(), frames_.end(),
                     [](const auto& f) { return f->layer == Layer::Popup; });
}

ClickArea* FrameStack::AddClickArea(Frame& frame, const Rect& rect_rel, Handler handler,
                                    Hover hover) {
  // Each area has its own allocation, so the returned pointer stays valid as more are added, until
  // DropClickAreas or the frame's removal.
  auto area = std::make_unique<ClickArea>();
  area->frame = &frame;
  area->rect = Normalised(rect_rel);
  area->handler = handler;
  area->hover = hover;
  frame.areas.push_back(std::move(area));
  return frame.areas.back().get();
}

void FrameStack::DropClickAreas(Frame& frame) {
  // Key clicks go first, as the test reads the areas that clear() destroys. Those tied to the
  // frame without an area stay.
  std::erase_if(key_clicks_,
                [&frame](const KeyClick& k) { return k.area && k.area->frame == &frame; });
  frame.areas.clear();
}

bool FrameStack::HasArea(const Frame* frame, const ClickArea* area) const {
  // IsOpen must come first: `frame` is dereferenced below and may already be closed.
  if (!IsOpen(frame) || !area) return false;
  return std::any_of(frame->areas.begin(), frame->areas.end(),
                     [area](const auto& a) { return a.get() == area; });
}

Rect FrameStack::ClickAreaRect(const ClickArea* area) {
  if (!area || !area->frame) return platform::kEmptyRect;
  // Areas are stored relative to their frame, so the result follows a frame that has moved.
  return area->rect.Moved(area->frame->rect.x1, area->frame->rect.y1);
}

}  // namespace toolkit
