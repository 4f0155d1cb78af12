/*
 * Checks how environment variables become the lab's port and box settings. A test sets variables,
 * has pc::readProgramSettings() take them in, and only then asks wiring for the result; a variable
 * changed after that step has no effect until it is run again.
 */
#include "wiring/lab_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "pc/settings.h"

namespace {

// The environment belongs to the whole process, so the variables are removed after each test and
// the settings read once more, or the next test would start with this one's values.
struct LabSettingsTest : ::testing::Test {
  void TearDown() override {
    for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_LPT1", "LABKIT_LPT4", "LABKIT_IOBOX",
                             "LABKIT_IOBOX_DA"})
      unsetenv(name);
    pc::readProgramSettings();
  }
};

TEST_F(LabSettingsTest, EveryPortAndBoxSettingIsReadWithWhatCannotBeUsed) {
  // Unset explicitly, so that a value from the shell cannot hide the default, a cable named com1.
  unsetenv("LABKIT_COM1");
  setenv("LABKIT_COM2", "pty:", 1);
  setenv("LABKIT_LPT1", "iobox", 1);
  setenv("LABKIT_LPT4", "", 1);
  setenv("LABKIT_IOBOX", "inputs.txt", 1);
  setenv("LABKIT_IOBOX_DA", "da.txt", 1);
  pc::readProgramSettings();
  wiring::LabSettings settings = wiring::readLabSettings();

  const ports::PortEntry& com1 = settings.ports.serial[0];
  EXPECT_EQ(com1.text, "");
  EXPECT_EQ(com1.parsed.setting.kind, ports::PortKind::Cable);
  EXPECT_EQ(com1.parsed.setting.target, "com1");
  EXPECT_EQ(settings.ports.serial[1].text, "pty:");
  EXPECT_EQ(settings.ports.serial[1].parsed.error, "pty: needs the path where the other side is to appear");
  EXPECT_EQ(settings.ports.parallel[0].parsed.setting.kind, ports::PortKind::IoBox);
  EXPECT_EQ(settings.ports.parallel[3].text, "");
  EXPECT_EQ(settings.ioBox.inputs, "inputs.txt");
  EXPECT_EQ(settings.ioBox.daRecord, "da.txt");
}

TEST_F(LabSettingsTest, TheCurrentSettingsAreTheLastOnesRead) {
  setenv("LABKIT_IOBOX", "first.txt", 1);
  pc::readProgramSettings();
  ports::PortSettings read = wiring::readCurrentPortSettings();
  setenv("LABKIT_IOBOX", "second.txt", 1);
  pc::readProgramSettings();
  // The second pc::readProgramSettings() does not touch what wiring read before it.
  EXPECT_EQ(wiring::currentSettings().ioBox.inputs, "first.txt");
  EXPECT_EQ(wiring::currentSettings().ports.serial[0].parsed.setting.target, read.serial[0].parsed.setting.target);
}

}  // namespace
