// The composition root of a test program that uses ports: the ports wired as in the programs.
#include <gtest/gtest.h>

#include "wiring/wire_lab.h"

int main(int argc, char** argv) {
  wiring::wireLab();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
