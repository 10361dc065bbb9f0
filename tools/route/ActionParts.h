#pragma once
// How the commands end, shared by the files that hold them.
#include "Actions.h"

#include <string>

namespace routetool {

bool IsDenial(int error);

// Prints the line on stderr.
ActionResult Fail(std::string line);

// A refusal for lack of rights while nothing has changed yet is left to the caller.
ActionResult Refuse(const Outcome &outcome, const char *failed, bool nothingChanged = true);

ActionResult Print(const Store &store);

} // namespace routetool
