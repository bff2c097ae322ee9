// Objective: a dragged pane's width is stored once, after the drag ends, clamped to its range;
// a collapsed pane stores nothing; the stored width is given back clamped.
#include "app/pane_width_memory.h"
#include "support/manual_clock.h"
#include "support/test_main.h"

#include <QLabel>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

// Drives PaneWidthMemory over a real two-pane splitter and a settings file in a temporary folder,
// with time moved by hand through a manual clock. Before each test init() sets the clock, default
// settings and a fresh splitter, and cleanup() takes the clock away again. Each test then builds
// its own PaneWidthMemory on those, and checks the signal, the stored value or the splitter's
// sizes.
class tst_PaneWidthMemory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drags_recorded_once_after_the_last_move();
    void collapsed_pane_records_nothing();
    void stored_width_applied_clamped();

private:
    void drag_handle_by(int dx);

    // Shared by all the tests, so a settings file written by one is still there for the next;
    // init() therefore assigns the default values anew.
    QTemporaryDir folder_;
    ManualClock* clock_ = nullptr;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<QSplitter> splitter_;
};

void tst_PaneWidthMemory::init()
{
    clock_ = &ManualClock::install();
    settings_ = std::make_unique<AppSettings>(folder_.filePath("app_settings.json"), QString());
    settings_->values = default_settings();
    splitter_ = std::make_unique<QSplitter>();
    splitter_->addWidget(new QLabel("outliner"));
    splitter_->addWidget(new QLabel("tabs"));
    splitter_->setChildrenCollapsible(true);
    splitter_->resize(1200, 600);
    splitter_->show();
    QVERIFY(QTest::qWaitForWindowExposed(splitter_.get()));
    splitter_->setSizes({300, 900});
}

void tst_PaneWidthMemory::cleanup() { install_clock(nullptr); }

void tst_PaneWidthMemory::drag_handle_by(int dx)
{
    // Handle 0 sits before the first pane and stays hidden; handle 1 is the one between the panes.
    QSplitterHandle* handle = splitter_->handle(1);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Built by hand so that it reports the left button as held: a splitter handle ignores moves
    // without it.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)),
                     handle->mapToGlobal(QPointF(start + QPoint(dx, 0))), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
}

void tst_PaneWidthMemory::drags_recorded_once_after_the_last_move()
{
    PaneWidthMemory memory(splitter_.get(), 0, OUTLINER_PANE, *settings_);
    QSignalSpy recorded(&memory, &PaneWidthMemory::width_recorded);
    using std::chrono::milliseconds;
    drag_handle_by(50);
    clock_->advance(milliseconds(PaneWidthMemory::SAVE_DELAY_MS - 1));
    drag_handle_by(650);  // past the maximum, before the first move's delay ran out
    // Nearly two delays have now passed since the first drag, yet nothing is recorded, because the
    // second drag restarted the wait.
    clock_->advance(milliseconds(PaneWidthMemory::SAVE_DELAY_MS - 1));
    QCOMPARE(recorded.count(), 0);
    clock_->advance(milliseconds(1));
    QCOMPARE(recorded.count(), 1);
    clock_->advance(milliseconds(PaneWidthMemory::SAVE_DELAY_MS * 10));
    QCOMPARE(recorded.count(), 1);
    // The drags ask for about 300 + 50 + 650 = 1000 pixels, which is stored as 800.
    QCOMPARE(recorded.first().first().toInt(), 800);

    // A second AppSettings reads the file itself, so a value kept only in memory would fail here.
    AppSettings reread(settings_->file_path(), QString());
    reread.load();
    QCOMPARE(reread.integer("outliner_splitter_width", 0), 800);
}

void tst_PaneWidthMemory::collapsed_pane_records_nothing()
{
    PaneWidthMemory memory(splitter_.get(), 0, OUTLINER_PANE, *settings_);
    QSignalSpy recorded(&memory, &PaneWidthMemory::width_recorded);
    splitter_->setSizes({40, 1160});
    // Called directly because setSizes() does not emit splitterMoved, so no drag is reported.
    memory.record_now();
    QCOMPARE(recorded.count(), 0);
    // 300 is the default from init(), still in place.
    QCOMPARE(settings_->integer("outliner_splitter_width", 0), 300);
}

void tst_PaneWidthMemory::stored_width_applied_clamped()
{
    settings_->values["outliner_splitter_width"] = 900;
    PaneWidthMemory memory(splitter_.get(), 0, OUTLINER_PANE, *settings_);
    memory.apply();
    QCOMPARE(splitter_->sizes().first(), 800);

    // The low end, on the second pane: a stored 0 is raised to 470.
    settings_->values["planner_work_area_width"] = 0;
    PaneWidthMemory work_area(splitter_.get(), 1, PLANNER_WORK_AREA, *settings_);
    work_area.apply();
    QCOMPARE(splitter_->sizes().last(), 470);
}

TORVEL_TEST_MAIN(tst_PaneWidthMemory)
#include "tst_pane_width_memory.moc"
