#include "app/traces/trace_store.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace stagehand::traces {
namespace {

constexpr std::string_view kPrefix = "trace-", kSuffix = ".json";

// N of "trace-N.json"; -1 for any other name.
int fileNumber(const std::string& name) {
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return -1;
    const char* first = name.data() + kPrefix.size();
    const char* last = name.data() + name.size() - kSuffix.size();
    int n = -1;
    const auto [end, ec] = std::from_chars(first, last, n);
    return ec == std::errc() && end == last && n >= 0 ? n : -1;
}

bool failed(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

TraceStore::TraceStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    load();
}

void TraceStore::load() {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return;
    std::vector<std::pair<int, std::filesystem::path>> files;
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
        const int n = fileNumber(item.path().filename().string());
        if (n >= 0 && item.is_regular_file(ec)) files.emplace_back(n, item.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& [number, path] : files) {
        std::string reason;
        // A trace file is small; a huge one is not a trace.
        const FileText text = readFileText(path, 4u << 20);
        std::optional<Trace> trace;
        if (!text.ok())
            reason = text.error;
        else
            trace = traceFromJson(text.text, &reason);
        if (!trace) {
            // Set aside under a free name, so nothing is lost and it is not read again.
            std::filesystem::path aside = path;
            aside += ".corrupt";
            for (int i = 2; std::filesystem::exists(aside, ec); ++i) {
                aside = path;
                aside += ".corrupt." + std::to_string(i);
            }
            std::filesystem::rename(path, aside, ec);
            log::warning("Stored trace " + path.string() + " is not a trace (" + reason + "); " +
                         (ec ? "could not set it aside: " + ec.message()
                             : "set aside as " + aside.filename().string()));
            continue;
        }
        if (entries_.size() >= kMaxTraces) {
            log::warning("Stored trace " + path.string() + " is beyond the ten kept; not shown");
            continue;
        }
        entries_.push_back({path, number, std::move(*trace)});
    }
}

bool TraceStore::write(const std::filesystem::path& file, const Trace& trace, std::string* error) {
    std::string reason;
    if (!traceFromJson(traceToJson(trace), &reason))
        return failed(error, "the trace would not read back: " + reason);
    if (!writeFileAtomically(file, traceToJson(trace), &reason))
        return failed(error, "cannot write " + file.string() + ": " + reason);
    return true;
}

bool TraceStore::add(const Trace& trace, std::string* error) {
    if (full()) return failed(error, "ten traces are stored already");
    int number = 1;
    for (const Entry& e : entries_) number = std::max(number, e.number + 1);
    // Never over a file set aside or left by another run.
    std::error_code ec;
    std::filesystem::path file;
    for (;; ++number) {
        file = folder_ / (std::string(kPrefix) + std::to_string(number) + std::string(kSuffix));
        if (!std::filesystem::exists(file, ec)) break;
    }
    if (!write(file, trace, error)) return false;
    entries_.push_back({file, number, trace});
    return true;
}

bool TraceStore::remove(std::size_t index, std::string* error) {
    if (index >= entries_.size()) return failed(error, "no such trace");
    std::error_code ec;
    std::filesystem::remove(entries_[index].file, ec);
    if (ec)
        return failed(error,
                      "cannot remove " + entries_[index].file.string() + ": " + ec.message());
    entries_.erase(entries_.begin() + std::ptrdiff_t(index));
    return true;
}

bool TraceStore::rename(std::size_t index, const std::string& name, std::string* error) {
    if (index >= entries_.size()) return failed(error, "no such trace");
    Trace renamed = entries_[index].trace;
    renamed.name = name;
    if (!write(entries_[index].file, renamed, error)) return false;
    entries_[index].trace = std::move(renamed);
    return true;
}

}  // namespace stagehand::traces
