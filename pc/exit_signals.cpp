/*
 * Makes the first exit signal a request for an orderly end and the next one an immediate exit. One
 * counter serves the three signals, so SIGINT followed by SIGTERM already counts as the second.
 * Installing saves the former handlers, which removal puts back.
 */
#include "pc/exit_signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>

#include "pc/program.h"

namespace pc {
namespace {

constexpr std::array<int, 3> exitSignals{SIGINT, SIGTERM, SIGHUP};

std::atomic<EmergencyRestore> emergencyRestore{nullptr};
std::atomic<int> signalsSeen{0};
std::array<struct sigaction, exitSignals.size()> previous{};
bool installed = false;

void onExitSignal(int signo) {
  if (signalsSeen.fetch_add(1) > 0) {
    if (EmergencyRestore restore = emergencyRestore.load()) restore();
    ::_exit(128 + signo);
  }
  requestExit(128 + signo);
}

}  // namespace

void setEmergencyRestore(EmergencyRestore restore) { emergencyRestore.store(restore); }

void installExitSignals() {
  // Installing twice would save onExitSignal itself as the former handler, and removal could not
  // bring back the real one.
  if (installed) return;
  signalsSeen.store(0);
  for (std::size_t i = 0; i < exitSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(exitSignals[i], &action, &previous[i]);
  }
  installed = true;
}

void removeExitSignals() {
  if (!installed) return;
  for (std::size_t i = 0; i < exitSignals.size(); ++i) ::sigaction(exitSignals[i], &previous[i], nullptr);
  installed = false;
}

}  // namespace pc
