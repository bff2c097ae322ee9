// An Atlas tab on screen over a real project session, with the shared services it is built on, a
// host that counts what it is asked, and the program folder's masks and shape pictures.
#pragma once

#include "atlas/atlas_host.h"
#include "atlas/inventory_app.h"
#include "model/app_settings.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "support/program_fixture.h"

#include <QItemSelectionModel>
#include <QtTest>

class CountingAtlasHost : public AtlasHost {
public:
    void atlas_tag_renamed() override { ++renames; }
    void atlas_pictures_added() override { ++pictures; }
    int renames = 0;
    int pictures = 0;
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
    CountingAtlasHost host;
    std::unique_ptr<InventoryApp> tab;
};
