// The lazy tabs' sliced build: the trickle and a shown tab hand the event loop back between
// slices, a tab shown part-way is finished and looks as the trickle would have left it, and a
// failure in any slice leaves the failure text and a clean retry.
#include "app/designer_widget.h"
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "app/settings_columns.h"
#include "app/settings_widget.h"
#include "designer/color_panel.h"
#include "designer/draw_main_window.h"
#include "designer/sidebar_layout_panel.h"
#include "model/project.h"
#include "planning/filter_widget.h"
#include "planning/work_area.h"
#include "platform/staged_build.h"
#include "publishing/mode_panel.h"
#include "publishing/publisher_widget.h"
#include "session/backup_settings_column.h"
#include "session/project_session.h"
#include "support/control_states.h"
#include "support/temp_program.h"
#include "support/test_main.h"
#include "timeline/timeline_widget.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

constexpr int STAGE_COUNT = 3;

// A page of STAGE_COUNT labels, one added per stage, each stage first calling `on_stage`; the
// stage numbered `failing_stage` throws the first time it runs.
class LabelStagesPage : public QWidget, public StagedBuild {
public:
    LabelStagesPage(int failing_stage, bool& failed_once, const std::function<void()>& on_stage)
        : failing_stage_(failing_stage), failed_once_(failed_once), on_stage_(on_stage)
    {
        new QVBoxLayout(this);
    }

    bool build_next_stage() override
    {
        if (on_stage_)
            on_stage_();
        if (stages_ == failing_stage_ && !failed_once_) {
            failed_once_ = true;
            throw std::runtime_error("boom");
        }
        layout()->addWidget(new QLabel(QStringLiteral("part %1").arg(++stages_)));
        return stages_ < STAGE_COUNT;
    }

    int stages() const { return stages_; }

private:
    int stages_ = 0;
    int failing_stage_;
    bool& failed_once_;
    const std::function<void()>& on_stage_;
};

// A tab widget with a first tab and a lazy "Atlas" tab of a LabelStagesPage; counts the factory's calls.
struct StagedTabs {
    explicit StagedTabs(int failing_stage = -1, bool factory_fails_once = false)
    {
        placeholder = new LazyTabPlaceholder(
            [this, failing_stage, factory_fails_once]() -> QWidget* {
                if (++factory_calls == 1 && factory_fails_once)
                    throw std::runtime_error("boom");
                return new LabelStagesPage(failing_stage, stage_failed_once, on_stage);
            },
            QStringLiteral("Atlas"));
        tabs.addTab(new QLabel(QStringLiteral("first")), QStringLiteral("First"));
        tabs.addTab(placeholder, QStringLiteral("Atlas"));
        tabs.show();
    }

    LabelStagesPage* page() const { return dynamic_cast<LabelStagesPage*>(tabs.widget(1)); }
    QString loading_text() const { return placeholder ? placeholder->findChild<QLabel*>()->text() : QString(); }

    QTabWidget tabs;
    QPointer<LazyTabPlaceholder> placeholder;
    int factory_calls = 0;
    bool stage_failed_once = false;
    std::function<void()> on_stage;
};

}  // namespace

class tst_LazyTabs : public QObject {
    Q_OBJECT
private slots:
    void trickle_returns_to_the_event_loop_between_slices();
    void showing_a_part_built_tab_finishes_it_data();
    void showing_a_part_built_tab_finishes_it();
    void shown_tab_builds_a_stage_per_turn();
    void failed_slice_shows_the_failure_and_retries_data();
    void failed_slice_shows_the_failure_and_retries();
    void settings_built_by_a_click_look_as_built_by_the_trickle();
    void publisher_clicked_part_way_is_complete_data();
    void publisher_clicked_part_way_is_complete();
    void timeline_clicked_part_way_is_complete_data();
    void timeline_clicked_part_way_is_complete();
    void designer_clicked_part_way_is_complete_data();
    void designer_clicked_part_way_is_complete();
};

void tst_LazyTabs::trickle_returns_to_the_event_loop_between_slices()
{
    StagedTabs fixture;
    LazyTabPrewarmScheduler trickle({fixture.placeholder}, 1);
    int zero_timers_fired = 0;
    QList<int> fired_before_slice;
    connect(&trickle, &LazyTabPrewarmScheduler::slice_built, this, [&](const QString& label) {
        QCOMPARE(label, QStringLiteral("Atlas"));
        fired_before_slice.append(zero_timers_fired);
        QTimer::singleShot(0, this, [&] { ++zero_timers_fired; });
    });
    QSignalSpy finished(&trickle, &LazyTabPrewarmScheduler::finished);
    trickle.start();
    QTRY_VERIFY(!trickle.is_running());
    // The factory, each stage and the swap into the tab: every one in a turn of its own, after the
    // zero-delay timer the one before it left; then the trickle says it is done, once.
    QCOMPARE(fired_before_slice, QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(finished.count(), 1);
    QVERIFY(fixture.page());
    QCOMPARE(fixture.page()->stages(), STAGE_COUNT);
    QCOMPARE(fixture.factory_calls, 1);
}

void tst_LazyTabs::showing_a_part_built_tab_finishes_it_data()
{
    QTest::addColumn<int>("slices_before_show");
    QTest::newRow("none") << 0;
    QTest::newRow("the page") << 1;
    QTest::newRow("the page and one stage") << 2;
    QTest::newRow("every stage") << 1 + STAGE_COUNT;
}

void tst_LazyTabs::showing_a_part_built_tab_finishes_it()
{
    QFETCH(int, slices_before_show);
    StagedTabs fixture;
    for (int i = 0; i < slices_before_show; ++i)
        QVERIFY(fixture.placeholder->build_slice());
    QCOMPARE(fixture.tabs.widget(1), fixture.placeholder.data());  // nothing half-built is ever in the tab

    fixture.tabs.setCurrentIndex(1);
    QTRY_VERIFY(fixture.page());
    QCOMPARE(fixture.page()->stages(), STAGE_COUNT);
    QCOMPARE(fixture.page()->findChildren<QLabel*>().size(), STAGE_COUNT);
    QCOMPARE(fixture.tabs.currentWidget(), fixture.page());
    QCOMPARE(fixture.tabs.tabText(1), QStringLiteral("Atlas"));
    QCOMPARE(fixture.factory_calls, 1);
    QTRY_VERIFY(fixture.placeholder.isNull());  // replaced, so a trickle arriving later skips it
}

void tst_LazyTabs::shown_tab_builds_a_stage_per_turn()
{
    StagedTabs fixture;
    int zero_timers_fired = 0;
    QList<int> fired_before_stage;
    fixture.on_stage = [&] {
        fired_before_stage.append(zero_timers_fired);
        QTimer::singleShot(0, this, [&] { ++zero_timers_fired; });
    };
    fixture.tabs.setCurrentIndex(1);
    QTRY_VERIFY(fixture.page());
    // The writer's clicks and timers run between two stages, as they do between the trickle's.
    QCOMPARE(fired_before_stage, QList<int>({0, 1, 2}));
    QCOMPARE(fixture.page()->stages(), STAGE_COUNT);
}

void tst_LazyTabs::failed_slice_shows_the_failure_and_retries_data()
{
    QTest::addColumn<int>("failing_stage");
    QTest::addColumn<bool>("factory_fails");
    QTest::newRow("factory") << -1 << true;
    QTest::newRow("first stage") << 0 << false;
    QTest::newRow("last stage") << STAGE_COUNT - 1 << false;
}

void tst_LazyTabs::failed_slice_shows_the_failure_and_retries()
{
    QFETCH(int, failing_stage);
    QFETCH(bool, factory_fails);
    StagedTabs fixture(failing_stage, factory_fails);
    LazyTabPrewarmScheduler trickle({fixture.placeholder}, 1);
    QTest::ignoreMessage(QtWarningMsg, "LazyTabPlaceholder(Atlas): factory failed: boom");
    trickle.start();
    QTRY_VERIFY(!trickle.is_running());
    QCOMPARE(fixture.tabs.widget(1), fixture.placeholder.data());
    QCOMPARE(fixture.loading_text(), QStringLiteral("Couldn't load Atlas. See the application log."));

    // The next show starts over from the factory and ends with the whole page.
    fixture.tabs.setCurrentIndex(1);
    QTRY_VERIFY(fixture.page());
    QCOMPARE(fixture.page()->stages(), STAGE_COUNT);
    QCOMPARE(fixture.factory_calls, 2);
}

void tst_LazyTabs::settings_built_by_a_click_look_as_built_by_the_trickle()
{
    TempProgram program;
    MainWindow clicked;
    MainWindow trickled;
    // Every other tab built in both windows, so the pages share one window layout.
    QList<QPointer<LazyTabPlaceholder>> others = clicked.lazy_tab_placeholders();
    others.removeIf([&](const QPointer<LazyTabPlaceholder>& placeholder) { return placeholder == clicked.tab_page("settings"); });
    LazyTabPrewarmScheduler others_trickle(others, 1);
    LazyTabPrewarmScheduler trickle(trickled.lazy_tab_placeholders(), 1);
    others_trickle.start();
    trickle.start();
    QTRY_VERIFY_WITH_TIMEOUT(!trickle.is_running() && !others_trickle.is_running(), 20000);
    QVERIFY(clicked.is_lazy_placeholder(clicked.tab_page("settings")));
    clicked.tabs()->setCurrentWidget(clicked.tab_page("settings"));
    QTRY_VERIFY(qobject_cast<SettingsWidget*>(clicked.tab_page("settings")));
    trickled.tabs()->setCurrentWidget(trickled.tab_page("settings"));

    auto* by_click = qobject_cast<SettingsWidget*>(clicked.tab_page("settings"));
    auto* by_trickle = qobject_cast<SettingsWidget*>(trickled.tab_page("settings"));
    QVERIFY(by_trickle);
    QVERIFY(by_click->general_column && by_click->writer_column && by_click->backup_column);
    // Laid out alike: every column in the same place at the same size.
    QCOMPARE(by_click->minimumSizeHint(), by_trickle->minimumSizeHint());
    const auto place = [](QWidget* column, SettingsWidget* page) {
        return QRect(column->mapTo(page, QPoint(0, 0)), column->size());
    };
    QTRY_COMPARE(place(by_click->general_column, by_click), place(by_trickle->general_column, by_trickle));
    QCOMPARE(place(by_click->writer_column, by_click), place(by_trickle->writer_column, by_trickle));
    QCOMPARE(place(by_click->backup_column, by_click), place(by_trickle->backup_column, by_trickle));
    QVERIFY(by_click->general_column->isVisible());
    QVERIFY(by_click->backup_column->isVisible());
}

void tst_LazyTabs::publisher_clicked_part_way_is_complete_data()
{
    QTest::addColumn<int>("slices_before_click");
    QTest::newRow("its shell") << 1;
    QTest::newRow("its settings panel") << 2;
    QTest::newRow("all but the swap") << 4;
}

// Objective: the Publisher tab clicked while the trickle has built only part of it shows at once
// the settings a page built whole shows, the project's own among them.
void tst_LazyTabs::publisher_clicked_part_way_is_complete()
{
    QFETCH(int, slices_before_click);
    TempProgram program;
    MainWindow window;
    window.session().project().publisher_settings = {{"content_type", "Screenplay"},
                                                     {"paper_size", "Letter (US)"},
                                                     {"screenplay", {{"title", "Low Tide"}}}};
    auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("publisher"));
    QVERIFY(placeholder);
    for (int i = 0; i < slices_before_click; ++i)
        QVERIFY(placeholder->build_slice());
    QVERIFY(window.is_lazy_placeholder(window.tab_page("publisher")));

    window.tabs()->setCurrentWidget(placeholder);
    QTRY_VERIFY(window.publisher_page());
    PublisherWidget* clicked = window.publisher_page();
    QCOMPARE(window.tabs()->currentWidget(), clicked);
    QCOMPARE(clicked->content_type(), QStringLiteral("Screenplay"));
    QCOMPARE(clicked->mode_panel()->mode_key(), QStringLiteral("screenplay"));

    PublisherWidget whole(clicked->host());
    const auto settings_of = [](const PublisherWidget& page) {
        return control_states(*page.findChild<QScrollArea*>(QStringLiteral("publisher_settings_scroll"))->widget());
    };
    const QStringList expected = settings_of(whole);
    QVERIFY(expected.size() > 20);
    QCOMPARE(settings_of(*clicked), expected);
}

void tst_LazyTabs::timeline_clicked_part_way_is_complete_data()
{
    QTest::addColumn<int>("slices_before_click");
    QTest::newRow("its shell") << 1;
    QTest::newRow("its sidebar's filter") << 2;
    QTest::newRow("its sidebar's work boxes") << 3;
    QTest::newRow("all but the swap") << 4;
}

// Objective: the Timeline tab clicked while the trickle has built only part of it is whole at once,
// its work sidebar built once, filter and work boxes together, and it follows the project open at the click even when a
// New replaced the one open when its build began.
void tst_LazyTabs::timeline_clicked_part_way_is_complete()
{
    QFETCH(int, slices_before_click);
    TempProgram program;
    MainWindow window;
    auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("timeline"));
    QVERIFY(placeholder);
    QVERIFY(placeholder->build_slice());
    window.session().new_project();
    for (int i = 1; i < slices_before_click; ++i)
        QVERIFY(placeholder->build_slice());
    QVERIFY(window.is_lazy_placeholder(window.tab_page("timeline")));

    window.tabs()->setCurrentWidget(placeholder);
    QTRY_VERIFY(window.timeline_page());
    TimelineWidget* clicked = window.timeline_page();
    QCOMPARE(window.tabs()->currentWidget(), clicked);
    QCOMPARE(clicked->findChildren<WorkArea*>().size(), 1);
    const QList<FilterWidget*> filters = clicked->findChildren<FilterWidget*>();
    QCOMPARE(filters.size(), 1);
    QCOMPARE(filters.first()->parentWidget(),
             clicked->findChild<WorkArea*>()->parentWidget()->parentWidget()->parentWidget());
    QCOMPARE(&clicked->project(), &window.session().project());
}

void tst_LazyTabs::designer_clicked_part_way_is_complete_data()
{
    QTest::addColumn<int>("slices_before_click");
    QTest::newRow("its shell") << 1;
    QTest::newRow("its sidebar's text sections") << 4;
    QTest::newRow("its Design page built, not placed") << 5;
    QTest::newRow("its Layout page built, not placed") << 12;
    QTest::newRow("all but the swap") << 13;
}

// Objective: the Designer tab clicked while the trickle has built only part of it comes whole:
// its sidebar has its four tabs, the Design and Layout pages in their places, and the Layout tab
// answers a click with its layout list.
void tst_LazyTabs::designer_clicked_part_way_is_complete()
{
    QFETCH(int, slices_before_click);
    TempProgram program;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("designer"));
    QVERIFY(placeholder);
    for (int i = 0; i < slices_before_click; ++i)
        QVERIFY(placeholder->build_slice());
    QVERIFY(window.is_lazy_placeholder(window.tab_page("designer")));

    QTabBar* window_tabs = window.tabs()->tabBar();
    QTest::mouseClick(window_tabs, Qt::LeftButton, {},
                      window_tabs->tabRect(window.tabs()->indexOf(placeholder)).center());
    QTRY_VERIFY(qobject_cast<DesignerWidget*>(window.tab_page("designer")));
    auto* clicked = qobject_cast<DesignerWidget*>(window.tab_page("designer"));
    QCOMPARE(window.tabs()->currentWidget(), clicked);
    ColorPanel& panel = *clicked->draw_main().color_panel;
    QCOMPARE(panel.tabs()->count(), 4);
    QVERIFY(panel.design_scroll()->widget());
    QVERIFY(panel.design_scroll()->widget()->isAncestorOf(panel.section(QStringLiteral("Colour"))));
    QVERIFY(panel.layout_scroll()->widget());
    QVERIFY(panel.layout_scroll()->widget()->isAncestorOf(panel.layout_panel()->properties_section()));

    QTabBar* sidebar_tabs = panel.tabs()->tabBar();
    QTest::mouseClick(sidebar_tabs, Qt::LeftButton, {}, sidebar_tabs->tabRect(ColorPanel::LAYOUT_TAB).center());
    QCOMPARE(panel.tabs()->currentIndex(), int(ColorPanel::LAYOUT_TAB));
    QTRY_VERIFY(panel.layout_panel()->list_section()->isVisible());
}

TORVEL_TEST_MAIN(tst_LazyTabs)
#include "tst_lazy_tabs.moc"
