#include "pc/terminal/terminal_presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pc/keyboard.h"
#include "pc/presenters.h"
#include "pc/program.h"
#include "pc/settings.h"
#include "pc/terminal/adapter_screen.h"
#include "pc/terminal/ansi_screen.h"
#include "pc/terminal/graphics_detection.h"
#include "pc/terminal/key_decoder.h"
#include "pc/terminal/pixel_screen.h"
#include "pc/terminal/terminal_session.h"

namespace pc {
namespace {

using Clock = KeyDecoder::Clock;

constexpr int answerTimeoutMs = 200;
constexpr std::string_view deleteKittyImages = "\x1b_Ga=d\x1b\\";

// LABKIT_TERMINAL_GRAPHICS, or else what the environment tells.
GraphicsChoice chosenGraphics() {
  GraphicsChoice choice = graphicsSetting(settings().terminalGraphics);
  return choice.chosen ? choice : graphicsFromEnvironment([](const char* name) { return settings().outsideValue(name); });
}

// The text broken between words into lines of at most width characters; empty when a word is wider.
std::vector<std::string> wrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    if (static_cast<int>(word.size()) > width) return {};
    if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + word.size()) <= width) {
      lines.back() += ' ';
      lines.back() += word;
    } else {
      lines.emplace_back(word);
    }
    start = end + 1;
  }
  return lines;
}

// The request to be made larger, in the longest form that fits the terminal between words; at
// the very smallest, as much of the size needed as fits.
std::vector<std::string> tooSmallLines(TerminalSize size) {
  const std::string now = std::to_string(size.columns) + "x" + std::to_string(size.rows);
  const std::string forms[] = {
      "Make the terminal at least 80x25 characters (it is " + now + " now).",
      "Make the terminal at least 80x25 (it is " + now + ").",
      "Needs 80x25 (is " + now + ")",
      "Needs 80x25",
  };
  for (const std::string& form : forms) {
    std::vector<std::string> lines = wrapWords(form, size.columns);
    if (!lines.empty() && static_cast<int>(lines.size()) <= size.rows) return lines;
  }
  return {std::string("80x25").substr(0, static_cast<std::size_t>(size.columns))};
}

std::string tooSmallMessage(TerminalSize size) {
  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  const std::vector<std::string> lines = tooSmallLines(size);
  for (std::size_t row = 0; row < lines.size(); ++row) out += "\x1b[" + std::to_string(row + 1) + ";1H" + lines[row];
  return out;
}

// Terminals that do not tell their cells' size in pixels get cells twice as high as wide.
TerminalGrid gridOf(const TerminalSize& size) {
  TerminalGrid grid{size.columns, size.rows};
  if (size.pixelWidth > 0 && size.pixelHeight > 0)
    grid.cellAspect = static_cast<double>(size.pixelHeight) * size.columns / (static_cast<double>(size.pixelWidth) * size.rows);
  return grid;
}

class TerminalPresenter final : public Presenter {
 public:
  TerminalPresenter(int fd, bool ownsFd, GraphicsChoice graphics)
      : fd_(fd), ownsFd_(ownsFd), depth_(colourDepthFromEnvironment()), graphics_(graphics), protocol_(graphics.protocol) {}

  void show(const VideoAdapter& v) override {
    if (takeTerminalResized()) fullRedraw_ = true;
    // A text screen covers less of a large terminal than the graphics screen before it.
    if (showsPixels(v) != showingPixels_ || isGraphicsMode(v) != showingGraphics_) fullRedraw_ = true;
    if (fullRedraw_) {
      redraw(v);
    } else if (!tooSmall_ && v.changes != shownChanges_) {
      writeAll(fd_, showingPixels_ ? pixelChanges(v) : cellChanges(v));
      shownChanges_ = v.changes;
    }
  }

  void gather(InputWait wait, int timeoutMs) override {
    deliverWaitingKeys();
    if (waiting_.empty() || tooSmall_) {
      readKeys(wait == InputWait::Block ? timeoutMs : 0);
      if (tooSmall_) endOnCtrlC();
      deliverWaitingKeys();
    } else if (wait == InputWait::Block) {
      // The key buffer is full; what the user types meanwhile waits in the terminal.
      std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
    if (takeTerminalResized()) {
      fullRedraw_ = true;
      show(video());
      deliverWaitingKeys();
    }
  }

  void beep(int, int) override { bell(); }
  void bell() override { writeAll(fd_, "\a"); }

  // The last text screen is written again on the normal screen, where it stays as a DOS prompt
  // would have shown it.
  void close() override {
    endTerminalSession();
    if (video().mode == VideoMode::Text80x25) writeAll(fd_, encodeAnsiLines(screenOfAdapter(video()), depth_));
    if (ownsFd_) ::close(fd_);
  }

 private:
  void redraw(const VideoAdapter& v) {
    fullRedraw_ = false;
    pen_.reset();
    const TerminalSize size = terminalSize(fd_).value_or(TerminalSize{textColumns, textRows});
    tooSmall_ = size.columns < textColumns || size.rows < textRows;
    showingPixels_ = showsPixels(v);
    showingGraphics_ = isGraphicsMode(v);
    std::string out = protocol_ == PixelProtocol::Kitty ? std::string(deleteKittyImages) : std::string();
    if (tooSmall_) {
      writeAll(fd_, out + tooSmallMessage(size));
      return;
    }
    grid_ = gridOf(size);
    if (size.pixelWidth > 0 && size.pixelHeight > 0) cell_ = {size.pixelWidth / size.columns, size.pixelHeight / size.rows};
    shownPixels_.reset();
    out += "\x1b[0m\x1b[2J";
    if (showingPixels_) {
      out += "\x1b[?25l" + pixelChanges(v);
    } else {
      shown_ = screenOfAdapter(v, grid_);
      out += encodeAnsiFull(shown_, depth_, pen_);
    }
    shownChanges_ = v.changes;
    writeAll(fd_, out);
  }

  std::string cellChanges(const VideoAdapter& v) {
    Screen next = screenOfAdapter(v, grid_);
    std::string out = encodeAnsi(shown_, next, depth_, pen_);
    shown_ = std::move(next);
    return out;
  }

  // The picture keeps off the last row: a picture that reaches it would scroll the terminal.
  std::string pixelChanges(const VideoAdapter& v) {
    PixelFrame next = pixelFrameOf(v, grid_.columns, grid_.rows - 1, cell_.width, cell_.height);
    std::string out = encodePixelChanges(*protocol_, shownPixels_ ? &*shownPixels_ : nullptr, next, pictureLimit());
    shownPixels_ = std::move(next);
    return out;
  }

  // Only sixel terminals are known to refuse large pictures.
  PictureLimit pictureLimit() const {
    if (protocol_ != PixelProtocol::Sixel) return {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    return limit_;
  }

  bool showsPixels(const VideoAdapter& v) {
    if (!isGraphicsMode(v)) return false;
    if (!graphics_.chosen) detectGraphics();
    return protocol_.has_value();
  }

  // Asked once, at the first graphics screen, so that text programs never wait for an answer.
  void detectGraphics() {
    graphics_.chosen = true;
    const GraphicsAnswer answer = askTerminal(fd_, answerTimeoutMs);
    protocol_ = answer.protocol;
    if (answer.cell) cell_ = *answer.cell;
    if (answer.limit) limit_ = *answer.limit;
    append(decoder_.feed(answer.otherBytes, Clock::now()));
  }

  void readKeys(int timeoutMs) {
    if (std::optional<Clock::time_point> deadline = decoder_.deadline()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      timeoutMs = std::clamp(static_cast<int>(left), 0, timeoutMs);
    }
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready > 0 && (p.revents & POLLIN)) {
      char bytes[256];
      const ssize_t count = ::read(fd_, bytes, sizeof bytes);
      if (count > 0) append(decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), Clock::now()));
      if (count == 0) hangUp();
    } else if (ready > 0 && (p.revents & (POLLHUP | POLLERR))) {
      hangUp();
    }
    append(decoder_.expire(Clock::now()));
  }

  void append(const std::vector<Key>& keys) { waiting_.insert(waiting_.end(), keys.begin(), keys.end()); }

  // Keys pasted or typed faster than the program reads them wait here instead of being dropped
  // as a full PC buffer would drop them: a pasted line would lose its end. Keys typed while the
  // terminal is too small to show the program wait here until it is large enough.
  void deliverWaitingKeys() {
    if (tooSmall_) return;
    while (!waiting_.empty() && pushKey(waiting_.front())) waiting_.pop_front();
  }

  // The program cannot be seen, so its own use of Ctrl-C cannot be either: Ctrl-C ends it as the
  // interrupt signal does, and the keys held for it are of no more use.
  void endOnCtrlC() {
    if (std::find(waiting_.begin(), waiting_.end(), charKey(ascii::ctrl('C'))) == waiting_.end()) return;
    waiting_.clear();
    requestExit(128 + SIGINT);
  }

  void hangUp() {
    // Nobody is left to type: the program ends as if the terminal's hang-up signal had come.
    requestExit(128 + SIGHUP);
  }

  int fd_;
  bool ownsFd_;
  ColourDepth depth_;
  KeyDecoder decoder_;
  std::deque<Key> waiting_;
  Screen shown_;
  TerminalGrid grid_;
  GraphicsChoice graphics_;
  std::optional<PixelProtocol> protocol_;
  CellPixels cell_{8, 16};  // until the terminal tells
  PictureLimit limit_;      // where the terminal does not tell, what xterm shows by default
  bool showingPixels_ = false;
  bool showingGraphics_ = false;
  std::optional<PixelFrame> shownPixels_;
  Pen pen_;
  std::uint64_t shownChanges_ = 0;
  bool fullRedraw_ = true;
  bool tooSmall_ = false;
};

std::unique_ptr<Presenter> startOn(int fd, bool ownsFd, std::string& whyNot) {
  if (!beginTerminalSession(fd, whyNot)) return nullptr;
  return std::make_unique<TerminalPresenter>(fd, ownsFd, chosenGraphics());
}

}  // namespace

std::unique_ptr<Presenter> makeTerminalPresenterOn(int fd, std::string& whyNot) { return startOn(fd, false, whyNot); }

std::unique_ptr<Presenter> makeTerminalPresenter(std::string& whyNot) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    whyNot = std::string("no terminal: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<Presenter> p = startOn(fd, true, whyNot);
  if (!p) ::close(fd);
  return p;
}

}  // namespace pc
