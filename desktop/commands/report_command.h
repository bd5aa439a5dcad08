// `stagehand report LOG.csv --pdf OUT.pdf [options]`: the end-of-show report of a measurement log,
// printed as text and written as a PDF. Main thread; runs to completion.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stagehand {

// 0 when the report was written, 1 when the PDF could not be written, 2 for a bad option or a
// log that cannot be read. The app's font is taken from the resource folder (else from the
// build's copy).
int runReportCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err,
                     const std::optional<std::filesystem::path>& resourceFolder);

}  // namespace stagehand
