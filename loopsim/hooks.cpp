/*
 * Fills the eight external slots, first with built-in functions and then with those a user's
 * shared library exports. loadHooks starts from defaultHooks, and take replaces one slot at a
 * time, so a slot always has something to call even if the library is missing or incomplete.
 * Problems do not stop the program but are returned as text lines for the caller to show.
 */
#include "loopsim/hooks.h"

#include <dlfcn.h>

#include "pc/cp865.h"
#include "pc/settings.h"

namespace loopsim {
namespace {

// Serves both controller init slots; the defaults keep no state, so there is nothing to set up.
void noControllerInit(char, double, double, double, double, double, double, double, double, double,
                      double, double) {}

void zeroController(double, double* Mp, double* Mi, double* Md, double* Mx, double* My, double* Mz,
                    double* Mv, double* Mq) {
  *Mp = *Mi = *Md = *Mx = *My = *Mz = *Mv = *Mq = 0;
}

double unchanged(double x) { return x; }

void noProcessInit(char, double, double, double) {}

// The default process ignores its input and answers 1, unlike the default converters, which pass
// their value on.
double constantOne(double) { return 1; }

template <class Fn>
void take(void* library, const char* name, Fn*& slot, std::vector<std::string>& messages) {
  // Drops any older error text, so that a later dlerror cannot report it.
  dlerror();
  void* symbol = dlsym(library, name);
  if (!symbol) {
    // The slot is not touched here and so keeps its default.
    messages.push_back(pc::toCp865("  mangler ") + name + pc::toCp865(": den indbyggede bruges"));
    return;
  }
  // dlsym carries no type, so the library's function must have exactly the signature of the slot.
  slot = reinterpret_cast<Fn*>(symbol);
}

}  // namespace

ExternalHooks defaultHooks() {
  // The order is that of the members of ExternalHooks.
  return {noControllerInit, zeroController, noControllerInit, unchanged,
          noProcessInit,    constantOne,    noProcessInit,    unchanged};
}

HooksLoad loadHooks(const std::string& path) {
  HooksLoad load{defaultHooks(), {}};
  // A FIFO would hold the start in dlopen; the library stays loaded for the rest of the run, as
  // its functions are in the slots.
  std::string notAFile = pc::notARegularFile(path);
  // RTLD_NOW makes a library with unresolved functions fail here instead of at a call during a
  // run; RTLD_LOCAL keeps its names from serving libraries loaded later.
  void* library = notAFile.empty() ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!library) {
    // dlerror is asked only if dlopen was tried, and before any other dl call could replace its
    // text.
    const char* why = notAFile.empty() ? dlerror() : notAFile.c_str();
    load.messages.push_back(pc::toCp865("Eksterne funktioner kan ikke indlæses fra ") + path);
    if (why) load.messages.push_back(std::string("  ") + why);
    load.messages.push_back(pc::toCp865("  de indbyggede bruges"));
    return load;
  }
  std::vector<std::string> missing;
  ExternalHooks& h = load.hooks;
  take(library, "loopsim_controllerInitA", h.controllerInitA, missing);
  take(library, "loopsim_controllerStep", h.controllerStep, missing);
  take(library, "loopsim_controllerInitB", h.controllerInitB, missing);
  take(library, "loopsim_daStep", h.daStep, missing);
  take(library, "loopsim_processInit", h.processInit, missing);
  take(library, "loopsim_processStep", h.processStep, missing);
  take(library, "loopsim_processInitB", h.processInitB, missing);
  take(library, "loopsim_adStep", h.adStep, missing);
  // The heading is added only when something is missing, so a complete library leaves the messages
  // empty.
  if (!missing.empty()) {
    load.messages.push_back(pc::toCp865("Eksterne funktioner fra ") + path + ":");
    load.messages.insert(load.messages.end(), missing.begin(), missing.end());
  }
  return load;
}

}  // namespace loopsim
