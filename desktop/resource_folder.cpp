// Finding the resource folder from the binary's place. Main thread.
#include "desktop/resource_folder.h"

#include <string>
#include <system_error>

#include "engine/core/log.h"

#ifndef STAGEHAND_INSTALLED_RESOURCES
#define STAGEHAND_INSTALLED_RESOURCES "../share/stagehand/resources"
#endif

namespace stagehand {
namespace {

bool isFolder(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

std::filesystem::path runningBinary() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

std::optional<std::filesystem::path> findResourceFolder(const std::filesystem::path& chosen,
                                                        const std::filesystem::path& binary) {
    if (!chosen.empty()) {
        if (isFolder(chosen)) return std::filesystem::absolute(chosen).lexically_normal();
        log::error("The resource folder " + chosen.string() +
                   " given with --resources is not a folder; the app cannot start");
        return std::nullopt;
    }
    const std::filesystem::path here = binary.parent_path();
    const std::filesystem::path places[] = {
        (here / "resources").lexically_normal(),
        (here / STAGEHAND_INSTALLED_RESOURCES).lexically_normal()};
    for (const std::filesystem::path& place : places)
        if (isFolder(place)) return place;
    log::error("No resource folder at " + places[0].string() + " or " + places[1].string() +
               "; give one with --resources DIR");
    return std::nullopt;
}

}  // namespace stagehand
