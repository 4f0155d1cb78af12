// The web presenter, for the WebAssembly build: the program runs in a worker, and the page's own
// thread draws what the shared screen renderer made on the page's canvas (labkitDraw), takes the
// keyboard events (labkitKeyDown, below) and plays tones through Web Audio (labkitBeep). All three
// presenter factories give it, so that every program finds its screen in the page.
#include <emscripten.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "pc/cp865.h"
#include "pc/png.h"
#include "pc/presenters.h"
#include "pc/web/web_keys.h"

namespace pc {
namespace {

constexpr int bellHz = 800;
constexpr int bellMs = 120;
constexpr auto cursorBlink = std::chrono::milliseconds(267);  // about twice a second, as on the PC

// Keys come on the page's thread; a program blocked on the keyboard waits here for them.
struct KeyArrival {
  std::mutex lock;
  std::condition_variable arrived;
  std::uint64_t count = 0;
  // Waits for a key with the buffer empty since the last key: the page (and its tests) can see
  // that the program has handled what was typed and waits for more.
  std::atomic<int> idleWaits{0};
};

KeyArrival& keyArrival() {
  static KeyArrival k;
  return k;
}

// The characters of the last text screen shown, row by row, for the page (and its tests) to read.
struct ShownText {
  std::mutex lock;
  std::string rows;
};

ShownText& shownText() {
  static ShownText t;
  return t;
}

void keepText(const VideoAdapter& v) {
  std::string rows;
  for (int row = 0; row < textRows; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      char ch = static_cast<char>(cellAt(v, column, row).ch);
      rows += fromCp865(std::string_view(&ch, 1));
    }
    rows += '\n';
  }
  ShownText& t = shownText();
  std::lock_guard held(t.lock);
  t.rows = std::move(rows);
}

bool cursorPhase() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return (now / cursorBlink) % 2 == 0;
}

class WebPresenter final : public Presenter {
 public:
  void show(const VideoAdapter& v) override {
    bool phase = cursorPhase();
    if (v.changes == shownChanges_ && phase == cursorPhase_ && !rgba_.empty()) return;
    int width = 0;
    int height = 0;
    std::vector<Rgb> picture = renderScreen(v, width, height);
    rgba_.resize(picture.size() * 4);
    for (std::size_t i = 0; i < picture.size(); ++i) {
      rgba_[i * 4] = picture[i].r;
      rgba_[i * 4 + 1] = picture[i].g;
      rgba_[i * 4 + 2] = picture[i].b;
      rgba_[i * 4 + 3] = 255;
    }
    if (phase) drawCursor(v, width);
    if (!isGraphicsMode(v) && v.changes != shownChanges_) keepText(v);
    shownChanges_ = v.changes;
    cursorPhase_ = phase;
    MAIN_THREAD_EM_ASM({ labkitDraw(HEAPU8, $0, $1, $2); }, rgba_.data(), width, height);
  }

  void gather(InputWait wait, int timeoutMs) override {
    if (wait != InputWait::Block || !keyBufferEmpty()) return;
    KeyArrival& k = keyArrival();
    k.idleWaits.fetch_add(1);
    std::unique_lock lock(k.lock);
    std::uint64_t seen = k.count;
    k.arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return k.count != seen; });
  }

  void beep(int frequencyHz, int durationMs) override {
    MAIN_THREAD_ASYNC_EM_ASM({ labkitBeep($0, $1); }, frequencyHz, durationMs);
  }

  void bell() override { beep(bellHz, bellMs); }

  void close() override {}

 private:
  // The text cursor is the presenter's own, as in the window: an underline in the cell's colour.
  void drawCursor(const VideoAdapter& v, int width) {
    if (isGraphicsMode(v) || !v.cursorVisible) return;
    if (v.cursorColumn < 0 || v.cursorColumn >= textColumns || v.cursorRow < 0 || v.cursorRow >= textRows) return;
    Rgb colour = standardColour(cellAt(v, v.cursorColumn, v.cursorRow).attr & 0x0F);
    for (int y = v.cursorRow * 16 + 14; y < v.cursorRow * 16 + 16; ++y) {
      for (int x = v.cursorColumn * 8; x < v.cursorColumn * 8 + 8; ++x) {
        std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        rgba_[at] = colour.r;
        rgba_[at + 1] = colour.g;
        rgba_[at + 2] = colour.b;
      }
    }
  }

  std::vector<std::uint8_t> rgba_;
  std::uint64_t shownChanges_ = 0;
  bool cursorPhase_ = false;
};

std::unique_ptr<Presenter> makeWebPresenter() { return std::make_unique<WebPresenter>(); }

}  // namespace

std::unique_ptr<Presenter> makeTerminalPresenter(std::string&) { return makeWebPresenter(); }
std::unique_ptr<Presenter> makeWindowPresenter(std::string&) { return makeWebPresenter(); }
std::unique_ptr<Presenter> makeHeadlessPresenter(std::string&) { return makeWebPresenter(); }

}  // namespace pc

namespace {

// A key for the program: into the buffer, and a program blocked on the keyboard wakes.
void deliver(pc::Key key) {
  pc::pushKey(key);
  pc::KeyArrival& k = pc::keyArrival();
  k.idleWaits.store(0);
  {
    std::lock_guard lock(k.lock);
    ++k.count;
  }
  k.arrived.notify_all();
}

pc::PageKeyboard pageKeyboard;  // touched on the page's thread only

}  // namespace

// Called by the page for each key press (modifiers: 1 Ctrl, 2 the left Alt); true when the key was
// the program's, so that the page keeps it from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int labkitKeyDown(const char* key, const char* code, int modifiers) {
  pc::PageKeyDown down = pc::pageKeyDown(pageKeyboard, key, code, (modifiers & 1) != 0, (modifiers & 2) != 0);
  if (down.key) deliver(*down.key);
  return down.taken ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void labkitLeftAltUp() {
  if (std::optional<pc::Key> key = pc::pageLeftAltUp(pageKeyboard)) deliver(*key);
}

// The last text screen shown, in UTF-8, a line for each row; read on the page's thread only.
extern "C" EMSCRIPTEN_KEEPALIVE const char* labkitScreenText() {
  static std::string copy;
  pc::ShownText& t = pc::shownText();
  std::lock_guard held(t.lock);
  copy = t.rows;
  return copy.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int labkitIdleWaits() { return pc::keyArrival().idleWaits.load(); }

// A full buffer drops the next key, as the PC's does; a page that types for the user waits instead.
extern "C" EMSCRIPTEN_KEEPALIVE int labkitKeyBufferFull() { return pc::keyBufferFull() ? 1 : 0; }
