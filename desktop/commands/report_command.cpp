#include "desktop/commands/report_command.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "app/meter/calibration_range.h"
#include "app/report/show_summary.h"
#include "desktop/commands/number_option.h"
#include "desktop/commands/output_file.h"
#include "desktop/commands/show_report_pdf.h"
#include "engine/core/file_read.h"
#include "engine/render/text/font_library.h"
#include "engine/resources/resources.h"

namespace stagehand {
namespace {

// A log of a week of seconds is about 150 MB; anything larger is not a measurement log.
constexpr std::uintmax_t kMaxLogBytes = 512ull << 20;

constexpr const char* kUsage =
    "usage: stagehand report LOG.csv --pdf OUT.pdf [--limit DB] [--peak-limit DB] "
    "[--criterion 85/3|90/5] [--calibration-offset DB] [--calibrated-on WHEN] "
    "[--calibrator-level DB] [--selftest passed|failed] [--title TEXT]";

constexpr const char* kHelp =
    "usage: stagehand report LOG.csv --pdf OUT.pdf [options]\n"
    "  The end-of-show report of a measurement log (the per-second CSV of the meter screen or\n"
    "  of 'stagehand measure --csv'): printed here and written as a PDF of two pages.\n"
    "  --pdf OUT.pdf             the report to write (a new or regular file in an existing\n"
    "                            folder)\n"
    "  --limit DB                the LAeq limit over each 15 minutes (default 100)\n"
    "  --peak-limit DB           the LCpeak limit (default 135)\n"
    "  --criterion 85/3|90/5     the noise dose's criterion level and exchange rate (default\n"
    "                            85/3)\n"
    "  --calibration-offset DB   the meter's calibration offset, 0 to 200 (default: shown as\n"
    "                            \"not calibrated\")\n"
    "  --calibrated-on WHEN      when it was calibrated (default: \"unknown\")\n"
    "  --calibrator-level DB     the calibrator's level, such as 94 or 114 (default: \"unknown\")\n"
    "  --selftest passed|failed  the self-test result of that day (default: \"unknown\")\n"
    "  --title TEXT              the report's title (default \"Show report\")\n"
    "  --help                    this text\n";

std::string decibels(double value) {
    if (!std::isfinite(value)) return "--.-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", value);
    return text;
}

void printSummary(std::FILE* out, const report::ShowLog& log, const report::ShowSummary& s,
                  const ShowReportInfo& info) {
    std::fprintf(out, "%s: %s\n", info.title.c_str(), info.logName.c_str());
    std::fputs(report::summaryText(log, s).c_str(), out);
}

}  // namespace

int runReportCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err,
                     const std::optional<std::filesystem::path>& resourceFolder) {
    auto bad = [&](const std::string& why) {
        std::fprintf(err, "stagehand report: %s\n%s\n", why.c_str(), kUsage);
        return 2;
    };
    std::filesystem::path logFile, pdf;
    ShowReportInfo info;
    meter::DoseCriterion criterion = meter::kDose85Exchange3;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return 0;
        }
        if (a.starts_with("-")) {
            if (i + 1 >= arguments.size()) return bad("option " + a + " needs a value");
            const std::string& v = arguments[++i];
            if (a == "--pdf") {
                pdf = v;
            } else if (a == "--limit" || a == "--peak-limit") {
                const auto n = parseNumberOption(v);
                if (!n || *n < 0 || *n > 200)
                    return bad(a + " needs a level from 0 to 200 dB, not '" + v + "'");
                (a == "--limit" ? info.limits.leqLimit : info.limits.peakLimit) = *n;
            } else if (a == "--criterion") {
                if (v == "85/3")
                    criterion = meter::kDose85Exchange3;
                else if (v == "90/5")
                    criterion = meter::kDose90Exchange5;
                else
                    return bad("--criterion must be 85/3 or 90/5, not '" + v + "'");
            } else if (a == "--calibration-offset" || a == "--calibrator-level") {
                const auto n = parseNumberOption(v);
                if (!n || !meter::isCalibrationOffsetInRange(*n))
                    return bad(a + " needs a number of dB from 0 to 200, not '" + v + "'");
                (a == "--calibration-offset" ? info.calibrationOffset : info.calibratorLevel) =
                    decibels(*n);
            } else if (a == "--calibrated-on") {
                info.calibratedOn = v;
            } else if (a == "--selftest") {
                if (v != "passed" && v != "failed")
                    return bad("--selftest must be passed or failed, not '" + v + "'");
                info.selfTest = v;
            } else if (a == "--title") {
                info.title = v;
            } else {
                return bad("unknown option '" + a + "'");
            }
        } else if (!logFile.empty()) {
            return bad("one log at a time ('" + a + "' is a second)");
        } else {
            logFile = a;
        }
    }
    if (logFile.empty()) return bad("no measurement log to report");
    if (pdf.empty()) return bad("no --pdf file to write");
    info.logName = logFile.filename().string();

    const FileText text = readFileText(logFile, kMaxLogBytes);
    if (!text.ok()) {
        std::fprintf(err, "stagehand report: cannot read the log '%s': %s\n",
                     logFile.string().c_str(), text.error.c_str());
        return 2;
    }
    std::string why;
    const auto log = report::parseShowLog(text.text, &why);
    if (!log) {
        std::fprintf(err, "stagehand report: '%s' is not a usable measurement log: %s\n",
                     logFile.string().c_str(), why.c_str());
        return 2;
    }
    if (const std::string problem = outputFileProblem(pdf, identityOf(logFile)); !problem.empty()) {
        std::fprintf(err, "stagehand report: %s\n", problem.c_str());
        return 2;
    }
    // The app's own font, found where the app finds it.
    if (resourceFolder) resources::setRoot(*resourceFolder);
    const std::filesystem::path fontFolder = FontLibrary::defaultFolder();
    const ShowReportFonts fonts{fontFolder / "DejaVuSans.ttf", fontFolder / "DejaVuSans-Bold.ttf"};
    const report::ShowSummary summary = report::summarise(*log, info.limits, criterion);
    printSummary(out, *log, summary, info);
    if (!writeShowReportPdf(pdf, *log, summary, info, fonts, &why)) {
        std::fprintf(err, "stagehand report: %s\n", why.c_str());
        return 1;
    }
    std::fprintf(out, "report written to %s\n", pdf.string().c_str());
    return 0;
}

}  // namespace stagehand
