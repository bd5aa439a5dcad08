// Mixer layouts from JSON; see mixer_layout.h. Main thread.
#include "engine/audio/mixer_layout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/audio/number_text.h"
#include "engine/core/json_member.h"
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
    if (dot == std::string_view::npos) return findMember(group, parameterName);
    const json* section = findMember(group, parameterName.substr(0, dot));
    return section ? findMember(*section, parameterName.substr(dot + 1)) : nullptr;
}

// The array member `name`; none (logged when it is there but not an array) otherwise.
const json* arrayMember(const json& doc, std::string_view name, std::string_view where) {
    const json* member = findMember(doc, name);
    if (member && !member->is_array()) {
        log::warning(std::string(where) + ": member '" + std::string(name) + "' is " +
                     jsonKind(*member) + ", not an array; ignored");
        return nullptr;
    }
    return member;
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
        const std::optional<double> value = jsonAs<double>(*v);
        if (!value) {
            log::warning(wrongMemberText<double>(where, info.name, *v) + "; using " +
                         numberText(double(info.defaultValue)));
            continue;
        }
        const double clamped = std::clamp(*value, double(info.minimum), double(info.maximum));
        if (clamped != *value)
            log::warning(std::string(where) + ": " + std::string(info.name) + " " +
                         numberText(*value) + " is outside " + numberText(double(info.minimum)) +
                         " .. " + numberText(double(info.maximum)) + "; clamped");
        out.values[i] = static_cast<float>(clamped);
    }
    if (const json* hp = findMember(group, "highPass"))
        out.highPassOn = optionalMember(*hp, "on", false, std::string(where) + ", highPass");
}

void readGroups(const json& groups, MixerLayout& layout, std::string_view origin) {
    for (const json& g : groups) {
        const std::string where = "Mixer layout " + std::string(origin);
        MixerGroupLayout group;
        group.name = optionalMember(g, "name", std::string(), where);
        if (group.name.empty()) {
            log::warning(where + ": a group without a name is skipped");
            continue;
        }
        group.values = defaultGroupValues();
        const std::string groupWhere = where + ", group " + group.name;
        if (indexOfGroup(layout, group.name) >= 0) {
            log::warning(groupWhere + ": listed twice; the second is skipped");
            continue;
        }
        readValues(g, group, groupWhere);
        if (!layout.groups.empty()) {
            const std::string parent = optionalMember(g, "parent", std::string(), groupWhere);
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
        const std::string name = optionalMember(e, "name", std::string(), where);
        const std::string group = optionalMember(e, "group", std::string(), where);
        const std::string parameter = optionalMember(e, "parameter", std::string(), where);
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
    const std::string where = "Mixer layout " + std::string(origin);
    layout.name = optionalMember(doc, "name", std::string(origin), where);
    if (const json* groups = arrayMember(doc, "groups", where)) readGroups(*groups, layout, origin);
    if (layout.groups.empty()) {
        log::error("Mixer layout " + std::string(origin) + " has no groups");
        return std::nullopt;
    }
    if (const json* exposed = arrayMember(doc, "exposed", where))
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
