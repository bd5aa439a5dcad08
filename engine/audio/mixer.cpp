// Exposed mixer parameters; see mixer.h. Main thread.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace stagehand {

Mixer::Mixer(const MixerLayout& layout, int sampleRate) {
    replace(layout, sampleRate);
}

std::shared_ptr<realtime::MixGraph> Mixer::replace(const MixerLayout& layout, int sampleRate) {
    name_ = layout.name;
    groupNames_.clear();
    exposed_.clear();
    std::vector<std::unique_ptr<realtime::MixGroup>> groups;
    for (const MixerGroupLayout& g : layout.groups) {
        groupNames_.push_back(g.name);
        groups.push_back(
            std::make_unique<realtime::MixGroup>(g.parent, g.highPassOn, g.values, sampleRate));
    }
    for (const ExposedParameter& e : layout.exposed) exposed_[e.name] = {e.group, e.parameter};
    auto old = std::move(graph_);
    graph_ = std::make_shared<realtime::MixGraph>(std::move(groups), 0);
    return old;
}

void Mixer::write(int group, realtime::GroupParameter p, float value) {
    const auto& info = realtime::info(p);
    graph_->group(std::size_t(group))
        .setParameter(p, std::clamp(value, info.minimum, info.maximum));
}

bool Mixer::setParameter(std::string_view name, float value) {
    auto it = exposed_.find(name);
    if (it == exposed_.end()) return false;
    if (std::isnan(value)) {
        log::warning("Mixer parameter '" + std::string(name) + "' set to NaN; left unchanged");
        return true;
    }
    write(it->second.group, it->second.parameter, value);
    return true;
}

std::optional<float> Mixer::parameter(std::string_view name) const {
    auto it = exposed_.find(name);
    if (it == exposed_.end()) return std::nullopt;
    return graph_->group(std::size_t(it->second.group)).parameter(it->second.parameter);
}

std::vector<std::string> Mixer::parameterNames() const {
    std::vector<std::string> names;
    for (const auto& [name, binding] : exposed_) names.push_back(name);
    return names;
}

int Mixer::groupIndex(std::string_view group) const {
    auto it = std::find(groupNames_.begin(), groupNames_.end(), group);
    return it == groupNames_.end() ? -1 : int(it - groupNames_.begin());
}

bool Mixer::setGroupParameter(std::string_view group, realtime::GroupParameter p, float value) {
    const int index = groupIndex(group);
    if (index < 0 || std::isnan(value)) return false;
    write(index, p, value);
    return true;
}

std::optional<float> Mixer::groupParameter(std::string_view group,
                                           realtime::GroupParameter p) const {
    const int index = groupIndex(group);
    if (index < 0) return std::nullopt;
    return graph_->group(std::size_t(index)).parameter(p);
}

}  // namespace stagehand
