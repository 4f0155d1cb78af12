#pragma once
// The three presenters. Each factory returns nullptr, with the reason in whyNot, when it cannot start.
#include <memory>
#include <string>

#include "pc/presenter.h"

namespace pc {

std::unique_ptr<Presenter> makeTerminalPresenter(std::string& whyNot);
std::unique_ptr<Presenter> makeWindowPresenter(std::string& whyNot);
// Keys from LABKIT_KEYS, screens to LABKIT_DUMP.
std::unique_ptr<Presenter> makeHeadlessPresenter(std::string& whyNot);

}  // namespace pc
