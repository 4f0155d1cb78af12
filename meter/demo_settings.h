#pragma once
// dmmbar's settings, kept from the title screen to the end of the program.
#include <array>
#include <string>
#include <string_view>

namespace meter {

constexpr std::string_view com1PortString = "COM1:1200,N,7,2,RS,CS,DS,CD";
constexpr std::string_view com2PortString = "COM2:1200,N,7,2,RS,CS,DS,CD";

struct DemoSettings {
  char functionKey = '1';
  std::string functionCaption = "DC VOLTAGE (V)";
  std::string intervalText = "5";  // "S" or "s": single readings
  bool printerOn = false;
  bool fileOpen = false;
  std::string fileName;
  bool timeRecording = false;
  bool beepOn = true;
  bool comparisonOn = false;
  std::string lowLimitText;
  std::string highLimitText;
  std::string portString{com1PortString};
};

// One measuring function: the key's menu text, the record file caption and the panel text.
struct MeasuringFunction {
  std::string_view menuText;
  std::string_view caption;
  std::string_view panelText;
};

// Keys "1" to "9" in order.
extern const std::array<MeasuringFunction, 9> measuringFunctions;

bool isSingleInterval(std::string_view intervalText);

}  // namespace meter
