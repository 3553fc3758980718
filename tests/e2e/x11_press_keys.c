/* Presses keys by their keycodes, as a person presses them: each stroke's keys go down in order,
 * stay down 90 ms, come up in the other order, and 40 ms pass before the next stroke. Through
 * XTEST, like a keyboard of the server, and unlike xdotool it touches neither the modifiers
 * nor the layout group that the keys themselves change.
 *   x11_press_keys STROKE...     STROKE: keycodes joined by '+', as 50+24 (Shift+Q on a PC)
 *   x11_press_keys --down KEYCODE | --up KEYCODE     one key only, held until told */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

static void Pause(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static void Key(xcb_connection_t *c, int down, int keycode) {
  xcb_test_fake_input(c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, (uint8_t)keycode,
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(c);
}

int main(int argc, char **argv) {
  xcb_connection_t *c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "x11_press_keys: no X server\n");
    return 2;
  }
  if (argc == 3 && (strcmp(argv[1], "--down") == 0 || strcmp(argv[1], "--up") == 0)) {
    Key(c, argv[1][2] == 'd', atoi(argv[2]));
  } else {
    for (int i = 1; i < argc; ++i) {
      int codes[8], n = 0;
      for (char *part = strtok(argv[i], "+"); part != NULL && n < 8; part = strtok(NULL, "+")) {
        codes[n++] = atoi(part);
      }
      for (int k = 0; k < n; ++k) Key(c, 1, codes[k]);
      Pause(90);
      for (int k = n - 1; k >= 0; --k) Key(c, 0, codes[k]);
      Pause(40);
    }
  }
  /* A round trip: the server has taken every key before the tool goes. */
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
  xcb_disconnect(c);
  return 0;
}
