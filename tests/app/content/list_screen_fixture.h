// A test helper for the list screen: a world whose resource root is a temporary folder of JSON
// lists written by the test, the entry templates "ListItem" and "ChecklistItem" (a heading label
// with an accordion, and a text label), and a scene with a content node and a PopulateScrollList
// set up as a list screen is. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "app/content/accordian_item_vo.h"
#include "app/content/populate_scroll_list.h"
#include "design_records.h"
#include "engine/ui/widgets/accordion.h"
#include "temp_folder.h"
#include "world_fixture.h"

namespace stagehand::testing {

class ListScreenTest : public WorldTest {
  protected:
    void SetUp() override {
        resetDesignRecords();
        Settings::listType = "list";
        Settings::interactable = true;
        for (const char* kind : {"ListItem", "ChecklistItem"})
            world.templates().add(kind, [kind](SceneObject& o) { buildEntry(o, kind); });
    }
    void TearDown() override {
        WorldTest::TearDown();
        resetDesignRecords();
    }

    void write(const std::string& name, const std::string& json) {
        root.write("JSON/" + name + ".json", json);
    }
    // A list of entries with these headings (texts: "About " + heading).
    static std::string listOf(const std::vector<std::string>& headings) {
        std::string json = "[";
        for (const std::string& h : headings)
            json += (json.size() > 1 ? "," : "") + std::string("{\"heading\":\"") + h +
                    "\",\"text\":\"About " + h + "\"}";
        return json + "]";
    }

    // Loads the list screen for the resource "JSON/<name>"; `sort` is the screen's own setting.
    PopulateScrollList& open(const std::string& name, bool sort = true) {
        Settings::url = "JSON/" + name;
        world.scenes().add("list", [this, sort](Scene& s) {
            SceneObject& content = s.createRoot("Content");
            auto& list = s.createRoot("List").add<PopulateScrollList>();
            list.listItemPrefab = world.templates().object("ListItem");
            list.checkListItemPrefab = world.templates().object("ChecklistItem");
            list.contentPanel = &content.add<UiRect>();
            list.sort = sort;
        });
        world.scenes().loadNow("list");
        return *world.findComponent<PopulateScrollList>();
    }
    // Runs frames until the fill has ended (at most `limit`).
    void fill(PopulateScrollList& list, int limit = 1000) {
        steps(1);
        for (int i = 0; i < limit && list.filling(); ++i) steps(1);
    }

    // The entries the list holds now (those not about to be destroyed), in child order.
    std::vector<SceneObject*> entries(const PopulateScrollList& list) const {
        std::vector<SceneObject*> out;
        if (const UiRect* panel = list.contentPanel.get())
            for (const auto& child : panel->object().children())
                if (!child->pendingDestroy()) out.push_back(child.get());
        return out;
    }
    std::vector<std::string> headings(const PopulateScrollList& list) const {
        std::vector<std::string> out;
        for (SceneObject* e : entries(list))
            out.push_back(e->find<AccordianItemVO>()->heading->text);
        return out;
    }

    TempFolder root{"lists"};
    ResourceRoot useRoot{root.path()};

  private:
    static void buildEntry(SceneObject& o, const char* kind) {
        o.add<UiRect>();
        auto& labels = o.add<AccordianItemVO>();
        SceneObject& heading = o.createChild(std::string(kind) + " Heading");
        heading.add<UiRect>();
        labels.heading = &heading.add<RichTextLabel>();
        auto& accordion = heading.add<Accordion>();
        SceneObject& body = o.createChild("Body");
        body.add<UiRect>();
        labels.text = &body.add<RichTextLabel>();
        accordion.setBody(body);
    }
};

}  // namespace stagehand::testing
