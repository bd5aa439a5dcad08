#include "desktop/commands/show_report_pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include <sys/stat.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/core/atomic_file.h"

namespace stagehand {
namespace {

using report::ExceededLimit;

// A4 in points, and the margins.
constexpr double kPageWidth = 595.28, kPageHeight = 841.89, kMargin = 48;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;

struct Colour {
    double r, g, b;
};
constexpr Colour kInk{0.10, 0.10, 0.12}, kMuted{0.42, 0.42, 0.46}, kGrid{0.85, 0.85, 0.87},
    kLeqColour{0.05, 0.38, 0.70}, kPeakColour{0.85, 0.45, 0.05}, kLimitColour{0.80, 0.10, 0.10},
    kHourColour{0.20, 0.55, 0.35};

// FreeType stays loaded for the process: cairo may release a face after the report is done.
FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

cairo_font_face_t* loadFace(const std::filesystem::path& file, std::string* error) {
    FT_Face face = nullptr;
    if (!freeType() || FT_New_Face(freeType(), file.c_str(), 0, &face) != 0) {
        *error = "cannot load the font '" + file.string() + "'; no report written";
        return nullptr;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    static cairo_user_data_key_t key;
    if (cairo_font_face_set_user_data(cairoFace, &key, face, [](void* f) {
            FT_Done_Face(static_cast<FT_Face>(f));
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(face);
        *error = "cannot use the font '" + file.string() + "'; no report written";
        return nullptr;
    }
    return cairoFace;
}

std::string decibels(double value) {
    if (!std::isfinite(value)) return "--.-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", value);
    return text;
}

std::string times(int count) {
    return count == 1 ? "once" : std::to_string(count) + " times";
}

std::string orUnknown(const std::string& text) {
    return text.empty() ? "unknown" : text;
}

class Page {
  public:
    Page(cairo_t* cr, cairo_font_face_t* regular, cairo_font_face_t* bold)
        : cr_(cr), regular_(regular), bold_(bold) {}

    void colour(Colour c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
    // Text with its baseline at y; align 0 left, 0.5 centred, 1 right of x.
    void text(double x, double y, const std::string& s, double size, bool bold = false,
              Colour c = kInk, double align = 0) {
        cairo_set_font_face(cr_, bold ? bold_ : regular_);
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, s.c_str(), &extents);
        colour(c);
        cairo_move_to(cr_, x - align * extents.x_advance, y);
        cairo_show_text(cr_, s.c_str());
    }
    void line(double x0, double y0, double x1, double y1, Colour c, double width,
              bool dashed = false) {
        colour(c);
        cairo_set_line_width(cr_, width);
        const double dash[] = {4, 3};
        cairo_set_dash(cr_, dash, dashed ? 2 : 0, 0);
        cairo_move_to(cr_, x0, y0);
        cairo_line_to(cr_, x1, y1);
        cairo_stroke(cr_);
        cairo_set_dash(cr_, nullptr, 0, 0);
    }
    cairo_t* cr() { return cr_; }

  private:
    cairo_t* cr_;
    cairo_font_face_t* regular_;
    cairo_font_face_t* bold_;
};

// A chart's frame: level axis from low to high dB, time axis over the log.
struct Axes {
    double left, top, width, height;
    double low, high;
    double x(double fraction) const { return left + fraction * width; }
    double y(double db) const {
        return top + height * (1 - (std::clamp(db, low, high) - low) / (high - low));
    }
};

void drawFrame(Page& page, const Axes& a, const std::string& title) {
    page.text(a.left, a.top - 10, title, 11, true);
    for (double db = a.low; db <= a.high + 1e-9; db += 10) {
        page.line(a.left, a.y(db), a.left + a.width, a.y(db), kGrid, 0.5);
        page.text(a.left - 4, a.y(db) + 3, std::to_string(int(db)), 7, false, kMuted, 1);
    }
    page.text(a.left - 4, a.top - 10, "dB", 7, false, kMuted, 1);
    cairo_rectangle(page.cr(), a.left, a.top, a.width, a.height);
    page.colour(kMuted);
    cairo_set_line_width(page.cr(), 0.6);
    cairo_stroke(page.cr());
}

// The level range that shows the given levels and limits, in whole tens.
void fitRange(Axes& a, const std::vector<double>& levels) {
    double low = 1e300, high = -1e300;
    for (double l : levels)
        if (std::isfinite(l)) low = std::min(low, l), high = std::max(high, l);
    if (low > high) low = 40, high = 140;
    a.low = std::floor(low / 10) * 10 - 10;
    a.high = std::ceil(high / 10) * 10 + 10;
    if (a.high - a.low < 40) a.low = a.high - 40;
}

// Time labels along the bottom of a chart, at a round step that leaves room for each.
void timeLabels(Page& page, const Axes& a, const report::ShowLog& log, double duration) {
    const double steps[] = {60, 300, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    double step = steps[std::size(steps) - 1];
    for (double s : steps)
        if (duration / s <= 8) {
            step = s;
            break;
        }
    if (duration < 60) step = std::max(1.0, std::ceil(duration / 6));
    for (double t = 0; t <= duration + 1e-9; t += step) {
        const double x = a.x(t / duration);
        page.line(x, a.top + a.height, x, a.top + a.height + 3, kMuted, 0.6);
        page.text(x, a.top + a.height + 12, report::clockLabel(log, t), 7, false, kMuted, 0.5);
    }
}

void drawHistory(Page& page, const report::ShowLog& log, const report::ShowSummary& s,
                 const ShowReportInfo& info, double top) {
    Axes a{kMargin + 26, top, kContentWidth - 26, 250, 0, 0};
    std::vector<double> levels = {info.limits.leqLimit, info.limits.peakLimit};
    for (const report::LoggedSecond& second : log.seconds) {
        levels.push_back(second.laeq);
        levels.push_back(second.lcpeak);
    }
    fitRange(a, levels);
    drawFrame(page, a, "Time history: LAeq,1s and LCpeak");
    const double duration = std::max(1.0, s.durationSeconds);
    // One polyline per run of logged seconds; a missing or under-range second breaks it.
    auto trace = [&](double report::LoggedSecond::*level, Colour c) {
        cairo_t* cr = page.cr();
        cairo_save(cr);
        cairo_rectangle(cr, a.left, a.top, a.width, a.height);
        cairo_clip(cr);
        page.colour(c);
        cairo_set_line_width(cr, 0.7);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        double lastEnd = -1;
        for (const report::LoggedSecond& second : log.seconds) {
            const double value = second.*level;
            if (!std::isfinite(value)) {
                lastEnd = -1;
                continue;
            }
            const double x0 = a.x((second.endSeconds - 1) / duration);
            const double x1 = a.x(second.endSeconds / duration);
            if (lastEnd != second.endSeconds - 1)
                cairo_move_to(cr, x0, a.y(value));
            else
                cairo_line_to(cr, x0, a.y(value));
            cairo_line_to(cr, x1, a.y(value));
            lastEnd = second.endSeconds;
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    trace(&report::LoggedSecond::lcpeak, kPeakColour);
    trace(&report::LoggedSecond::laeq, kLeqColour);
    page.line(a.left, a.y(info.limits.leqLimit), a.left + a.width, a.y(info.limits.leqLimit),
              kLimitColour, 0.9, true);
    page.line(a.left, a.y(info.limits.peakLimit), a.left + a.width, a.y(info.limits.peakLimit),
              kPeakColour, 0.9, true);
    timeLabels(page, a, log, duration);

    // The legend under the chart.
    const double y = a.top + a.height + 30;
    double x = a.left;
    auto key = [&](Colour c, bool dashed, const std::string& label) {
        page.line(x, y - 3, x + 18, y - 3, c, dashed ? 0.9 : 1.5, dashed);
        page.text(x + 22, y, label, 8);
        x += 22 + 8 * 0.55 * double(label.size()) + 14;
    };
    key(kLeqColour, false, "LAeq,1s");
    key(kPeakColour, false, "LCpeak");
    key(kLimitColour, true, "LAeq limit " + decibels(info.limits.leqLimit) + " (15 min)");
    key(kPeakColour, true, "LCpeak limit " + decibels(info.limits.peakLimit));
    page.text(a.left, y + 14,
              log.startUtc ? "Times are UTC." : "Times are from the start of the log.", 7, false,
              kMuted);
}

void drawFirstPage(Page& page, const report::ShowLog& log, const report::ShowSummary& s,
                   const ShowReportInfo& info) {
    double y = kMargin + 16;
    page.text(kMargin, y, info.title, 20, true);
    y += 20;
    std::string from = "Measurement log " + info.logName;
    if (log.startUtc) {
        std::tm parts{};
        gmtime_r(&*log.startUtc, &parts);
        char text[48];
        std::strftime(text, sizeof text, ", started %Y-%m-%d %H:%M:%S UTC", &parts);
        from += text;
    }
    page.text(kMargin, y, from, 9, false, kMuted);
    y += 13;
    page.text(kMargin, y,
              "Duration " + report::clockLabel({}, s.durationSeconds) + ", " +
                  std::to_string(s.loggedSeconds) + " seconds logged",
              9, false, kMuted);
    if (log.gaps > 0) {
        y += 13;
        char text[128];
        std::snprintf(text, sizeof text,
                      "The log has %d gap%s: %.0f seconds are missing and count for nothing.",
                      log.gaps, log.gaps == 1 ? "" : "s", log.missingSeconds);
        page.text(kMargin, y, text, 9, true, kLimitColour);
    }

    // The whole show on the left, the calibration record on the right.
    y += 28;
    const double top = y;
    page.text(kMargin, y, "The whole show", 12, true);
    char dose[96];
    std::snprintf(dose, sizeof dose, "%.1f %%", s.dosePercent);
    char criterion[96];
    std::snprintf(criterion, sizeof criterion, "Dose (%.0f dB, %.0f dB exchange)",
                  s.criterion.criterionLevel, s.criterion.exchangeRate);
    int leqExceedances = 0, peakExceedances = 0;
    for (const report::Exceedance& e : s.exceedances)
        ++(e.limit == ExceededLimit::leq ? leqExceedances : peakExceedances);
    char logged[32];
    std::snprintf(logged, sizeof logged, "%.1f %%", s.loggedDosePercent);
    const std::pair<std::string, std::string> rows[] = {
        {"LAeq", decibels(s.leq)},
        {"LAFmax", decibels(s.lafmax)},
        {"LCpeak max", decibels(s.lcpeakMax)},
        {criterion, dose},
        {"Dose as logged by the meter", std::isfinite(s.loggedDosePercent) ? logged : "unknown"},
        {"Overload", std::to_string(s.overloadSeconds) + " s"},
        {"LAeq limit exceeded", times(leqExceedances)},
        {"LCpeak limit exceeded", times(peakExceedances)},
    };
    for (const auto& [label, value] : rows) {
        y += 15;
        page.text(kMargin, y, label, 9);
        page.text(kMargin + 250, y, value, 9, true, kInk, 1);
    }
    const double right = kMargin + 290;
    double cy = top;
    page.text(right, cy, "Calibration", 12, true);
    const std::pair<std::string, std::string> calibration[] = {
        {"Offset", info.calibrationOffset.empty() ? "not calibrated" : info.calibrationOffset},
        {"Calibrated on", orUnknown(info.calibratedOn)},
        {"Calibrator level", orUnknown(info.calibratorLevel)},
        {"Self-test that day", orUnknown(info.selfTest)},
    };
    for (const auto& [label, value] : calibration) {
        cy += 15;
        page.text(right, cy, label, 9);
        page.text(kPageWidth - kMargin, cy, value, 9, true, kInk, 1);
    }
    drawHistory(page, log, s, info, y + 50);
}

void drawBars(Page& page, const report::ShowLog& log, const std::vector<report::LevelWindow>& w,
              double windowSeconds, const std::string& title, Colour c, double top,
              const ShowReportInfo& info, bool withLimit) {
    Axes a{kMargin + 26, top, kContentWidth - 26, 150, 0, 0};
    std::vector<double> levels = {info.limits.leqLimit};
    for (const report::LevelWindow& window : w) levels.push_back(window.leq);
    fitRange(a, levels);
    drawFrame(page, a, title);
    if (w.empty()) return;
    const double first = w.front().startSeconds;
    const double span = w.back().endSeconds - first;
    const double slot = a.width * windowSeconds / span;
    const int labelEvery = std::max(1, int(std::ceil(44 / slot)));
    for (const report::LevelWindow& window : w) {
        const double x = a.x((window.startSeconds - first) / span);
        if (std::isfinite(window.leq)) {
            page.colour(withLimit && window.leq > info.limits.leqLimit ? kLimitColour : c);
            const double barTop = a.y(window.leq);
            cairo_rectangle(page.cr(), x + slot * 0.12, barTop, slot * 0.76,
                            a.top + a.height - barTop);
            cairo_fill(page.cr());
            if (slot >= 22)
                page.text(x + slot / 2, barTop - 2, std::to_string(int(std::lround(window.leq))), 6,
                          false, kInk, 0.5);
        }
        const long index = std::lround((window.startSeconds - first) / windowSeconds);
        if (index % labelEvery == 0)
            page.text(x + slot / 2, a.top + a.height + 12,
                      report::clockLabel(log, window.startSeconds), 7, false, kMuted, 0.5);
    }
    if (withLimit)
        page.line(a.left, a.y(info.limits.leqLimit), a.left + a.width, a.y(info.limits.leqLimit),
                  kLimitColour, 0.9, true);
}

void drawSecondPage(Page& page, const report::ShowLog& log, const report::ShowSummary& s,
                    const ShowReportInfo& info) {
    drawBars(page, log, s.quarterHours, 900,
             "LAeq per 15 minutes (limit " + decibels(info.limits.leqLimit) + ")", kLeqColour,
             kMargin + 20, info, true);
    drawBars(page, log, s.hours, 3600, "LAeq per hour", kHourColour, kMargin + 220, info, false);

    double y = kMargin + 430;
    page.text(kMargin, y, "Exceedances", 12, true);
    y += 18;
    if (s.exceedances.empty()) {
        page.text(kMargin, y,
                  "None: every 15 minutes stayed within the LAeq limit and every "
                  "second within the LCpeak limit.",
                  9);
        return;
    }
    const double columns[] = {kMargin, kMargin + 150, kMargin + 230, kMargin + 310};
    const char* headings[] = {"Limit", "Start", "End", "Level"};
    for (int i = 0; i < 4; ++i) page.text(columns[i], y, headings[i], 9, true);
    page.line(kMargin, y + 4, kPageWidth - kMargin, y + 4, kGrid, 0.6);
    const double rowHeight = 12;
    const std::size_t room = std::size_t((kPageHeight - kMargin - 14 - y) / rowHeight);
    const std::size_t shown = s.exceedances.size() <= room ? s.exceedances.size() : room - 1;
    for (std::size_t i = 0; i < shown; ++i) {
        const report::Exceedance& e = s.exceedances[i];
        y += rowHeight;
        page.text(columns[0], y,
                  e.limit == ExceededLimit::leq ? "LAeq,15min > " + decibels(info.limits.leqLimit)
                                                : "LCpeak > " + decibels(info.limits.peakLimit),
                  8);
        page.text(columns[1], y, report::clockLabel(log, e.startSeconds), 8);
        page.text(columns[2], y, report::clockLabel(log, e.endSeconds), 8);
        page.text(columns[3], y, decibels(e.level), 8, true);
    }
    if (shown < s.exceedances.size())
        page.text(kMargin, y + rowHeight,
                  "... and " + std::to_string(s.exceedances.size() - shown) +
                      " more (the report command prints every one)",
                  8, true, kLimitColour);
}

}  // namespace

bool writeShowReportPdf(const std::filesystem::path& pdf, const report::ShowLog& log,
                        const report::ShowSummary& summary, const ShowReportInfo& info,
                        const ShowReportFonts& fonts, std::string* error) {
    cairo_font_face_t* regular = loadFace(fonts.regular, error);
    if (!regular) return false;
    cairo_font_face_t* bold = loadFace(fonts.bold, error);
    if (!bold) {
        cairo_font_face_destroy(regular);
        return false;
    }
    // The document is made in memory and the file replaced whole, so a failed write leaves no
    // half a report under the name.
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes, kPageWidth, kPageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "stagehand report");
    cairo_t* cr = cairo_create(surface);
    Page page(cr, regular, bold);
    drawFirstPage(page, log, summary, info);
    cairo_show_page(cr);
    drawSecondPage(page, log, summary, info);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(bold);
    cairo_font_face_destroy(regular);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error =
            "cannot write the report '" + pdf.string() + "': " + cairo_status_to_string(status);
        return false;
    }
    if (!writeFileAtomically(pdf, bytes, error)) return false;
    // A report is the user's to hand on: the mode any new file of theirs gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(pdf.c_str(), 0666 & ~mask);
    return true;
}

}  // namespace stagehand
