#pragma once
// The echo: one task records channel 0 into a ring of samples, the other plays the ring on both
// D/A converters some slots behind. The record step runs first in each interrupt, so a record
// index started d slots ahead of the play index delays the signal by d sampling periods.
#include <array>
#include <atomic>
#include <cstdint>

namespace iokasse {

constexpr std::uint16_t echoRingLength = 8000;

struct EchoLine {
  std::array<std::uint16_t, echoRingLength> ring{};
  std::atomic<std::uint16_t> recordIndex{0};
  std::atomic<std::uint16_t> playIndex{0};
  std::atomic<std::uint16_t> length{echoRingLength};
};

EchoLine& echoLine();

void startEchoRecord(std::uint16_t length, std::uint16_t start);
void echoRecordStep();
void stopEchoRecord();
void startEchoPlay(std::uint16_t length, std::uint16_t start);
void echoPlayStep();
void stopEchoPlay();

}  // namespace iokasse
