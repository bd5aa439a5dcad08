// Mixer layouts from JSON; see mixer_layout.h. Main thread.
#include "engine/audio/mixer_layout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/audio/number_text.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace stagehand {

namespace {

using nlohmann::json;
using realtime::GroupParameter;
using realtime::kGroupParameters;

// The JSON member holding a parameter: "eq.midGain" is member "midGain" of object "eq".
const json* memberFor(const json& group, std::string_view parameterName) {
    const std::size_t dot = parameterName.find('.');
    if (dot == std::string_view::npos) {
        auto it = group.find(std::string(parameterName));
        return it == group.end() ? nullptr : &*it;
    }
    auto section = group.find(std::string(parameterName.substr(0, dot)));
    if (section == group.end() || !section->is_object()) return nullptr;
    auto it = section->find(std::string(parameterName.substr(dot + 1)));
    return it == section->end() ? nullptr : &*it;
}

int indexOfGroup(const MixerLayout& layout, std::string_view name) {
    for (std::size_t i = 0; i < layout.groups.size(); ++i)
        if (layout.groups[i].name == name) return int(i);
    return -1;
}

void readValues(const json& group, MixerGroupLayout& out, std::string_view where) {
    for (std::size_t i = 0; i < kGroupParameters.size(); ++i) {
        const auto& info = kGroupParameters[i];
        const json* v = memberFor(group, info.name);
        if (!v) continue;
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            log::warning(std::string(where) + ": " + std::string(info.name) +
                         " is not a number; using " + numberText(info.defaultValue));
            continue;
        }
        const float value = v->get<float>();
        const float clamped = std::clamp(value, info.minimum, info.maximum);
        if (clamped != value)
            log::warning(std::string(where) + ": " + std::string(info.name) + " " +
                         numberText(value) + " is outside " + numberText(info.minimum) + " .. " +
                         numberText(info.maximum) + "; clamped");
        out.values[i] = clamped;
    }
    if (auto hp = group.find("highPass"); hp != group.end() && hp->is_object()) {
        auto on = hp->find("on");
        out.highPassOn = on != hp->end() && on->is_boolean() && on->get<bool>();
    }
}

void readGroups(const json& groups, MixerLayout& layout, std::string_view origin) {
    for (const json& g : groups) {
        const std::string where = "Mixer layout " + std::string(origin);
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string() ||
            g["name"].get<std::string>().empty()) {
            log::warning(where + ": a group without a name is skipped");
            continue;
        }
        MixerGroupLayout group;
        group.name = g["name"].get<std::string>();
        group.values = defaultGroupValues();
        const std::string groupWhere = where + ", group " + group.name;
        if (indexOfGroup(layout, group.name) >= 0) {
            log::warning(groupWhere + ": listed twice; the second is skipped");
            continue;
        }
        readValues(g, group, groupWhere);
        if (!layout.groups.empty()) {
            const std::string parent = g.value("parent", std::string());
            group.parent = indexOfGroup(layout, parent);
            if (group.parent < 0) {
                log::warning(groupWhere + ": parent '" + parent +
                             "' is not a group listed before it; it goes into the master");
                group.parent = 0;
            }
        } else if (g.contains("parent")) {
            log::warning(groupWhere + ": the first group is the master and has no parent");
        }
        layout.groups.push_back(std::move(group));
    }
}

void readExposed(const json& exposed, MixerLayout& layout, std::string_view origin) {
    const std::string where = "Mixer layout " + std::string(origin);
    for (const json& e : exposed) {
        const std::string name = e.is_object() ? e.value("name", std::string()) : std::string();
        const std::string group = e.is_object() ? e.value("group", std::string()) : std::string();
        const std::string parameter =
            e.is_object() ? e.value("parameter", std::string()) : std::string();
        const int groupIndex = indexOfGroup(layout, group);
        const auto kind = realtime::groupParameterNamed(parameter);
        if (name.empty() || groupIndex < 0 || !kind) {
            log::warning(where + ": exposed parameter '" + name + "' (group '" + group +
                         "', parameter '" + parameter +
                         "') does not name a group's parameter; "
                         "skipped");
            continue;
        }
        const bool taken = std::any_of(layout.exposed.begin(), layout.exposed.end(),
                                       [&](const ExposedParameter& x) { return x.name == name; });
        if (taken) {
            log::warning(where + ": exposed parameter '" + name + "' listed twice; skipped");
            continue;
        }
        layout.exposed.push_back({name, groupIndex, *kind});
    }
}

}  // namespace

std::array<float, realtime::kGroupParameterCount> defaultGroupValues() {
    std::array<float, realtime::kGroupParameterCount> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = kGroupParameters[i].defaultValue;
    return values;
}

MixerLayout plainMixerLayout() {
    MixerLayout layout;
    layout.name = "Plain";
    layout.groups.push_back({"Master", -1, false, defaultGroupValues()});
    return layout;
}

std::optional<MixerLayout> parseMixerLayout(std::string_view text, std::string_view origin) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::error("Mixer layout " + std::string(origin) + " is not a JSON object");
        return std::nullopt;
    }
    MixerLayout layout;
    layout.name = doc.value("name", std::string(origin));
    if (auto groups = doc.find("groups"); groups != doc.end() && groups->is_array())
        readGroups(*groups, layout, origin);
    if (layout.groups.empty()) {
        log::error("Mixer layout " + std::string(origin) + " has no groups");
        return std::nullopt;
    }
    if (auto exposed = doc.find("exposed"); exposed != doc.end() && exposed->is_array())
        readExposed(*exposed, layout, origin);
    return layout;
}

std::optional<MixerLayout> loadMixerLayout(std::string_view resourcePath) {
    const TextResource text = resources::readText(resourcePath);
    if (!text.ok()) {
        log::error(text.error + "Error Reading: " + std::string(resourcePath));
        return std::nullopt;
    }
    return parseMixerLayout(text.text, resourcePath);
}

}  // namespace stagehand
