// The X11 host's clipboard: the CLIPBOARD selection of the ICCCM. An offer makes the window the
// selection's owner and answers other programs' requests for TARGETS, image/png and text; a
// read asks the owner for its targets and then for a PNG (or else text), waiting up to a
// second for each answer while other events are kept for later. Large answers come in pieces
// (INCR) and are put together.
#include <poll.h>

#include <chrono>

#include "platform/hosts/x11_host.h"

namespace platform {

namespace {

constexpr int kAnswerWaitMs = 1000;
// Far more than any icon's picture or text; a larger answer is no icon we could paste whole.
constexpr size_t kMostClipboardBytes = 16u << 20;

uint8_t TypeOf(const xcb_generic_event_t* e) {
  return e->response_type & 0x7F;
}

}  // namespace

bool X11Host::InternClipboardAtoms() {
  if (clip_atoms_.clipboard != 0) return true;
  const char* const names[] = {"CLIPBOARD", "TARGETS",      "image/png",
                               "TEXT",      "text/plain",   "text/plain;charset=utf-8",
                               "INCR",      "KAV_CLIPBOARD"};
  xcb_atom_t* const atoms[] = {
      &clip_atoms_.clipboard, &clip_atoms_.targets,    &clip_atoms_.png,  &clip_atoms_.text,
      &clip_atoms_.plain,     &clip_atoms_.plain_utf8, &clip_atoms_.incr, &clip_atoms_.property};
  xcb_intern_atom_cookie_t cookies[std::size(names)];
  for (size_t i = 0; i < std::size(names); ++i)
    cookies[i] = xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
  bool all = true;
  for (size_t i = 0; i < std::size(names); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn_, cookies[i], nullptr);
    *atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    all = all && reply != nullptr;
    std::free(reply);
  }
  if (!all) clip_atoms_.clipboard = 0;
  return all;
}

bool X11Host::OfferClipboard(const ClipboardData& data) {
  if (conn_ == nullptr || !InternClipboardAtoms()) return false;
  clipboard_ = data;
  xcb_set_selection_owner(conn_, window_, clip_atoms_.clipboard, XCB_CURRENT_TIME);
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      conn_, xcb_get_selection_owner(conn_, clip_atoms_.clipboard), nullptr);
  clipboard_owned_ = owner != nullptr && owner->owner == window_;
  std::free(owner);
  return clipboard_owned_;
}

// Another program asks for what we copied: the property it named gets the bytes, and a
// SelectionNotify tells it so (with no property when we have nothing of that kind).
void X11Host::AnswerSelectionRequest(const xcb_selection_request_event_t& request) {
  xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
  const ClipboardAtoms& a = clip_atoms_;
  const bool ours = clipboard_owned_ && request.selection == a.clipboard;
  const bool text_target = request.target == utf8_string_ || request.target == XCB_ATOM_STRING ||
                           request.target == a.text || request.target == a.plain ||
                           request.target == a.plain_utf8;
  if (ours && request.target == a.targets) {
    std::vector<xcb_atom_t> targets = {a.targets};
    if (!clipboard_.png.empty()) targets.push_back(a.png);
    if (!clipboard_.text.empty()) {
      for (xcb_atom_t t :
           {utf8_string_, xcb_atom_t{XCB_ATOM_STRING}, a.text, a.plain, a.plain_utf8})
        targets.push_back(t);
    }
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                        32, static_cast<uint32_t>(targets.size()), targets.data());
  } else if (ours && request.target == a.png && !clipboard_.png.empty()) {
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, request.requestor, property, a.png, 8,
                        static_cast<uint32_t>(clipboard_.png.size()), clipboard_.png.data());
  } else if (ours && text_target && !clipboard_.text.empty()) {
    // The text picture is plain ASCII: every text target carries the same bytes.
    const xcb_atom_t type = request.target == a.text ? utf8_string_ : request.target;
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                        static_cast<uint32_t>(clipboard_.text.size()), clipboard_.text.data());
  } else {
    property = XCB_ATOM_NONE;
  }
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  xcb_send_event(conn_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(conn_);
}

// The next event of the type within the time; the others wait for the next take (requests for
// our own selection are answered at once, since their owner may be waiting on us).
xcb_generic_event_t* X11Host::WaitForEvent(uint8_t type, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  xcb_flush(conn_);
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
      if (TypeOf(e) == type) return e;
      if (TypeOf(e) == XCB_SELECTION_REQUEST) {
        AnswerSelectionRequest(*reinterpret_cast<xcb_selection_request_event_t*>(e));
        std::free(e);
      } else {
        held_events_.push_back(e);
      }
    }
    if (xcb_connection_has_error(conn_)) return nullptr;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return nullptr;
    pollfd connection = {xcb_get_file_descriptor(conn_), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left));
  }
}

// Asks the owner to put the selection as `target` into our property and reads it, piece by
// piece when it comes as INCR. False when the owner has no such form or does not answer.
bool X11Host::ConvertClipboard(xcb_atom_t target, std::string& bytes, xcb_atom_t& type) {
  const ClipboardAtoms& a = clip_atoms_;
  xcb_delete_property(conn_, window_, a.property);
  xcb_convert_selection(conn_, window_, a.clipboard, target, a.property, XCB_CURRENT_TIME);
  xcb_generic_event_t* answer = WaitForEvent(XCB_SELECTION_NOTIFY, kAnswerWaitMs);
  if (answer == nullptr) {
    clipboard_silent_ = true;
    return false;
  }
  const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(answer);
  const bool converted = notify->property != XCB_ATOM_NONE;
  std::free(answer);
  if (!converted) return false;

  auto read_property = [&](std::string& into, xcb_atom_t& got_type) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        conn_,
        xcb_get_property(conn_, 1, window_, a.property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<uint32_t>(kMostClipboardBytes / 4)),
        nullptr);
    if (reply == nullptr) return false;
    got_type = reply->type;
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    into.append(value, static_cast<size_t>(std::max(0, length)));
    std::free(reply);
    return true;
  };
  bytes.clear();
  // Property changes on the window only while an INCR transfer may come.
  const uint32_t with_property[] = {kWindowEvents | XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_change_window_attributes(conn_, window_, XCB_CW_EVENT_MASK, with_property);
  std::string first;
  bool ok = read_property(first, type);  // deleting it starts an INCR transfer
  if (ok && type == a.incr) {
    for (;;) {
      xcb_generic_event_t* e = WaitForEvent(XCB_PROPERTY_NOTIFY, kAnswerWaitMs);
      if (e == nullptr) {
        ok = false;
        break;
      }
      const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
      const bool piece = p->atom == a.property && p->state == XCB_PROPERTY_NEW_VALUE;
      std::free(e);
      if (!piece) continue;
      const size_t before = bytes.size();
      if (!read_property(bytes, type) || bytes.size() > kMostClipboardBytes) {
        ok = false;
        break;
      }
      if (bytes.size() == before) break;  // the empty piece ends it
    }
  } else {
    bytes = std::move(first);
  }
  xcb_change_window_attributes(conn_, window_, XCB_CW_EVENT_MASK, &kWindowEvents);
  xcb_flush(conn_);
  return ok;
}

bool X11Host::ReadClipboard(ClipboardData& data) {
  if (conn_ == nullptr || !InternClipboardAtoms()) return false;
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      conn_, xcb_get_selection_owner(conn_, clip_atoms_.clipboard), nullptr);
  const xcb_window_t owner_window = owner != nullptr ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
  std::free(owner);
  if (owner_window == XCB_WINDOW_NONE) return false;
  if (owner_window == window_ && clipboard_owned_) {
    data = clipboard_;
    return true;
  }
  std::string bytes;
  xcb_atom_t type = XCB_ATOM_NONE;
  bool has_png = false;
  // An owner that does not answer at all is asked once, not once for every form.
  clipboard_silent_ = false;
  const bool listed = ConvertClipboard(clip_atoms_.targets, bytes, type);
  if (clipboard_silent_) return false;
  if (listed && type == XCB_ATOM_ATOM) {
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      xcb_atom_t atom = 0;
      std::memcpy(&atom, bytes.data() + i, 4);
      has_png = has_png || atom == clip_atoms_.png;
    }
  }
  data = {};
  if (has_png && ConvertClipboard(clip_atoms_.png, bytes, type) && !bytes.empty()) {
    data.png = std::move(bytes);
    return true;
  }
  for (xcb_atom_t target : {utf8_string_, xcb_atom_t{XCB_ATOM_STRING}}) {
    if (ConvertClipboard(target, bytes, type) && !bytes.empty()) {
      data.text = std::move(bytes);
      return true;
    }
  }
  return false;
}

}  // namespace platform
