// An Atlas tab on screen over a real project session, with the shared services it is built on, a
// host that counts what it is asked, and the program folder's masks and shape pictures.
#pragma once

#include "atlas/atlas_host.h"
#include "atlas/inventory_app.h"
#include "model/app_settings.h"
#include "model/command_host.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "support/program_fixture.h"

#include <QItemSelectionModel>
#include <QtTest>

// Also the undo commands' host over the session's project, with no views to refresh.
class CountingAtlasHost : public AtlasHost, public CommandHost {
public:
    explicit CountingAtlasHost(ProjectSession& session) : session_(session) {}

    void atlas_tag_renamed() override { ++renames; }
    void atlas_pictures_added() override { ++pictures; }
    CommandHost& command_host() override { return *this; }
    void atlas_edit_card(const std::shared_ptr<Card>& card, QWidget*) override
    {
        if (edit_card)
            edit_card(*card);
    }
    void atlas_open_source(const QString& folder, const QString& item_id) override
    {
        opened_sources << folder + u'/' + item_id;
    }
    SourceThumbnailCache* atlas_source_thumbnails() override { return nullptr; }

    Project& command_project() override { return session_.project(); }
    PlannerRefresh& planner_refresh() override { return refresh_; }
    OutlineTree* outline_tree() override { return nullptr; }
    void refresh_card_panel_for(const CardContainer&) override {}

    int renames = 0;
    int pictures = 0;
    std::function<void(Card&)> edit_card;  // what the card editor does to the card; nothing when unset
    QStringList opened_sources;            // "<folder>/<id>" of each Sources item shown

private:
    ProjectSession& session_;
    PlannerRefresh refresh_;
};

class AtlasTabFixture : public ProgramFixture {
public:
    // `settings_json`: the user's settings file, written before anything reads it.
    explicit AtlasTabFixture(const QByteArray& settings_json = "{}")
        : settings(program.settings_from(settings_json)), session(settings, nullptr), outliner(&session.project()),
          context(session, session.undo_stack(), outliner, selection, settings)
    {
        copy_tree(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/masks", program.path("program/masks"));
        copy_tree(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/shapes", program.path("program/shapes"));
        session.start_clean("The Atlas fixture could not start clean");
        session.new_project();
    }

    // Builds the tab and shows it at 1366 x 768, as the window would.
    InventoryApp& show_tab()
    {
        tab = std::make_unique<InventoryApp>(context, host);
        tab->resize(1366, 768);
        tab->show();
        if (!QTest::qWaitForWindowExposed(tab.get()))
            qWarning("The Atlas tab was not exposed");
        return *tab;
    }

    Project& project() const { return session.project(); }

    AppSettings settings;
    ProjectSession session;
    OutlinerModel outliner;
    QItemSelectionModel selection{&outliner};
    StudioContext context;
    CountingAtlasHost host{session};
    std::unique_ptr<InventoryApp> tab;
};
