/*
 * Checks that keyGate masks the keyboard interrupt while no key waits and unmasks it once one
 * does, without taking the key.
 */
#include "iokasse/keyboard_gate.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "pc/keyboard.h"
#include "pc/settings.h"
#include "ports/port_space.h"
#include "ports/ports.h"

namespace iokasse {
namespace {

// Port 0x21 is the first interrupt controller's mask register; bit 1 set holds back IRQ 1, the
// keyboard.
bool keyboardMasked() { return (ports::readPort(0x21) & 0x02) != 0; }

TEST(KeyboardGate, HoldsTheKeyboardInterruptOffUntilAKeyArrives) {
  for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4", "LABKIT_LPT1", "LABKIT_LPT2",
                           "LABKIT_LPT3", "LABKIT_LPT4"})
    setenv(name, "none", 1);
  pc::readProgramSettings();
  pc::clearKeyBuffer();
  ASSERT_FALSE(keyboardMasked()) << "as the BIOS leaves it";
  EXPECT_FALSE(keyGate());
  EXPECT_TRUE(keyboardMasked());
  // A second call without a key must leave the mask set, not toggle it.
  EXPECT_FALSE(keyGate());
  EXPECT_TRUE(keyboardMasked());
  pc::pushKey(pc::charKey('q'));
  EXPECT_TRUE(keyGate());
  EXPECT_FALSE(keyboardMasked());
  EXPECT_TRUE(pc::keyPressed()) << "the key stays for the menu";
  pc::clearKeyBuffer();
  ports::shutdownPorts();
}

}  // namespace
}  // namespace iokasse
