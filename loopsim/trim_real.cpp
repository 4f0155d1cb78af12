#include "loopsim/trim_real.h"

#include "pc/numtext.h"

namespace loopsim {

std::string trimReal(double x, int decimals) {
  // A nudge below the last decimal shown, so that 0.1999999... shows as 0.2.
  double epsilon = 0.1;
  for (int i = 0; i < decimals; ++i) epsilon *= 0.1;
  std::string text = pc::formatReal(x + epsilon, 0, decimals);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace loopsim
