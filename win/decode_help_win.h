// Help after a line of words does not decode: the nearest words and the
// corrected lines that verify, shown in the proposal label, never applied.
#pragma once

#include <string>

#include "engine/pipeline.h"

namespace morvi {

// The proposal label's text for what diagnoseWords found: the nearest words to
// the first unknown token (none for an empty token), then, when the corrected
// lines were looked for, up to five of them with their change named ("word 3:
// royay → royal"), or that none verifies. Empty when there is nothing to say.
std::wstring decodeHelpText(const Diagnosis& diagnosis);

}  // namespace morvi
