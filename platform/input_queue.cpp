// SPDX-License-Identifier: MIT
#include "platform/input_queue.h"

#include <cstring>

#include "platform/surface.h"

namespace platform {
namespace {

enum class kind : uint8_t { move, press, release, tap, keys };

struct step {
    kind what;
    uint8_t button;
    int x, y;
    uint8_t count;  // keys: how many bytes
    uint8_t bytes[keyboard_buffer_bytes];
};

// What holds up the reports behind the last one that went in.
enum class hold : uint8_t {
    none,
    press,          // until a poll returns its button down
    release_count,  // until its count is read...
    release_keys,   // ...and then the keyboard is looked at
};

// A ring of steps. Beyond step_limit only a release of a button held and the
// second half of a tap find room, so it never overflows.
class step_ring {
public:
    static constexpr size_t capacity = step_limit + 4;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    step& front() { return at(0); }
    step& back() { return at(count_ - 1); }
    const step& operator[](size_t i) const { return items_[(head_ + i) % capacity]; }
    void pop_front() {
        head_ = (head_ + 1) % capacity;
        --count_;
    }
    void push_back(const step& s) {
        if (count_ == capacity) return;
        at(count_++) = s;
    }
    void push_front(const step& s) {
        if (count_ == capacity) return;
        head_ = (head_ + capacity - 1) % capacity;
        ++count_;
        at(0) = s;
    }

private:
    step& at(size_t i) { return items_[(head_ + i) % capacity]; }
    step items_[capacity];
    size_t head_ = 0, count_ = 0;
};

struct queue_state {
    step_ring steps;
    hold held = hold::none;
    int held_button = 0;
    // Bytes of the key presses waiting.
    size_t key_bytes = 0;
    // The program polled the pointer since it last rested, took a key or
    // waited for one; and whether the pass before its wait did.
    bool polled_pointer = false, pass_read_pointer = false;
    // It waits now: from its rest or key wait until its next poll.
    bool waiting = false;
};
queue_state g_queue;

step make(kind what, int button, int x, int y) {
    step s;
    s.what = what;
    s.button = static_cast<uint8_t>(button);
    s.x = x;
    s.y = y;
    s.count = 0;
    return s;
}

uint16_t bit(int button) { return static_cast<uint16_t>(1u << button); }

// The next reports go in while nothing holds them up.
void apply() {
    queue_state& q = g_queue;
    while (!q.steps.empty() && q.held == hold::none) {
        step s = q.steps.front();
        switch (s.what) {
        case kind::move:
            feed_mouse_move(s.x, s.y);
            break;
        case kind::press:
        case kind::release:
            feed_mouse_move(s.x, s.y);
            feed_mouse_button(s.button, s.what == kind::press);
            q.held = s.what == kind::press ? hold::press : hold::release_count;
            q.held_button = s.button;
            break;
        case kind::tap:
            // Decided once the program shows what it reads: it waits, and
            // has taken every key before the tap.
            if (!q.waiting || keys_buffered() != 0) return;
            q.steps.pop_front();
            if (q.pass_read_pointer) {
                q.steps.push_front(make(kind::release, 0, s.x, s.y));
                q.steps.push_front(make(kind::press, 0, s.x, s.y));
            } else {
                static const uint8_t space = ' ';
                feed_keys(&space, 1);
            }
            continue;
        case kind::keys:
            q.key_bytes -= s.count;
            feed_keys(s.bytes, s.count);
            break;
        }
        q.steps.pop_front();
    }
}

// The buttons held once every report waiting has gone in.
uint16_t held_after_queue() {
    uint16_t held = mouse_state().buttons;
    for (size_t i = 0; i < g_queue.steps.size(); ++i) {
        const step& s = g_queue.steps[i];
        if (s.what == kind::press) held = static_cast<uint16_t>(held | bit(s.button));
        if (s.what == kind::release) held = static_cast<uint16_t>(held & ~bit(s.button));
    }
    return held;
}

void push(const step& s) {
    queue_state& q = g_queue;
    if (s.what == kind::move && !q.steps.empty() && q.steps.back().what == kind::move) {
        q.steps.back() = s;  // only the newest of a run of moves matters
    } else if (q.steps.size() >= step_limit && (s.what != kind::release || !(held_after_queue() & bit(s.button)))) {
        return;  // beyond the limit only a held button's release finds room
    } else {
        q.steps.push_back(s);
    }
    apply();
}

}  // namespace

void report_move(int x, int y) { push(make(kind::move, 0, x, y)); }

void report_button(int button, bool down, int x, int y) {
    if (button < 0 || button > 2) return;
    push(make(down ? kind::press : kind::release, button, x, y));
}

void report_tap(int x, int y) { push(make(kind::tap, 0, x, y)); }

void report_let_go() {
    uint16_t held = held_after_queue();
    int x = mouse_state().x, y = mouse_state().y;
    if (!g_queue.steps.empty()) {
        x = g_queue.steps.back().x;
        y = g_queue.steps.back().y;
    }
    for (int b = 0; b < 3; ++b)
        if (held & bit(b)) push(make(kind::release, b, x, y));
}

bool report_keys(const uint8_t* bytes, size_t count) {
    queue_state& q = g_queue;
    if (!bytes || count == 0 || keys_buffered() + q.key_bytes + count > keyboard_buffer_bytes) return false;
    step s = make(kind::keys, 0, 0, 0);
    s.count = static_cast<uint8_t>(count);
    std::memcpy(s.bytes, bytes, count);
    if (q.steps.size() >= step_limit) return false;
    q.key_bytes += count;
    push(s);
    return true;
}

size_t reports_waiting() { return g_queue.steps.size(); }

void input_polled(poll_kind kind, bool driver, uint16_t buttons) {
    queue_state& q = g_queue;
    q.waiting = false;
    switch (kind) {
    case poll_kind::key_waiting:
        if (q.held == hold::release_keys) q.held = hold::none;
        break;
    case poll_kind::key_read:
        q.polled_pointer = false;  // a key taken: the program may be in another wait now
        if (q.held == hold::release_keys) q.held = hold::none;
        break;
    case poll_kind::mouse_state:
        q.polled_pointer = true;
        if (q.held == hold::press && driver && (buttons & bit(q.held_button))) q.held = hold::none;
        break;
    case poll_kind::release_left:
    case poll_kind::release_right:
    case poll_kind::release_middle: {
        q.polled_pointer = true;
        int button = kind == poll_kind::release_left ? 0 : kind == poll_kind::release_right ? 1 : 2;
        if (q.held == hold::release_count && driver && button == q.held_button) q.held = hold::release_keys;
        break;
    }
    case poll_kind::release_other:
        q.polled_pointer = true;
        break;
    }
    apply();
}

void input_waits(bool for_key) {
    queue_state& q = g_queue;
    q.pass_read_pointer = !for_key && q.polled_pointer;
    q.polled_pointer = false;
    q.held = hold::none;
    q.waiting = true;
    apply();
}

void reset_input_queue() { g_queue = queue_state{}; }

}  // namespace platform
