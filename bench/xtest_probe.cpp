// SPDX-License-Identifier: MIT
// The window reader measured from outside, as a user meets it: key presses
// sent through the X server's XTest extension and the window's pixels read
// back from the server (shared-memory XGetImage), as fast as they come.
//
//   lapozo_xtest_probe keys NAME COUNT KEY[,BACK] [KEY...]
//       Finds the window whose title starts with NAME, then COUNT times: the
//       first KEY (the rest as a preparation, once, untimed), the window read
//       until it has not changed for 300 ms. Prints per press "key FIRST DONE":
//       ms from the press to the first changed grab and to the first grab
//       that shows the final picture. With BACK, that key follows each timed
//       one, untimed, and the window is let settle again: a view that the
//       timed key opens and BACK closes is then measured afresh every time.
//   lapozo_xtest_probe start NAME PROGRAM
//       Starts PROGRAM and reads the window from the moment it is there
//       until it has not changed for 600 ms. Prints "start MS": from exec to
//       the first grab that shows the final picture (the credits).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;
double ms_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

Window find_window(Display* d, Window w, const char* name) {
    char* title = nullptr;
    if (XFetchName(d, w, &title) && title) {
        bool match = std::strncmp(title, name, std::strlen(name)) == 0;
        XFree(title);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = find_window(d, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

class grabber {
public:
    grabber(Display* d, Window w) : d_(d), w_(w) {
        XWindowAttributes a;
        XGetWindowAttributes(d, w, &a);
        width_ = a.width;
        height_ = a.height;
        image_ = XShmCreateImage(d, a.visual, unsigned(a.depth), ZPixmap, nullptr, &shm_, unsigned(width_),
                                 unsigned(height_));
        shm_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height_), IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(d, &shm_);
        XSync(d, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
    }
    ~grabber() {
        XShmDetach(d_, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }
    // The window's pixels now.
    bool grab(std::vector<char>& out) {
        if (!XShmGetImage(d_, w_, image_, 0, 0, AllPlanes)) return false;
        out.assign(image_->data, image_->data + size_t(image_->bytes_per_line) * size_t(height_));
        return true;
    }

private:
    Display* d_;
    Window w_;
    int width_ = 0, height_ = 0;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
};

struct settled {
    double first_change = -1, done = -1;
};

// Reads the window until it has been still for `quiet_ms`; times from t0.
settled watch(grabber& g, clock_type::time_point t0, const std::vector<char>& before, double quiet_ms,
              double limit_ms) {
    settled s;
    std::vector<char> now, last = before;
    double last_change = -1;
    for (;;) {
        if (!g.grab(now)) break;
        double t = ms_since(t0);
        if (now != last) {
            if (s.first_change < 0) s.first_change = t;
            last_change = t;
            last.swap(now);
        }
        if ((last_change >= 0 && t - last_change > quiet_ms) || t > limit_ms) break;
    }
    s.done = last_change;
    return s;
}

void press(Display* d, const char* key) {
    KeySym sym = XStringToKeysym(key);
    KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

Window wait_for_window(Display* d, const char* name, double limit_ms) {
    auto t0 = clock_type::now();
    while (ms_since(t0) < limit_ms) {
        Window w = find_window(d, DefaultRootWindow(d), name);
        if (w) return w;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lapozo_xtest_probe keys NAME COUNT KEY[,BACK] [KEY...] | start NAME PROGRAM\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    int ev, er, maj, min;
    if (!d || !XTestQueryExtension(d, &ev, &er, &maj, &min) || !XShmQueryExtension(d)) {
        std::fprintf(stderr, "lapozo_xtest_probe: needs an X display with XTest and MIT-SHM\n");
        return 1;
    }
    std::string mode = argv[1];
    const char* name = argv[2];
    if (mode == "keys" && argc >= 5) {
        Window w = wait_for_window(d, name, 10000);
        if (!w) return 1;
        int count = std::atoi(argv[3]);
        std::string key = argv[4], back;
        if (size_t comma = key.find(','); comma != std::string::npos) {
            back = key.substr(comma + 1);
            key.resize(comma);
        }
        grabber g(d, w);
        std::vector<char> before;
        for (int i = 5; i < argc; ++i) {
            press(d, argv[i]);
            g.grab(before);
            watch(g, clock_type::now(), before, 300, 5000);
        }
        for (int i = 0; i < count; ++i) {
            g.grab(before);
            auto t0 = clock_type::now();
            press(d, key.c_str());
            settled s = watch(g, t0, before, 300, 3000);
            std::printf("key %.2f %.2f\n", s.first_change, s.done);
            std::fflush(stdout);
            if (!back.empty()) {
                g.grab(before);
                press(d, back.c_str());
                watch(g, clock_type::now(), before, 300, 5000);
            }
        }
        return 0;
    }
    if (mode == "start") {
        auto t0 = clock_type::now();
        pid_t pid = fork();
        if (pid == 0) {
            // The reader's own lines are not the probe's.
            int null = open("/dev/null", O_RDWR);
            for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
            execv(argv[3], argv + 3);
            _exit(127);
        }
        Window w = wait_for_window(d, name, 10000);
        if (!w) return 1;
        grabber g(d, w);
        std::vector<char> black;
        g.grab(black);
        std::fill(black.begin(), black.end(), 0);
        settled s = watch(g, t0, black, 600, 10000);
        std::printf("start %.2f\n", s.done);
        std::fflush(stdout);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    return 2;
}
