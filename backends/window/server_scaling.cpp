#include "backends/window/server_scaling.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)

struct ServerScaling::X {
  Display* display = nullptr;
  Window window = 0;
  XShmSegmentInfo segment{};
  bool attached = false;
  Pixmap pixmap = 0;
  Picture source = 0;  // the pixmap, read through the scaling transform
  Picture target = 0;  // the window
  int width = 0;
  int height = 0;
  int viewX = 0;
  int viewY = 0;
  int scale = 0;  // that of the transform set, 0 before the first
  int windowW = 0;
  int windowH = 0;
};

namespace {

bool refused = false;

// Notes the refusal of a request made while it is in place, instead of the
// handler before it (which may end the program).
int NoteRefusal(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

// Runs make, and whatever the server answers to it, with refusals only
// noted; true when the server took all of it.
template <typename Make>
bool Refused(Display* display, Make make) {
  XSync(display, False);  // what came before goes to the handler before
  refused = false;
  const XErrorHandler before = XSetErrorHandler(NoteRefusal);
  make();
  XSync(display, False);
  XSetErrorHandler(before);
  return refused;
}

// Shared memory reaches only a server on this machine: a display named
// ":N" or "unix:N".
bool LocalDisplay(const char* name) {
  if (name == nullptr) return false;
  return name[0] == ':' || std::strncmp(name, "unix:", 5) == 0;
}

// Whether pixels of depth are 32 bits wide in the server's images.
bool ThirtyTwoBits(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) found = formats[i].bits_per_pixel == 32;
  }
  if (formats != nullptr) XFree(formats);
  return found;
}

void Free(ServerScaling::X& x, bool displayGone) {
  if (!displayGone && x.display != nullptr) {
    // After a refusal in Open some of these were never made.
    Refused(x.display, [&] {
      if (x.target != 0) XRenderFreePicture(x.display, x.target);
      if (x.source != 0) XRenderFreePicture(x.display, x.source);
      if (x.pixmap != 0) XFreePixmap(x.display, x.pixmap);
      if (x.attached) XShmDetach(x.display, &x.segment);
    });
  }
  if (x.segment.shmaddr != nullptr) shmdt(x.segment.shmaddr);
  x = ServerScaling::X{};
}

}  // namespace

ServerScaling::ServerScaling() = default;
// The window device closes it while the display is there; what is left
// then is only the program's side.
ServerScaling::~ServerScaling() { Close(true); }

bool ServerScaling::IsOpen() const { return x_ != nullptr; }

uint32_t* ServerScaling::Pixels() const {
  return x_ != nullptr ? reinterpret_cast<uint32_t*>(x_->segment.shmaddr) : nullptr;
}

bool ServerScaling::Open(SDL_Window* window, int width, int height) {
  Close(false);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  if (display == nullptr || !LocalDisplay(DisplayString(display))) return false;
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(display, &major, &minor, &pixmaps) || !pixmaps || XShmPixmapFormat(display) != ZPixmap) {
    return false;
  }
  int eventBase = 0;
  int errorBase = 0;
  // Transforms and filters came with version 0.6.
  if (!XRenderQueryExtension(display, &eventBase, &errorBase) || !XRenderQueryVersion(display, &major, &minor) ||
      (major == 0 && minor < 6)) {
    return false;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return false;
  const Visual* visual = attributes.visual;
  if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor) || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF || !ThirtyTwoBits(display, attributes.depth)) {
    return false;
  }
  XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
  if (format == nullptr) return false;

  auto x = std::make_unique<X>();
  x->display = display;
  x->window = xwindow;
  x->width = width;
  x->height = height;
  x->segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(width) * height * 4, IPC_CREAT | 0600);
  if (x->segment.shmid < 0) return false;
  void* memory = shmat(x->segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(x->segment.shmid, IPC_RMID, nullptr);
    return false;
  }
  x->segment.shmaddr = static_cast<char*>(memory);
  x->segment.readOnly = False;  // a pixmap needs a segment the server may write
  const bool attachRefused = Refused(display, [&] { XShmAttach(display, &x->segment); });
  // Gone with the last of the program and the server to let it go.
  shmctl(x->segment.shmid, IPC_RMID, nullptr);
  if (attachRefused) {
    Free(*x, false);
    return false;
  }
  x->attached = true;
  const bool madeRefused = Refused(display, [&] {
    x->pixmap = XShmCreatePixmap(display, xwindow, x->segment.shmaddr, &x->segment, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), static_cast<unsigned>(attributes.depth));
    x->source = XRenderCreatePicture(display, x->pixmap, format, 0, nullptr);
    x->target = XRenderCreatePicture(display, xwindow, format, 0, nullptr);
    XRenderSetPictureFilter(display, x->source, const_cast<char*>(FilterNearest), nullptr, 0);
  });
  if (madeRefused) {
    Free(*x, false);
    return false;
  }
  x_ = std::move(x);
  return true;
}

void ServerScaling::Close(bool displayGone) {
  if (x_ == nullptr) return;
  Free(*x_, displayGone);
  x_.reset();
}

bool ServerScaling::SetView(int x, int y, int scale, int windowW, int windowH) {
  if (x_ == nullptr) return false;
  x_->viewX = x;
  x_->viewY = y;
  x_->windowW = windowW;
  x_->windowH = windowH;
  // From the window's pixels to the screen's: window pixel i is sampled at
  // its centre, (i + 0.5) / scale, which the nearest filter takes to screen
  // pixel i / scale. The factor is 1 / scale rounded to 16.16; at the far
  // end of the screen its error must stay well inside the half window pixel
  // (0.5 / scale) between a centre and a screen pixel's edge. Scales of up
  // to 10 pass at any screen width up to 640.
  const XFixed factor = (65536 + scale / 2) / scale;
  const double error = std::abs(static_cast<double>(factor) - 65536.0 / scale);
  const double farthest = static_cast<double>(std::max(x_->width, x_->height)) * scale + 1;
  if (farthest * error + 2 >= 32768.0 / scale) return false;
  if (scale != x_->scale) {
    x_->scale = scale;
    XTransform transform = {{{factor, 0, 0}, {0, factor, 0}, {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(x_->display, x_->source, &transform);
  }
  return true;
}

void ServerScaling::Send(const SDL_Rect* parts, int count) {
  if (x_ == nullptr || count == 0) return;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& part = parts[i];
    XRenderComposite(x_->display, PictOpSrc, x_->source, None, x_->target, part.x - x_->viewX, part.y - x_->viewY,
                     0, 0, part.x, part.y, static_cast<unsigned>(part.w), static_cast<unsigned>(part.h));
  }
  XFlush(x_->display);
}

void ServerScaling::Sync() {
  if (x_ != nullptr) XSync(x_->display, False);
}

void ServerScaling::ShowAll() {
  if (x_ == nullptr) return;
  const X& x = *x_;
  const int shownW = std::min(x.width * x.scale, x.windowW - x.viewX);
  const int shownH = std::min(x.height * x.scale, x.windowH - x.viewY);
  const XRenderColor black{0, 0, 0, 0xFFFF};
  const auto fill = [&](int left, int top, int w, int h) {
    if (w > 0 && h > 0) {
      XRenderFillRectangle(x.display, PictOpSrc, x.target, &black, left, top, static_cast<unsigned>(w),
                           static_cast<unsigned>(h));
    }
  };
  fill(0, 0, x.windowW, x.viewY);
  fill(0, x.viewY + shownH, x.windowW, x.windowH - x.viewY - shownH);
  fill(0, x.viewY, x.viewX, shownH);
  fill(x.viewX + shownW, x.viewY, x.windowW - x.viewX - shownW, shownH);
  const SDL_Rect screen{x.viewX, x.viewY, shownW, shownH};
  Send(&screen, shownW > 0 && shownH > 0 ? 1 : 0);
  Sync();
}

#else  // no X11: the window always draws through its surface

struct ServerScaling::X {};
ServerScaling::ServerScaling() = default;
ServerScaling::~ServerScaling() = default;
bool ServerScaling::Open(SDL_Window*, int, int) { return false; }
void ServerScaling::Close(bool) {}
bool ServerScaling::IsOpen() const { return false; }
uint32_t* ServerScaling::Pixels() const { return nullptr; }
bool ServerScaling::SetView(int, int, int, int, int) { return false; }
void ServerScaling::Send(const SDL_Rect*, int) {}
void ServerScaling::Sync() {}
void ServerScaling::ShowAll() {}

#endif
