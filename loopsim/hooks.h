#pragma once
// The eight external slots of the simulator, with their built-in defaults, and their loading from
// a user's shared library (the C interface is in loopsim/loopsim_hooks.h).
#include <string>
#include <vector>

#include "loopsim/loopsim_hooks.h"

namespace loopsim {

struct ExternalHooks {
  loopsim_controllerInit_fn* controllerInitA = nullptr;
  loopsim_controllerStep_fn* controllerStep = nullptr;
  loopsim_controllerInit_fn* controllerInitB = nullptr;
  loopsim_daStep_fn* daStep = nullptr;
  loopsim_processInit_fn* processInit = nullptr;
  loopsim_processStep_fn* processStep = nullptr;
  loopsim_processInit_fn* processInitB = nullptr;
  loopsim_adStep_fn* adStep = nullptr;
};

ExternalHooks defaultHooks();

struct HooksLoad {
  ExternalHooks hooks;
  std::vector<std::string> messages;  // code page 865 lines for the text screen; empty when all went well
};

// The slots that the library at path exports, the defaults for the others. A library that cannot
// be loaded gives all defaults. Each refusal is named in a message.
HooksLoad loadHooks(const std::string& path);

}  // namespace loopsim
