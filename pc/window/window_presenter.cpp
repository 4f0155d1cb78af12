// The window presenter: the adapter drawn by the shared screen renderer into an SDL window that
// shows it at 4:3 as the monitor did (or with square pixels, LABKIT_PIXELS=square), opens at the
// largest whole scale that fits the display (or LABKIT_WINDOW_SCALE) and keeps the aspect when
// resized; keys from SDL events, tones through SDL audio, and
// PrtSc saving the screen as SCREENnn.PNG in the current folder. Characters the keyboard lacks, such
// as 255, are typed as on the PC: Alt held with the code's digits on the keypad. Closing the window
// ends the program through its cleanups.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp865.h"
#include "pc/png.h"
#include "pc/presenters.h"
#include "pc/program.h"
#include "pc/settings.h"
#include "pc/window/window_geometry.h"
#include "pc/window/window_keys.h"

namespace pc {
namespace {

constexpr int sampleRate = 44100;
constexpr int bellHz = 800;
constexpr int bellMs = 120;
constexpr Uint32 cursorBlinkMs = 267;  // the PC's cursor blinks about twice a second
constexpr Uint32 lastWordsMs = 2500;

std::vector<std::int16_t> squareTone(int frequencyHz, int durationMs) {
  std::size_t count = static_cast<std::size_t>(sampleRate) * static_cast<std::size_t>(durationMs) / 1000;
  std::vector<std::int16_t> samples(count);
  constexpr std::int16_t level = 6000;
  for (std::size_t i = 0; i < count; ++i) {
    bool high = (i * static_cast<std::size_t>(frequencyHz) * 2 / sampleRate) % 2 == 0;
    samples[i] = high ? level : static_cast<std::int16_t>(-level);
  }
  return samples;
}

// The first SCREENnn.PNG not taken yet, or nothing when all hundred are.
std::optional<std::string> freeScreenName() {
  for (int n = 0; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "SCREEN%02d.PNG", n);
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return std::string(name);
  }
  return std::nullopt;
}

// The largest picture a mode shows: every mode fits in it at 4:3.
constexpr PictureSize largestPicture{640, 480};

struct WindowLook {
  bool squarePixels = false;
  std::optional<int> scale;  // chosen by hand
};

WindowLook windowLook() {
  return {settings().squarePixels, settings().windowScale};
}

// The part of the display that windows may take (without its panels).
SDL_Rect usableArea() {
  SDL_Rect usable{0, 0, largestPicture.width, largestPicture.height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, largestPicture.width, largestPicture.height};
  return usable;
}

// The scale for a picture: the largest whole one that fits the display, or the chosen one where
// that fits too.
int scaleFor(const WindowLook& look, PictureSize picture) {
  const SDL_Rect usable = usableArea();
  return openingScale(look.scale, picture, {usable.w, usable.h});
}

// A chosen scale at which the largest picture would not fit the display is said once, at the start.
void reportScaleThatDoesNotFit(const WindowLook& look, PictureSize largest) {
  const int scale = scaleFor(look, largest);
  if (!look.scale || scale == *look.scale) return;
  const SDL_Rect usable = usableArea();
  reportSettingProblem("LABKIT_WINDOW_SCALE=" + std::to_string(*look.scale) + ": a window of " +
                       std::to_string(largest.width * *look.scale) + "x" + std::to_string(largest.height * *look.scale) +
                       " does not fit the display (" + std::to_string(usable.w) + "x" + std::to_string(usable.h) +
                       "); the window opens at scale " + std::to_string(scale) + ".");
}

// Centred in the display's usable part, and never beyond its top left.
void placeWindow(SDL_Window* window, PictureSize size) {
  const SDL_Rect usable = usableArea();
  SDL_SetWindowPosition(window, usable.x + std::max(0, (usable.w - size.width) / 2),
                        usable.y + std::max(0, (usable.h - size.height) / 2));
}

// The sound and display libraries write their own complaints to standard error when there is no
// sound card or no display they can reach (Wayland's about XDG_RUNTIME_DIR, for one); while they
// start, those go nowhere, and the program says what happened in one line.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

// Sound is a nicety: without an audio device the window still works, silently.
SDL_AudioDeviceID openAudio() {
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioDeviceID device = 0;
  {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  }
  if (!device) {
    std::fprintf(stderr, "No sound: %s; the program's tones are not heard.\n", SDL_GetError());
    return 0;
  }
  SDL_PauseAudioDevice(device, 0);
  return device;
}

class WindowPresenter final : public Presenter {
 public:
  WindowPresenter(SDL_Window* window, SDL_Renderer* renderer, WindowLook look)
      : window_(window), renderer_(renderer), look_(look) {}

  void show(const VideoAdapter& v) override {
    shown_ = &v;
    bool cursorPhase = (SDL_GetTicks() / cursorBlinkMs) % 2 == 0;
    if (v.changes == shownChanges_ && texture_ && cursorPhase == cursorPhase_) return;
    if (v.changes != shownChanges_ || !texture_) updateTexture(v);
    cursorPhase_ = cursorPhase;
    present();
  }

  void gather(InputWait wait, int timeoutMs) override {
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event)) {
      handle(event);
      any = true;
    }
    if (!any && wait == InputWait::Block && SDL_WaitEventTimeout(&event, timeoutMs)) {
      handle(event);
      while (SDL_PollEvent(&event)) handle(event);
    }
  }

  void beep(int frequencyHz, int durationMs) override { playTone(frequencyHz, durationMs); }

  void bell() override { playTone(bellHz, bellMs); }

  void close() override {
    holdLastWords();
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
    texture_ = nullptr;
    audio_ = 0;
  }

 private:
  void updateTexture(const VideoAdapter& v) {
    int width = 0;
    int height = 0;
    std::vector<Rgb> picture = renderScreen(v, width, height);
    if (!texture_ || width != textureWidth_ || height != textureHeight_) newPictureSize(width, height);
    std::vector<Uint8> bytes;
    bytes.reserve(picture.size() * 3);
    for (const Rgb& p : picture) bytes.insert(bytes.end(), {p.r, p.g, p.b});
    SDL_UpdateTexture(texture_, nullptr, bytes.data(), width * 3);
    shownChanges_ = v.changes;
  }

  void newPictureSize(int width, int height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth_ = width;
    textureHeight_ = height;
    shownSize_ = shownSize({width, height}, look_.squarePixels);
    SDL_RenderSetLogicalSize(renderer_, shownSize_.width, shownSize_.height);
    if (look_.squarePixels) {
      const int scale = scaleFor(look_, {width, height});
      SDL_SetWindowSize(window_, width * scale, height * scale);
      placeWindow(window_, {width * scale, height * scale});
    }
  }

  void present() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (shown_ && cursorPhase_) drawCursor(*shown_);
    SDL_RenderPresent(renderer_);
  }

  // The text cursor is the window's own: a screen file shows the screen memory only.
  void drawCursor(const VideoAdapter& v) {
    if (isGraphicsMode(v) || !v.cursorVisible) return;
    if (v.cursorColumn < 0 || v.cursorColumn >= textColumns || v.cursorRow < 0 || v.cursorRow >= textRows) return;
    Rgb colour = standardColour(cellAt(v, v.cursorColumn, v.cursorRow).attr & 0x0F);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    const int top = (v.cursorRow * 16 + 14) * shownSize_.height / textureHeight_;
    const int bottom = (v.cursorRow * 16 + 16) * shownSize_.height / textureHeight_;
    SDL_Rect underline{v.cursorColumn * 8, top, 8, bottom - top};
    SDL_RenderFillRect(renderer_, &underline);
  }

  // A program that has drawn after the last key, ending with words of its own, keeps its window a
  // moment so that they can be read; a key, a click or the close box ends the wait.
  void holdLastWords() {
    if (!shown_ || exitWasRequested() || shown_->changes == changesAtLastKey_) return;
    const Uint32 until = SDL_GetTicks() + lastWordsMs;
    SDL_Event event;
    for (Uint32 now = SDL_GetTicks(); now < until; now = SDL_GetTicks()) {
      if (!SDL_WaitEventTimeout(&event, static_cast<int>(until - now))) continue;
      if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_QUIT) return;
      if (event.type == SDL_WINDOWEVENT) present();
    }
  }

  void handle(const SDL_Event& event) {
    if ((event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT) && shown_) changesAtLastKey_ = shown_->changes;
    switch (event.type) {
      case SDL_QUIT: requestExit(0); break;
      case SDL_TEXTINPUT: typeText(event.text.text); break;
      case SDL_KEYDOWN: keyDown(event.key.keysym); break;
      case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_LALT) {
          leftAltHeld_ = false;
          if (std::optional<Key> key = finishAltCode(altCode_)) pushKey(*key);
        }
        break;
      case SDL_WINDOWEVENT:
        if (texture_) present();
        break;
      default: break;
    }
  }

  // Text typed with the left Alt held is an Alt code's digits (or an Alt key), not characters.
  void typeText(const char* utf8) {
    if (leftAltHeld_) return;
    for (char c : toCp865(utf8)) pushKey(charKey(static_cast<std::uint8_t>(c)));
  }

  void keyDown(const SDL_Keysym& keysym) {
    if (keysym.sym == SDLK_LALT) leftAltHeld_ = true;
    if (keysym.sym == SDLK_PRINTSCREEN) {
      saveScreen();
      return;
    }
    if (addAltDigit(altCode_, keysym.sym, keysym.mod)) return;
    if (std::optional<Key> key = keyForKeyDown(keysym.sym, keysym.mod)) pushKey(*key);
  }

  void saveScreen() {
    if (!shown_) return;
    std::optional<std::string> name = freeScreenName();
    if (!name) return;
    int width = 0;
    int height = 0;
    std::vector<Rgb> picture = renderScreen(*shown_, width, height);
    if (!writePng(*name, picture, width, height).empty()) bell();
  }

  // The audio device opens with the first tone, so that silent programs never touch it.
  void playTone(int frequencyHz, int durationMs) {
    if (!audioTried_) {
      audio_ = openAudio();
      audioTried_ = true;
    }
    if (!audio_ || frequencyHz <= 0 || durationMs <= 0) return;
    std::vector<std::int16_t> samples = squareTone(frequencyHz, durationMs);
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_AudioDeviceID audio_ = 0;
  bool audioTried_ = false;
  std::uint64_t changesAtLastKey_ = 0;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  PictureSize shownSize_;
  WindowLook look_;
  std::uint64_t shownChanges_ = 0;
  bool cursorPhase_ = false;
  const VideoAdapter* shown_ = nullptr;
  AltCode altCode_;
  // Followed through the key events, since SDL's modifier state runs ahead of the events still queued.
  bool leftAltHeld_ = false;
};

bool named(const char* variable) { return settings().outsideValue(variable) != nullptr; }

// SDL falls back to drivers that show nothing; those count only when SDL_VIDEODRIVER asks for them.
bool showsNothing(const char* driver) {
  return driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

}  // namespace

std::unique_ptr<Presenter> makeWindowPresenter(std::string& whyNot) {
  bool driverChosen = named("SDL_VIDEODRIVER");
  if (!driverChosen && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
    whyNot = "no display (DISPLAY is not set)";
    return nullptr;
  }
  // The program's own handlers end it through its cleanups with the signal's exit code.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  int started = 0;
  {
    QuietStandardError quiet;
    started = SDL_Init(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  if (!driverChosen && showsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    whyNot = "no display can be opened";
    return nullptr;
  }
  const WindowLook look = windowLook();
  reportScaleThatDoesNotFit(look, largestPicture);
  const int scale = scaleFor(look, largestPicture);
  const PictureSize size{largestPicture.width * scale, largestPicture.height * scale};
  SDL_Window* window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.width, size.height, SDL_WINDOW_RESIZABLE);
  if (window) placeWindow(window, size);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    whyNot = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_StartTextInput();
  return std::make_unique<WindowPresenter>(window, renderer, look);
}

}  // namespace pc
