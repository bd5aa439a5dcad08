// The end-of-show report drawn as a PDF of two A4 pages with cairo (fonts through FreeType):
// page one the whole show's figures, the calibration record and the time history of LAeq,1s and
// LCpeak with the limit lines; page two LAeq per 15 minutes and per hour as bars and every
// exceedance. Main thread; runs to completion.
#pragma once

#include <filesystem>
#include <string>

#include "app/report/show_summary.h"

namespace stagehand {

// What the log does not hold: where it came from and how the meter was calibrated. Empty texts
// are shown as unknown.
struct ShowReportInfo {
    std::string title = "Show report";
    std::string logName;
    std::string calibrationOffset;  // "" when the meter was not calibrated (or it is not known)
    std::string calibratedOn;
    std::string calibratorLevel;
    std::string selfTest;
    report::ReportLimits limits;
};

struct ShowReportFonts {
    std::filesystem::path regular;
    std::filesystem::path bold;
};

// False, with the reason in error, when a font cannot be loaded or the file cannot be written.
bool writeShowReportPdf(const std::filesystem::path& pdf, const report::ShowLog& log,
                        const report::ShowSummary& summary, const ShowReportInfo& info,
                        const ShowReportFonts& fonts, std::string* error);

}  // namespace stagehand
