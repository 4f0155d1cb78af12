#pragma once
// The entry dialog's prompts and the rules by which a typed answer changes a parameter.
#include <string>
#include <string_view>

#include "belt/model_parameters.h"

namespace belt {

constexpr int dialogFieldCount = 8;

// The prompt of field 0..7 with the current value, ending in "): ".
std::string dialogPrompt(const ModelParameters& p, int field);

// Takes the answer to a field when its first five characters convert completely and the value
// passes the field's rule; anything else leaves the parameter as it was.
void applyDialogAnswer(ModelParameters& p, int field, std::string_view typed);

}  // namespace belt
