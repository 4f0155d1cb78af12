#pragma once
// The terminal presenter on a terminal that is already open (the factory opens /dev/tty).
#include <memory>
#include <string>

#include "pc/presenter.h"

namespace pc {

// fd stays open when the presenter closes; the caller owns it.
std::unique_ptr<Presenter> makeTerminalPresenterOn(int fd, std::string& whyNot);

}  // namespace pc
