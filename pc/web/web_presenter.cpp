// The web presenter, for the WebAssembly build: the program runs in a worker, and the page's own
// thread draws what the shared screen renderer made on the page's canvas (labkitDraw), takes the
// keyboard events (labkitKeyDown, below) and plays tones through Web Audio (labkitBeep). All three
// presenter factories give it, so that every program finds its screen in the page. The page ends
// the program when its panel goes (labkitEnd).
#include <emscripten.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "pc/cp865.h"
#include "pc/png.h"
#include "pc/program.h"
#include "pc/presenters.h"
#include "pc/web/web_keys.h"

namespace pc {
namespace {

constexpr int bellHz = 800;
constexpr int bellMs = 120;
constexpr int cellHeight = 16;  // the text screen's font is 8x16
constexpr auto quietPace = std::chrono::milliseconds(250);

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

// Set when the program has come to its end, its files closed: the page waits for it as its panel goes.
std::atomic<bool> presenterClosed{false};

class WebPresenter final : public Presenter {
 public:
  // The canvas is drawn only when the picture changed; the blinking cursor is the page's own,
  // over the canvas, so that a waiting program draws nothing. Cells that only show that a loop
  // runs (drawQuietly) are drawn a few times a second, every other change at once.
  void show(const VideoAdapter& v) override {
    showCursor(v);
    auto now = std::chrono::steady_clock::now();
    if (now - lastDrawn_ < quietPace && onlyQuietCellsChanged(v)) return;
    Lines lines = changedLines(v);
    if (lines.first == lines.end) return;
    lastDrawn_ = now;
    if (lines.whole) picture_ = renderScreen(v, width_, height_);
    else renderTextRows(v, picture_, lines.first / cellHeight, lines.end / cellHeight);
    rgba_.resize(picture_.size() * 4);
    for (std::size_t i = std::size_t(lines.first) * width_; i < std::size_t(lines.end) * width_; ++i) {
      rgba_[i * 4] = picture_[i].r;
      rgba_[i * 4 + 1] = picture_[i].g;
      rgba_[i * 4 + 2] = picture_[i].b;
      rgba_[i * 4 + 3] = 255;
    }
    if (!isGraphicsMode(v)) keepText(v);
    MAIN_THREAD_EM_ASM({ labkitDraw(HEAPU8, $0, $1, $2, $3, $4); }, rgba_.data(), width_, height_, lines.first,
                       lines.end);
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

  // The last screen stays in the panel whole, quiet changes too.
  void close() override {
    lastDrawn_ = {};
    show(video());
    presenterClosed.store(true);
  }

 private:
  // The picture's lines that changed (first to end): a write that leaves every text cell as it was
  // changes none, and in text mode only the rows whose cells changed are drawn again; a graphics
  // drawing changes the whole picture.
  struct Lines {
    int first = 0;
    int end = 0;
    bool whole = false;  // the picture is drawn anew, not only these lines
  };

  bool onlyQuietCellsChanged(const VideoAdapter& v) const {
    if (rgba_.empty() || !shownText_ || isGraphicsMode(v)) return false;
    const QuietCells& quiet = quietCells();
    for (std::size_t i = 0; i < v.cells.size(); ++i)
      if (v.cells[i] != shownCells_[i] && !quiet.test(i)) return false;
    return true;
  }

  Lines changedLines(const VideoAdapter& v) {
    if (!rgba_.empty() && v.changes == shownChanges_) return {};
    shownChanges_ = v.changes;
    bool wasText = shownText_ && !rgba_.empty();
    shownText_ = !isGraphicsMode(v);
    if (!shownText_) return {0, v.height, true};
    int first = wasText ? textRows : 0;
    int last = wasText ? -1 : textRows - 1;
    for (int row = 0; wasText && row < textRows; ++row) {
      auto shown = shownCells_.begin() + row * textColumns;
      if (std::equal(shown, shown + textColumns, v.cells.begin() + row * textColumns)) continue;
      first = std::min(first, row);
      last = row;
    }
    shownCells_ = v.cells;
    if (last < first) return {};
    return {first * cellHeight, (last + 1) * cellHeight, !wasText};
  }

  // The text cursor, as in the window: an underline in the cell's colour, blinking; the page is
  // told only when it moves, shows or changes colour.
  void showCursor(const VideoAdapter& v) {
    bool inCell = v.cursorColumn >= 0 && v.cursorColumn < textColumns && v.cursorRow >= 0 && v.cursorRow < textRows;
    CursorShown now{};
    if (!isGraphicsMode(v) && v.cursorVisible && inCell) {
      Rgb colour = standardColour(cellAt(v, v.cursorColumn, v.cursorRow).attr & 0x0F);
      now = {true, v.cursorColumn, v.cursorRow, (colour.r << 16) | (colour.g << 8) | colour.b};
    }
    if (now == cursor_) return;
    cursor_ = now;
    MAIN_THREAD_ASYNC_EM_ASM({ labkitCursor($0, $1, $2, $3); }, now.visible, now.column, now.row, now.colour);
  }

  struct CursorShown {
    bool visible = false;
    int column = -1;
    int row = -1;
    int colour = 0;
    bool operator==(const CursorShown&) const = default;
  };

  std::vector<Rgb> picture_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t shownChanges_ = 0;
  std::chrono::steady_clock::time_point lastDrawn_{};
  bool shownText_ = false;
  std::array<Cell, textColumns * textRows> shownCells_{};
  CursorShown cursor_{};
};

std::unique_ptr<Presenter> makeWebPresenter() { return std::make_unique<WebPresenter>(); }

}  // namespace

std::unique_ptr<Presenter> makeTerminalPresenter(std::string&) { return makeWebPresenter(); }
std::unique_ptr<Presenter> makeWindowPresenter(std::string&) { return makeWebPresenter(); }
std::unique_ptr<Presenter> makeHeadlessPresenter(std::string&) { return makeWebPresenter(); }

}  // namespace pc

namespace {

void wakeKeyWait() {
  pc::KeyArrival& k = pc::keyArrival();
  {
    std::lock_guard lock(k.lock);
    ++k.count;
  }
  k.arrived.notify_all();
}

// A key for the program: into the buffer, and a program blocked on the keyboard wakes.
void deliver(pc::Key key) {
  pc::pushKey(key);
  pc::keyArrival().idleWaits.store(0);
  wakeKeyWait();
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

// The panel is going: the program ends as on SIGTERM, at its next service point, and a program
// waiting for a key wakes for it.
extern "C" EMSCRIPTEN_KEEPALIVE void labkitEnd() {
  pc::requestExit(128 + SIGTERM);
  wakeKeyWait();
}

// Whether the program has come to its end and closed its files.
extern "C" EMSCRIPTEN_KEEPALIVE int labkitEnded() { return pc::presenterClosed.load() ? 1 : 0; }

extern "C" EMSCRIPTEN_KEEPALIVE int labkitIdleWaits() { return pc::keyArrival().idleWaits.load(); }

// A full buffer drops the next key, as the PC's does; a page that types for the user waits instead.
extern "C" EMSCRIPTEN_KEEPALIVE int labkitKeyBufferFull() { return pc::keyBufferFull() ? 1 : 0; }
