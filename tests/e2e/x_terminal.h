#pragma once
// A program in a real terminal emulator on a virtual X display (terminal_run.sh), with the keys
// and the terminal window's pixels at the test's hand.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "pc/terminal/picture_scale.h"
#include "pc/terminal/pixel_screen.h"
#include "tests/e2e/picture_compare.h"
#include "tests/e2e/x_display.h"

namespace e2e {

// How long a picture may take to show on a busy machine.
constexpr int busyTerminalMs = 20000;

struct TerminalKind {
  const char* name;  // xterm (as a VT340), mlterm or kitty
  int columns = 80;
  int rows = 25;
};

inline void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.name << ' ' << kind.columns << 'x' << kind.rows; }

// Why the terminal cannot be tried here, or nothing.
inline std::string missingFor(const TerminalKind& kind) {
  return missingCommands({kind.name, "xvfb-run", "xdotool", "import"});
}

class DrivenTerminal {
 public:
  // On a machine where other tests start X servers too, xvfb-run's pick of a free display number
  // can race with theirs, and the terminal then finds no display; a second start picks again.
  DrivenTerminal(const std::filesystem::path& dir, const std::string& program, const TerminalKind& kind,
                 const std::vector<std::pair<std::string, std::string>>& environment)
      : dir_(dir), kind_(kind) {
    if (!start(program, environment) && end().exitCode == noWindow) start(program, environment);
  }
  ~DrivenTerminal() { (void)end(); }
  DrivenTerminal(const DrivenTerminal&) = delete;
  DrivenTerminal& operator=(const DrivenTerminal&) = delete;

  bool started() const { return !display_.empty(); }
  void press(const std::string& key) const { EXPECT_EQ(x("xdotool key " + key), 0) << key; }

  // The terminal window as ImageMagick's import takes it.
  pc::PngPicture screen() const {
    const std::string file = (dir_ / "screen.png").string();
    if (x("import -window " + window_ + " PNG24:'" + file + "'") != 0) return {0, 0, {}, "import failed"};
    return pc::readPng(file);
  }
  // Looks at the window until it passes, for at most the time a busy machine may take.
  bool waitForScreen(const std::function<bool(const pc::PngPicture&)>& passes) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTerminalMs);
    do {
      const pc::PngPicture shown = screen();
      if (shown.error.empty() && passes(shown)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // The program has drawn: something shows beyond the first row, where the cursor stands at first.
  bool waitForFirstScreen() const {
    return waitForScreen([](const pc::PngPicture& shown) {
      const auto from = shown.pixels.begin() + std::min<std::ptrdiff_t>(shown.width * 30, static_cast<std::ptrdiff_t>(shown.pixels.size()));
      return std::any_of(from, shown.pixels.end(), [](pc::Rgb p) { return !(p == pc::Rgb{}); });
    });
  }
  // A key, once the program has shown what the last one did.
  void pressAndWaitForChange(const std::string& key) const {
    const pc::PngPicture before = screen();
    press(key);
    EXPECT_TRUE(waitForScreen([&](const pc::PngPicture& shown) { return shown.pixels != before.pixels; }))
        << "nothing changed on " << key;
  }
  // Waits for the headless picture at 4:3 in the middle of the cells above the last row, scaled
  // as the kit scales it; keeps what was shown last as shown.png when it does not come. Pixels of
  // the window beyond its whole cells tell how large a cell is.
  void expectPicture(const pc::PngPicture& headless, int tolerance) const {
    int wrong = -1;
    std::string where;
    const bool same = waitForScreen([&](const pc::PngPicture& shown) {
      const pc::PixelFrame f = pc::pixelFramePlace(kind_.columns, kind_.rows - 1, shown.width / kind_.columns, shown.height / kind_.rows);
      const int left = f.area.left * f.cellWidth + f.picture.left;
      const int top = f.area.top * f.cellHeight + f.picture.top;
      where = std::to_string(f.picture.width) + "x" + std::to_string(f.picture.height) + " at " + std::to_string(left) + "," + std::to_string(top);
      if (scaled_.width != f.picture.width || scaled_.height != f.picture.height)
        scaled_ = {f.picture.width, f.picture.height, pc::scaledPixels(headless.pixels, headless.width, headless.height, f.picture.width, f.picture.height), {}};
      wrong = differingPixels(shown, left, top, f.picture.width, f.picture.height, scaled_, tolerance);
      return wrong == 0;
    });
    EXPECT_TRUE(same) << wrong << " pixels differ in the picture of " << where;
    if (same) return;
    const pc::PngPicture shown = screen();
    (void)pc::writePng((dir_ / "shown.png").string(), shown.pixels, shown.width, shown.height);
  }
  RunResult end() {
    if (!run_.valid()) return result_;
    writeFile(dir_ / "done", "");
    result_ = run_.get();
    return result_;
  }

 private:
  static constexpr int noWindow = 90;  // terminal_run.sh's exit code

  int x(const std::string& command) const {
    return std::system(("DISPLAY='" + display_ + "' XAUTHORITY='" + authority_ + "' " + command + " >/dev/null 2>&1").c_str());
  }

  // Whether the window came: then the display is known.
  bool start(const std::string& program, const std::vector<std::pair<std::string, std::string>>& environment) {
    std::filesystem::remove(dir_ / "done");
    const std::vector<std::string> arguments = {kind_.name, std::to_string(kind_.columns), std::to_string(kind_.rows)};
    run_ = std::async(std::launch::async,
                      [=, this] { return runOnDisplay(dir_, "1920x1200", "terminal_run.sh", program, arguments, environment); });
    while (!std::filesystem::exists(dir_ / "x.env")) {
      if (run_.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) return false;
    }
    std::ifstream file(dir_ / "x.env");
    std::getline(file, display_);
    std::getline(file, authority_);
    std::getline(file, window_);
    return true;
  }

  std::filesystem::path dir_;
  TerminalKind kind_;
  std::future<RunResult> run_;
  RunResult result_;
  std::string display_;
  std::string authority_;
  std::string window_;
  mutable pc::PngPicture scaled_;
};

}  // namespace e2e
