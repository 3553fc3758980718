/* A small reparenting window manager for scripts (Xvfb has none): each window is framed (a grey
 * border, a title band above), and a window's own wish to change its size is answered as the
 * MODE says: "grant" gives it, "refuse" keeps the window as it is and says so with a synthetic
 * ConfigureNotify (as ICCCM asks), "alter" gives 30 x 20 pixels more than asked. Moves are
 * granted. Prints "ready" once it manages the screen. Usage: x11_tiny_wm grant|refuse|alter */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kBorder = 4, kTitle = 20, kMaxClients = 16 };

struct Client {
  Window window, frame;
};

static struct Client clients[kMaxClients];
static int other_manager = 0;

static int NoteOtherManager(Display* display, XErrorEvent* error) {
  (void)display;
  if (error->error_code == BadAccess) other_manager = 1;
  return 0;
}

static int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static struct Client* Find(Window window) {
  for (int i = 0; i < kMaxClients; ++i)
    if (clients[i].window == window || (clients[i].frame == window && window != 0))
      return &clients[i];
  return NULL;
}

/* What ICCCM asks of a manager that moved, resized or refused: the window's geometry in root
 * coordinates, sent by the manager. */
static void TellGeometry(Display* display, const struct Client* c) {
  XWindowAttributes frame, window;
  XGetWindowAttributes(display, c->frame, &frame);
  XGetWindowAttributes(display, c->window, &window);
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xconfigure.type = ConfigureNotify;
  event.xconfigure.event = c->window;
  event.xconfigure.window = c->window;
  event.xconfigure.x = frame.x + kBorder;
  event.xconfigure.y = frame.y + kTitle;
  event.xconfigure.width = window.width;
  event.xconfigure.height = window.height;
  XSendEvent(display, c->window, False, StructureNotifyMask, &event);
}

static void Manage(Display* display, Window window) {
  struct Client* known = Find(window);
  if (known != NULL) {
    XMapWindow(display, window);
    XMapWindow(display, known->frame);
    return;
  }
  struct Client* c = Find(0);
  if (c == NULL) return;
  XWindowAttributes at;
  XGetWindowAttributes(display, window, &at);
  const Window root = DefaultRootWindow(display);
  c->window = window;
  c->frame = XCreateSimpleWindow(display, root, at.x, at.y, (unsigned)at.width + 2 * kBorder,
                                 (unsigned)at.height + kTitle + kBorder, 0, 0, 0x808080);
  XSelectInput(display, c->frame, SubstructureRedirectMask | SubstructureNotifyMask);
  XAddToSaveSet(display, window);
  XReparentWindow(display, window, c->frame, kBorder, kTitle);
  XMapWindow(display, window);
  XMapWindow(display, c->frame);
  TellGeometry(display, c);
}

static void Configure(Display* display, const char* mode, const XConfigureRequestEvent* request) {
  struct Client* c = Find(request->window);
  if (c == NULL || c->window != request->window) {
    /* Not framed yet: as asked. */
    XWindowChanges changes = {
        request->x,     request->y,     request->width, request->height, request->border_width,
        request->above, request->detail};
    XConfigureWindow(display, request->window, (unsigned)request->value_mask, &changes);
    return;
  }
  XWindowAttributes frame, window;
  XGetWindowAttributes(display, c->frame, &frame);
  XGetWindowAttributes(display, c->window, &window);
  int x = frame.x, y = frame.y, w = window.width, h = window.height;
  if (request->value_mask & CWX) x = request->x - kBorder;
  if (request->value_mask & CWY) y = request->y - kTitle;
  const int asked_size = (request->value_mask & (CWWidth | CWHeight)) != 0;
  if (asked_size && strcmp(mode, "refuse") != 0) {
    if (request->value_mask & CWWidth) w = request->width;
    if (request->value_mask & CWHeight) h = request->height;
    if (strcmp(mode, "alter") == 0) {
      w += 30;
      h += 20;
    }
  }
  XMoveResizeWindow(display, c->frame, x, y, (unsigned)w + 2 * kBorder,
                    (unsigned)h + kTitle + kBorder);
  XResizeWindow(display, c->window, (unsigned)w, (unsigned)h);
  TellGeometry(display, c);
}

int main(int argc, char** argv) {
  if (argc != 2 ||
      (strcmp(argv[1], "grant") && strcmp(argv[1], "refuse") && strcmp(argv[1], "alter"))) {
    fprintf(stderr, "usage: x11_tiny_wm grant|refuse|alter\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "x11_tiny_wm: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(NoteOtherManager);
  XSelectInput(display, DefaultRootWindow(display),
               SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  if (other_manager) {
    fprintf(stderr, "x11_tiny_wm: another window manager runs\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);  // windows go while they are looked at
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case MapRequest:
        Manage(display, event.xmaprequest.window);
        break;
      case ConfigureRequest:
        Configure(display, argv[1], &event.xconfigurerequest);
        break;
      case UnmapNotify: {
        /* Hidden, not gone: the frame goes out of sight with it. */
        struct Client* c = Find(event.xunmap.window);
        if (c != NULL && c->window == event.xunmap.window) XUnmapWindow(display, c->frame);
        break;
      }
      case DestroyNotify: {
        struct Client* c = Find(event.xdestroywindow.window);
        if (c != NULL && c->window == event.xdestroywindow.window) {
          XDestroyWindow(display, c->frame);
          c->window = c->frame = 0;
        }
        break;
      }
      default:
        break;
    }
  }
}
