// The Writer host on a stand-in for the main window: a real project session on a throw-away
// program folder, a real outliner model and view, and the outliner beside the Writer's page in a
// shown frame of a laptop's size. The stand-in wires the session to the Writer as the window does
// and records what the Writer asks of the other views. The fixture starts on a new project from
// the shipped template (Book 1 > Act 1 > Chapter 1 with Scene 1 and Scene 2, Chapter 2 with
// Scene 1), its first scene chosen in the outliner.
#pragma once

#include "model/app_settings.h"
#include "model/command_host.h"
#include "outline/index_card_host.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "support/fake_outliner_host.h"
#include "support/program_fixture.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"
#include "writer/writer_window.h"

#include <QTest>
#include <QHBoxLayout>

#include <memory>

class FakeWriterWindow : public WriterWindow, public IndexCardHost, public CommandHost {
public:
    explicit FakeWriterWindow(ProjectSession& session) : model(&session.project()), outliner_host(model), session_(session)
    {
        refresh.set_handlers({.full = [this] { outliner_host.refresh_planner(); }});
    }

    OutlinerModel model;
    FakeOutlinerHost outliner_host;  // the outliner's view, undo stack and labels
    bool tab_current = true;
    bool sidebar_wanted = true;
    QList<OutlineObject> mirrored;  // the outliner choices handed on to the planner
    int dynamic_text_refreshes = 0;
    PlannerRefresh refresh;
    QStringList status_messages;

    // WriterWindow.
    QTreeView* outliner_view() override { return &outliner_host.view; }
    IndexCardHost& index_card_host() override { return *this; }
    bool writer_tab_is_current() const override { return tab_current; }
    bool writer_sidebar_wanted() const override { return sidebar_wanted; }
    void mirror_outliner_choice(const OutlineObject& object) override { mirrored.append(object); }
    bool planner_moves_outliner() const override { return false; }
    void refresh_planner() override { outliner_host.refresh_planner(); }
    void refresh_current_dynamic_texts() override { ++dynamic_text_refreshes; }
    CommandHost& command_host() override { return *this; }
    void show_status_message(const QString& text, int) override { status_messages.append(text); }

    // CommandHost.
    Project& command_project() override { return session_.project(); }
    PlannerRefresh& planner_refresh() override { return refresh; }
    OutlineTree* outline_tree() override { return &model; }
    void refresh_card_panel_for(const CardContainer&) override {}

    // IndexCardHost.
    OutlinerModel& outliner_model() override { return model; }
    QString get_structure_label(const QString& internal_name) const override
    {
        return outliner_host.get_structure_label(internal_name);
    }
    void mark_project_changed() override { session_.mark_project_changed(); }
    PendingEdits& pending_edits() override { return session_.pending_edits(); }

private:
    ProjectSession& session_;
};

class WriterFixture : public ProgramFixture {
public:
    // `settings_json`: the user's settings file, written before anything reads it.
    explicit WriterFixture(const QByteArray& settings_json = "{}")
        : settings(program.settings_from(settings_json)), session(settings, nullptr), window(session),
          context(session, session.undo_stack(), window.model, *window.outliner_host.view.selectionModel(), settings),
          writer(context, window)
    {
        QObject::connect(&session, &ProjectSession::project_replaced, &writer, [this] {
            window.model.project = &session.project();
            window.model.build_tree();
            writer.show_project();
        });
        QObject::connect(&session, &ProjectSession::about_to_save, &writer,
                         &WriterController::store_into_project_for_save);
        frame = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&window.outliner_host.view);
        layout->addWidget(writer.make_page({.compass_header = QColor(Qt::darkGray), .initial_width = 1000}), 1);
        writer.start();
        frame->resize(1200, 800);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qWarning("The Writer's frame was not exposed");
        session.start_clean("The Writer's fixture could not start clean");  // as the window starts
        session.new_project();
        window.outliner_host.view.expandAll();
        select(scene(0));
        let_time_pass(std::chrono::seconds(1));  // past the late steps of New
    }

    ~WriterFixture()
    {
        window.outliner_host.view.setParent(nullptr);  // the stand-in owns its view, the frame does not
        frame.reset();
    }
    WriterFixture(const WriterFixture&) = delete;
    WriterFixture& operator=(const WriterFixture&) = delete;

    WriterPage& page() const { return *writer.page(); }
    Project& project() const { return session.project(); }
    std::shared_ptr<Scene> scene(int flat_index) const { return project().get_flat_scenes().at(flat_index); }
    // Makes the object the outliner's current row, as a click on it does.
    void select(const OutlineObject& object)
    {
        window.outliner_host.view.setFocus();
        window.outliner_host.view.setCurrentIndex(window.model._find_index(object));
    }

    AppSettings settings;
    ProjectSession session;
    FakeWriterWindow window;
    StudioContext context;
    WriterController writer;
    // Closed first: the page's editors call into the Writer while they close.
    std::unique_ptr<QWidget> frame;
};
