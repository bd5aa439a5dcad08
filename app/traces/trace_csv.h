// The traces shown on an analyzer screen as CSV: a header "frequency_hz,<name>,..." and a row per
// frequency of the first (live) column, each other trace's level read at that frequency (empty
// where it does not reach). Names are quoted when they hold a comma, a quote or a line break.
// Pure code.
#pragma once

#include <span>
#include <string>

#include "app/traces/trace.h"

namespace stagehand::traces {

std::string tracesCsv(std::span<const Trace* const> traces);

}  // namespace stagehand::traces
