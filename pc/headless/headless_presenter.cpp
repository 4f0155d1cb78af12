// The headless presenter: keys from the script named by LABKIT_KEYS, screens into the folder named
// by LABKIT_DUMP (created if missing; without it nothing is written). A bad script line stops the
// run before the program starts. When the script is used up and the program polls with an empty
// buffer, the screen is written as `final` and the run ends with exit code 124; a program that ends
// by itself keeps its exit code and writes `final` too. Delays let time go by without moving the
// script on. Tones and bells are noted in sound.log, one a line: "beep HZ MS" or "bell".
#include <cstdio>
#include <fstream>
#include <thread>

#include "pc/headless/screen_dump.h"
#include "pc/headless/script_player.h"
#include "pc/presenters.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace pc {
namespace {

constexpr int scriptUsedUpExitCode = 124;

class HeadlessPresenter final : public Presenter {
 public:
  HeadlessPresenter(KeyScript script, std::optional<std::filesystem::path> dumpDir)
      : dumpDir_(std::move(dumpDir)) {
    player_.script = std::move(script);
    player_.snap = [this](const std::string& name) {
      if (!snap(name)) throw ProgramExit{2};
    };
  }

  void show(const VideoAdapter&) override {}

  void gather(InputWait wait, int timeoutMs) override {
    if (wait == InputWait::Pass) return;
    ScriptClock::time_point now = ScriptClock::now();
    PlayOutcome outcome = playScript(player_, wait, now);
    if (outcome.finished) {
      finalWritten_ = true;
      snap("final");
      throw ProgramExit{scriptUsedUpExitCode};
    }
    if (wait == InputWait::Block && outcome.wakeAt)
      std::this_thread::sleep_until(std::min(*outcome.wakeAt, now + std::chrono::milliseconds(timeoutMs)));
  }

  void beep(int frequencyHz, int durationMs) override {
    noteSound("beep " + std::to_string(frequencyHz) + ' ' + std::to_string(durationMs));
  }

  void bell() override { noteSound("bell"); }

  void close() override {
    if (!finalWritten_) snap("final");
  }

 private:
  bool snap(const std::string& name) {
    if (!dumpDir_) return true;
    std::string error = writeScreenDump(video(), *dumpDir_, name);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return error.empty();
  }

  void noteSound(const std::string& line) {
    if (!dumpDir_) return;
    std::ofstream log(*dumpDir_ / "sound.log", std::ios::app);
    log << line << '\n';
  }

  ScriptPlayer player_;
  std::optional<std::filesystem::path> dumpDir_;
  bool finalWritten_ = false;
};

}  // namespace

std::unique_ptr<Presenter> makeHeadlessPresenter(std::string& whyNot) {
  KeyScript script;
  if (const std::string& keys = settings().keys; !keys.empty()) {
    SettingFile file = readSettingFile(keys);
    if (!file.error.empty()) {
      whyNot = "LABKIT_KEYS: cannot read the key script " + file.error;
      return nullptr;
    }
    ParsedScript parsed = parseKeyScript(file.text);
    if (parsed.error) {
      whyNot = keys + ":" + std::to_string(parsed.error->line) + ": " + parsed.error->message;
      return nullptr;
    }
    script = std::move(parsed.script);
  }
  std::optional<std::filesystem::path> dumpDir;
  if (const std::string& dump = settings().dump; !dump.empty()) {
    std::error_code error;
    std::filesystem::create_directories(dump, error);
    if (error) {
      whyNot = "cannot make the dump folder " + dump + ": " + error.message();
      return nullptr;
    }
    dumpDir = dump;
  }
  return std::make_unique<HeadlessPresenter>(std::move(script), std::move(dumpDir));
}

}  // namespace pc
