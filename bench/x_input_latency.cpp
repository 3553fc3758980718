// Input to changed pixels on the X screen, measured from another client: fakes a button press
// (or a motion with the button held) with XTEST over a program's window and times it to the
// DamageNotify that the program's drawing raises, sample after sample on fresh cells.
//
// Usage: x_input_latency WINDOW X Y [options]
//   WINDOW      the window to click in (decimal or 0x hex); X Y the first cell, window pixels
//   --step DX DY --columns N   where the next cells are: N across, then the next row
//   --samples N (default 60)   --button B (default 1)
//   --drag      hold the button from the first cell, time the motion onto each next cell
//   --space     press and release Space over each cell instead, both sent at once (the release
//               already queued behind the press when the program reads them)
//   --damage-on WINDOW   watch another window for changes (the root, a child) instead
//   --quiet-ms Q (default 40): no change for Q ms ends a sample's drawing
//   --timeout-ms T (default 1000): a sample with no change by then is counted as missed
//   --each      print every sample as well
// Prints one line: samples=N missed=M median_us=.. p10_us=.. p90_us=.. min_us=.. max_us=..
// Exits 2 when the server lacks XTEST or DAMAGE.
#include <poll.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
  xcb_window_t window = 0, damage_on = 0;
  int x = 0, y = 0, dx = 0, dy = 0, columns = 1;
  int samples = 60, button = 1, quiet_ms = 40, timeout_ms = 1000;
  bool drag = false, each = false, space = false;
};

long long NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "x_input_latency: %s\nusage: x_input_latency WINDOW X Y [--step DX DY] "
               "[--columns N] [--samples N] [--button B] [--drag] [--space] [--damage-on WINDOW] "
               "[--quiet-ms Q] [--timeout-ms T] [--each]\n",
               why);
  std::exit(1);
}

int Number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 0);
  if (end == text || *end != '\0') Usage((std::string("not a number: ") + text).c_str());
  return static_cast<int>(value);
}

Options Parse(int argc, char** argv) {
  Options o;
  std::vector<const char*> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() {
      if (i + 1 >= argc) Usage(("missing value after " + a).c_str());
      return Number(argv[++i]);
    };
    if (a == "--step") {
      o.dx = next();
      o.dy = next();
    } else if (a == "--columns") {
      o.columns = std::max(1, next());
    } else if (a == "--samples") {
      o.samples = std::max(1, next());
    } else if (a == "--button") {
      o.button = next();
    } else if (a == "--damage-on") {
      o.damage_on = static_cast<xcb_window_t>(next());
    } else if (a == "--quiet-ms") {
      o.quiet_ms = next();
    } else if (a == "--timeout-ms") {
      o.timeout_ms = next();
    } else if (a == "--drag") {
      o.drag = true;
    } else if (a == "--space") {
      o.space = true;
    } else if (a == "--each") {
      o.each = true;
    } else if (a.starts_with("--")) {
      Usage(("unknown option " + a).c_str());
    } else {
      plain.push_back(argv[i]);
    }
  }
  if (plain.size() != 3) Usage("give WINDOW X Y");
  o.window = static_cast<xcb_window_t>(Number(plain[0]));
  o.x = Number(plain[1]);
  o.y = Number(plain[2]);
  if (o.damage_on == 0) o.damage_on = o.window;
  return o;
}

class Probe {
 public:
  explicit Probe(const Options& o) : o_(o) {}
  ~Probe() {
    if (conn_ != nullptr) xcb_disconnect(conn_);
  }

  // 0 ready, 1 no connection or window, 2 an extension is missing.
  int Open() {
    conn_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn_)) {
      std::fprintf(stderr, "x_input_latency: no X display\n");
      return 1;
    }
    struct Needed {
      xcb_extension_t* id;
      const char* name;
    };
    for (const Needed& ext : {Needed{&xcb_test_id, "XTEST"}, Needed{&xcb_damage_id, "DAMAGE"},
                              Needed{&xcb_xfixes_id, "XFIXES"}}) {
      const xcb_query_extension_reply_t* r = xcb_get_extension_data(conn_, ext.id);
      if (r == nullptr || !r->present) {
        std::fprintf(stderr, "x_input_latency: the X server has no %s extension\n", ext.name);
        return 2;
      }
    }
    damage_event_ = xcb_get_extension_data(conn_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    // Both extensions refuse requests until their version has been asked.
    std::free(
        xcb_xfixes_query_version_reply(conn_, xcb_xfixes_query_version(conn_, 5, 0), nullptr));
    std::free(
        xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        conn_, xcb_translate_coordinates(conn_, o_.window, Root(), 0, 0), nullptr);
    if (at == nullptr) {
      std::fprintf(stderr, "x_input_latency: no window 0x%x\n", o_.window);
      return 1;
    }
    origin_x_ = at->dst_x;
    origin_y_ = at->dst_y;
    std::free(at);
    if (o_.space && (space_ = KeycodeOfSpace()) == 0) {
      std::fprintf(stderr, "x_input_latency: no key types a space\n");
      return 1;
    }
    damage_ = xcb_generate_id(conn_);
    xcb_void_cookie_t made =
        xcb_damage_create_checked(conn_, damage_, o_.damage_on, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    if (xcb_generic_error_t* e = xcb_request_check(conn_, made)) {
      std::fprintf(stderr, "x_input_latency: cannot watch window 0x%x (error %d)\n", o_.damage_on,
                   e->error_code);
      std::free(e);
      return 1;
    }
    return 0;
  }

  // The samples in microseconds; a missed one is left out and counted.
  std::vector<double> Run(int& missed) {
    std::vector<double> us;
    missed = 0;
    int cell = 0;
    if (o_.drag) {
      MoveTo(cell++);
      Settle();
      Button(true);
      Settle();
    }
    for (int i = 0; i < o_.samples; ++i) {
      long long took = -1;
      if (o_.drag) {
        took = Timed([&] { MoveTo(cell++); });
      } else if (o_.space) {
        MoveTo(cell++);
        Settle();
        took = Timed([&] { Space(); });
      } else {
        MoveTo(cell++);
        Settle();
        took = Timed([&] { Button(true); });
        Button(false);
      }
      Settle();
      if (took < 0) {
        ++missed;
        continue;
      }
      us.push_back(static_cast<double>(took) / 1000.0);
      if (o_.each) std::printf("sample %d %.1f us\n", i, us.back());
    }
    if (o_.drag) {
      Button(false);
      Settle();
    }
    return us;
  }

 private:
  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root; }

  void MoveTo(int cell) {
    const int x = o_.x + (cell % o_.columns) * o_.dx;
    const int y = o_.y + (cell / o_.columns) * o_.dy;
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root(),
                        static_cast<int16_t>(origin_x_ + x), static_cast<int16_t>(origin_y_ + y),
                        XCB_NONE);
    xcb_flush(conn_);
  }

  void Button(bool down) {
    xcb_test_fake_input(conn_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                        static_cast<uint8_t>(o_.button), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        XCB_NONE);
    xcb_flush(conn_);
  }

  uint8_t KeycodeOfSpace() {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, count), nullptr);
    if (map == nullptr) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    uint8_t found = 0;
    for (int k = 0; k < count && found == 0; ++k) {
      if (per > 0 && syms[k * per] == 0x20) found = static_cast<uint8_t>(setup->min_keycode + k);
    }
    std::free(map);
    return found;
  }

  void Space() {
    xcb_test_fake_input(conn_, XCB_KEY_PRESS, space_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, XCB_NONE);
    xcb_test_fake_input(conn_, XCB_KEY_RELEASE, space_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, XCB_NONE);
    xcb_flush(conn_);
  }

  // Waits up to timeout_ms for the next change; true when one came (and is taken back).
  bool NextChange(int timeout_ms, long long& at_ns) {
    const long long end = NowNs() + static_cast<long long>(timeout_ms) * 1000000;
    for (;;) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
        const bool damage = (e->response_type & 0x7F) == damage_event_;
        std::free(e);
        if (damage) {
          at_ns = NowNs();
          xcb_damage_subtract(conn_, damage_, XCB_NONE, XCB_NONE);
          xcb_flush(conn_);
          return true;
        }
      }
      if (xcb_connection_has_error(conn_)) return false;
      const long long left = end - NowNs();
      if (left <= 0) return false;
      pollfd fd = {xcb_get_file_descriptor(conn_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>((left + 999999) / 1000000));
    }
  }

  // Lets the program finish drawing: no change for quiet_ms, then the damage is empty.
  void Settle() {
    long long at = 0;
    while (NextChange(o_.quiet_ms, at)) {
    }
    xcb_damage_subtract(conn_, damage_, XCB_NONE, XCB_NONE);
    std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
  }

  // From just before the input is sent to the first change it brings; -1 if none came.
  template <typename Send>
  long long Timed(Send send) {
    const long long start = NowNs();
    send();
    long long at = 0;
    return NextChange(o_.timeout_ms, at) ? at - start : -1;
  }

  const Options& o_;
  xcb_connection_t* conn_ = nullptr;
  xcb_damage_damage_t damage_ = 0;
  uint8_t damage_event_ = 0, space_ = 0;
  int origin_x_ = 0, origin_y_ = 0;
};

double Quantile(const std::vector<double>& sorted, double q) {
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t lo = static_cast<size_t>(at);
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  Probe probe(options);
  if (const int status = probe.Open()) return status;
  int missed = 0;
  std::vector<double> us = probe.Run(missed);
  std::sort(us.begin(), us.end());
  if (us.empty()) {
    std::printf("samples=0 missed=%d\n", missed);
    return 3;
  }
  std::printf(
      "samples=%zu missed=%d median_us=%.1f p10_us=%.1f p90_us=%.1f min_us=%.1f "
      "max_us=%.1f\n",
      us.size(), missed, Quantile(us, 0.5), Quantile(us, 0.1), Quantile(us, 0.9), us.front(),
      us.back());
  return 0;
}
