// Objective: dialogs get the program's title bar exactly once, with close only, and room is made
// for it so no content is clipped, also when content grows later; the bar follows the window's
// title and state, moves the window when dragged and maximises on double click only where it has
// a maximise button; the pointer resizes a chromed window from its borders, with resize cursors,
// within its size limits and never in a fixed direction; a dialog that draws its own frame and a
// main window's menu bar are kept, also when QMainWindow::menuBar() is called after chroming.
#include "app/window_chrome.h"
#include "support/test_main.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

// Shows real windows, sends them pointer input and checks the resulting geometry, flags, cursors
// and widget tree. initTestCase() installs a filter on the application for the whole run, so
// dialogs get their chrome simply by being shown, while plain widgets and main windows are chromed
// by a direct call to apply_frameless_titlebar(). The size arithmetic is tested apart from any
// window through make_room_for_chrome(). Where the window system may answer late, the tests wait
// for exposure or retry, and positions are compared with a start value read after the window is
// shown.
class tst_WindowChrome : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dialog_chromed_once_across_shows();
    void room_for_chrome_data();
    void room_for_chrome();
    void fixed_dialog_grows_by_the_bar();
    void message_box_fits_its_text();
    void content_growing_after_chrome_data();
    void content_growing_after_chrome();
    void dragging_the_bar_moves_the_window();
    void dragging_restores_a_maximised_window();
    void double_click_toggles_only_with_maximise_data();
    void double_click_toggles_only_with_maximise();
    void bar_follows_title_and_state();
    void pointer_moves_and_resizes_the_window_data();
    void pointer_moves_and_resizes_the_window();
    void resizing_stops_at_the_minimum_size();
    void fixed_directions_do_not_resize_data();
    void fixed_directions_do_not_resize();
    void frameless_dialog_gets_no_bar();
    void main_window_keeps_its_menu_bar();
    void menu_bar_call_keeps_the_title_bar();
    void first_menu_bar_goes_into_the_header();

private:
    QObject* dialog_filter_ = nullptr;
};

namespace {

// Turns all six optional fields into one line of text, so a data row can state the whole result
// and a failure prints it. An unset field reads "-", which keeps "no minimum" apart from a minimum
// of 0.
QString describe(const ChromeRoom& room)
{
    const auto size = [](const std::optional<QSize>& s) {
        return s ? QStringLiteral("%1x%2").arg(s->width()).arg(s->height()) : QStringLiteral("-");
    };
    const auto number = [](const std::optional<int>& n) { return n ? QString::number(*n) : QStringLiteral("-"); };
    return QStringLiteral("fixed %1, fixed width %2, fixed height %3, min width %4, min height %5, resize %6")
        .arg(size(room.fixed_size), number(room.fixed_width), number(room.fixed_height), number(room.minimum_width),
             number(room.minimum_height), size(room.resize_to));
}

// A window with a layout holding one label, as most tool windows are built.
void add_content(QWidget& window, const QString& text = QStringLiteral("Content"))
{
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(text, &window));
}

QList<FramelessTitleBar*> bars_of(const QWidget& window) { return window.findChildren<FramelessTitleBar*>(); }

// Presses, moves and releases on the bar itself. The move and the release are built by hand
// because the bar travels with its window: both carry the global position worked out before the
// press, plus the distance. From (40, 12) by (30, 20), both report (70, 32) in the bar and the
// starting global point shifted by (30, 20).
void drag(FramelessTitleBar* bar, QPoint from, QPoint by)
{
    const QPoint global = bar->mapToGlobal(from);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // A move changes no button, so the first button argument is none, while the second says that
    // the left one is held. The release below is the reverse.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(global + by), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + by), QPointF(global + by), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
}

// What the chrome adds around the content: an edge on both sides in each direction, and the bar
// once in height. With a bar of 36 and an edge of 1 that is 2 by 38.
const QSize EXTRA(2 * CHROME_EDGE_WIDTH, TITLE_BAR_HEIGHT + 2 * CHROME_EDGE_WIDTH);

// Hovers `at`, then drags from there by `by` with the left button, all through the dialog's
// native window as the window system would deliver it; returns the cursor shown while hovering.
Qt::CursorShape hover_and_drag(const QDialog& dialog, QPoint at, QPoint by)
{
    // The native window exists only once the dialog has been shown, so callers show it first.
    QWindow* window = dialog.windowHandle();
    QTest::mouseMove(window, at);
    // Read before the press, so that it is the cursor of plain hovering and not one set during the
    // drag.
    const Qt::CursorShape hovered = window->cursor().shape();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // Fixed in global coordinates before the drag changes the window. Dragging the left edge from
    // (1, 150) by (30, 5) ends at (31, 155) in the old window; once that window has moved 30 to
    // the right, the same spot is (1, 155) in it.
    const QPoint end = window->mapToGlobal(at + by);
    QTest::mouseMove(window, at + by);
    // Where the pointer is now, in the moved or resized window: a release elsewhere would come
    // with a move there.
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(end));
    return hovered;
}

// A chromed 400 by 300 dialog at (100, 100), shown.
void show_dialog(QDialog& dialog)
{
    add_content(dialog);
    // A dialog that is free in both directions keeps its size when chromed: the bar takes its room
    // from these 300 pixels of height instead of adding to them.
    dialog.resize(400, 300);
    dialog.move(100, 100);
    dialog.show();
}

QStringList menu_titles(const QMenuBar& bar)
{
    QStringList titles;
    for (const QAction* action : bar.actions())
        titles << action->text();
    return titles;
}

}  // namespace

void tst_WindowChrome::initTestCase()
{
    // Everything below expects chrome, so the run stops here if it is switched off.
    QVERIFY(CHROME_ENABLED);
    dialog_filter_ = install_dialog_chrome(qApp);
    QVERIFY(dialog_filter_);
}

void tst_WindowChrome::dialog_chromed_once_across_shows()
{
    QDialog dialog;
    dialog.setWindowTitle("Project Settings");
    add_content(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.close();
    // Showing the dialog again passes through the filter a second time, which must not add a
    // second bar.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QList<FramelessTitleBar*> bars = bars_of(dialog);
    QCOMPARE(bars.size(), 1);
    FramelessTitleBar* bar = bars.first();
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(bar->served_window(), &dialog);
    QCOMPARE(bar->title_label()->text(), QString("Project Settings"));
    QVERIFY(!bar->minimize_button());  // a minimised frameless modal dialog would freeze the desktop
    QVERIFY(!bar->maximize_button());
    QCOMPARE(bar->close_button()->text(), QString("✕"));
    QCOMPARE(bar->height(), TITLE_BAR_HEIGHT);
    QCOMPARE(bar->close_button()->size(), QSize(TITLE_BUTTON_WIDTH, TITLE_BAR_HEIGHT));
    // On a window that is already chromed, both entry points hand back the existing bar.
    QCOMPARE(apply_chrome_to_dialog(&dialog), bar);
    QCOMPARE(apply_frameless_titlebar(&dialog), bar);
    // The content moved below the bar, inside the chrome frame.
    QLabel* label = nullptr;
    // Found by its text, as the bar may bring labels of its own into the dialog.
    for (QLabel* candidate : dialog.findChildren<QLabel*>()) {
        if (candidate->text() == "Content")
            label = candidate;
    }
    QVERIFY(label);
    QCOMPARE(label->parentWidget()->objectName(), QString("framelessContent"));
    QCOMPARE(label->parentWidget()->parentWidget()->objectName(), QString("framelessChromeFrame"));

    // The bar's own button has to close the dialog, since a frameless window has no system button
    // for it.
    QTest::mouseClick(bar->close_button(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void tst_WindowChrome::room_for_chrome_data()
{
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QString>("expected");
    // Qt's value for "no maximum". A direction counts as fixed when its minimum equals its
    // maximum, and as free when the maximum is this value.
    const int MAX = QWIDGETSIZE_MAX;
    // Both directions are fixed, so the one fixed size grows: 300 + 36 = 336 in height. Without an
    // edge the width stays at 500.
    QTest::newRow("fixed, Linux")
        << QSize(500, 300) << QSize(500, 300) << QSize(500, 300) << 0
        << "fixed 500x336, fixed width -, fixed height -, min width -, min height -, resize -";
    // An edge of 1 adds 2 each way: 500 + 2 = 502 and 300 + 36 + 2 = 338.
    QTest::newRow("fixed, Windows") << QSize(500, 300) << QSize(500, 300) << QSize(500, 300) << 1
                                    << "fixed 502x338, fixed width -, fixed height -, min width -, min height -, "
                                       "resize -";
    // Each direction is handled on its own: the fixed height becomes 120 + 38 = 158, while the
    // free width only has its minimum raised from 200 to 202.
    QTest::newRow("fixed height with minimum width")
        << QSize(200, 120) << QSize(MAX, 120) << QSize(400, 120) << 1
        << "fixed -, fixed width -, fixed height 158, min width 202, min height -, resize -";
    // Beside a fixed height, a minimum width of 0 is left unset and not reported as 0.
    QTest::newRow("fixed height only") << QSize(0, 120) << QSize(MAX, 120) << QSize(400, 120) << 0
                                       << "fixed -, fixed width -, fixed height 156, min width -, min height -, "
                                          "resize -";
    // The width is fixed at 300 + 2 and the free height gets a minimum of 100 + 38. The window is
    // also resized, from 200 to 238 in height, so that the content keeps the height it had.
    QTest::newRow("fixed width") << QSize(300, 100) << QSize(300, MAX) << QSize(300, 200) << 1
                                 << "fixed -, fixed width 302, fixed height -, min width -, min height 138, "
                                    "resize 302x238";
    // Even without a minimum height of its own the window may not shrink below the bar, so the
    // minimum becomes 0 + 36.
    QTest::newRow("fixed width, no minimum height")
        << QSize(300, 0) << QSize(300, MAX) << QSize(300, 200) << 0
        << "fixed -, fixed width 300, fixed height -, min width -, min height 36, resize 300x236";
    // With both directions free only the minimums grow; the current 640 by 480 stays and the
    // content gives up room to the bar.
    QTest::newRow("free with minimums") << QSize(200, 100) << QSize(MAX, MAX) << QSize(640, 480) << 1
                                        << "fixed -, fixed width -, fixed height -, min width 202, min height 138, "
                                           "resize -";
    // Here a minimum of 0 stays 0 and gets nothing added, unlike the fixed-width case above, where
    // it becomes 36.
    QTest::newRow("free") << QSize(0, 0) << QSize(MAX, MAX) << QSize(640, 480) << 0
                          << "fixed -, fixed width -, fixed height -, min width 0, min height 0, resize -";
}

void tst_WindowChrome::room_for_chrome()
{
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QFETCH(QSize, size);
    QFETCH(int, edge);
    QFETCH(QString, expected);
    QCOMPARE(describe(make_room_for_chrome(minimum, maximum, size, edge)), expected);
}

void tst_WindowChrome::fixed_dialog_grows_by_the_bar()
{
    QDialog dialog;
    add_content(dialog);
    // Set before the first show, so chroming meets a dialog that is already fixed and has to
    // enlarge it for the content to keep its 500 by 300.
    dialog.setFixedSize(500, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(500, 300) + EXTRA);
    // The dialog has grown but is still fixed: its limits moved together.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    auto* frame = dialog.findChild<QWidget*>("framelessChromeFrame");
    QVERIFY(frame);
    const int edge = CHROME_EDGE_WIDTH;
    // The frame's margins hold only the edge; the bar is a widget inside them and takes no margin.
    QCOMPARE(frame->layout()->contentsMargins(), QMargins(edge, edge, edge, edge));
}

void tst_WindowChrome::message_box_fits_its_text()
{
    QMessageBox box;
    box.setWindowTitle("Torvel");
    box.setText(QStringList(12, QStringLiteral("A line of the message that the box must show whole.")).join('\n'));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(bars_of(box).size(), 1);
    // Asks for the size hint on each call, because the hint changes with the text and with late
    // layout work.
    const auto fits = [&box] {
        const QSize hint = box.sizeHint();
        return box.width() >= hint.width() && box.height() >= hint.height();
    };
    QTRY_VERIFY(fits());
    // The box is chromed and sized for 12 lines by now; 30 lines must make it grow again.
    box.setText(QStringList(30, QStringLiteral("A longer message arriving after the box was shown.")).join('\n'));
    QTRY_VERIFY(fits());
    // The name Qt gives to the label with the message text.
    const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    QVERIFY(label);
    // Maps the label's bottom edge into the box: a box as large as its hint could still cut off
    // the text if the bar pushed it down.
    QVERIFY(label->mapTo(&box, QPoint(0, label->height())).y() <= box.height());
}

void tst_WindowChrome::content_growing_after_chrome_data()
{
    QTest::addColumn<QString>("limits");
    QTest::newRow("fixed in both directions") << "both";
    QTest::newRow("fixed height") << "height";
    QTest::newRow("free") << "free";
}

// Late rows (text areas that want more room than their minimum) arrive after chroming; the next
// resize of the window, however small, makes it at least as large as its size hint.
void tst_WindowChrome::content_growing_after_chrome()
{
    QFETCH(QString, limits);
    QDialog dialog;
    add_content(dialog);
    if (limits == "both")
        dialog.setFixedSize(200, 80);
    else if (limits == "height")
        dialog.setFixedHeight(80);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(bars_of(dialog).size(), 1);

    // Late rows must join the widget that took over the dialog's original layout, since the dialog
    // itself now holds the chrome around it.
    auto* content = dialog.findChild<QWidget*>("framelessContent");
    QVERIFY(content);
    for (int i = 0; i < 3; ++i)
        content->layout()->addWidget(new QTextEdit(content));
    // Lets the layout take in the new rows first, so that the resize below is what triggers the
    // growth.
    QCoreApplication::processEvents();
    // Each of the three sizes asked for here is too small for three text areas, so the dialog has
    // to end up larger than requested.
    if (limits == "both")
        dialog.setFixedSize(210, 120);
    else if (limits == "height")
        dialog.resize(dialog.width() + 10, dialog.height());  // dragged wider by the user
    else
        dialog.resize(60, 60);

    const QSize hint = dialog.sizeHint();
    QTRY_VERIFY(dialog.width() >= hint.width() && dialog.height() >= hint.height());
    // Growing must not turn a fixed dialog into a resizable one.
    if (limits == "both")
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    if (limits == "height") {
        // The fixed height has become a lower bound: the maximum is lifted so the dialog can grow,
        // and the minimum is its new height, so that the added rows cannot be squeezed again.
        QCOMPARE(dialog.maximumHeight(), QWIDGETSIZE_MAX);
        QCOMPARE(dialog.minimumHeight(), dialog.height());
    }
}

void tst_WindowChrome::dragging_the_bar_moves_the_window()
{
    QWidget window;
    add_content(window);
    // A plain widget is no dialog, so it is chromed by hand. The default arguments give it both
    // the minimise and the maximise button.
    FramelessTitleBar* bar = apply_frameless_titlebar(&window);
    QVERIFY(bar);
    QVERIFY(bar->minimize_button() && bar->maximize_button());
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Read after the window is exposed, as the window system may not have placed it exactly where
    // move() asked.
    const QPoint start = window.pos();

    drag(bar, QPoint(40, 12), QPoint(30, 20));
    QCOMPARE(window.pos(), start + QPoint(30, 20));

    // Without the button held, or after the release, moving the pointer leaves the window alone.
    QMouseEvent hover(QEvent::MouseMove, QPointF(80, 12), bar->mapToGlobal(QPointF(80, 12)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &hover);
    QCOMPARE(window.pos(), start + QPoint(30, 20));
}

void tst_WindowChrome::dragging_restores_a_maximised_window()
{
    QWidget window;
    add_content(window);
    FramelessTitleBar* bar = apply_frameless_titlebar(&window);
    // Gives the window a normal size to return to once it is no longer maximised.
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMaximized();
    QTRY_VERIFY(window.isMaximized());
    QCOMPARE(bar->maximize_button()->text(), QString("❐"));

    // Dragging a maximised window first restores it. Only the state and the button's symbol are
    // checked, not where the window lands.
    drag(bar, QPoint(40, 12), QPoint(25, 15));
    QTRY_VERIFY(!window.isMaximized());
    QCOMPARE(bar->maximize_button()->text(), QString("☐"));
}

void tst_WindowChrome::double_click_toggles_only_with_maximise_data()
{
    QTest::addColumn<bool>("show_max");
    QTest::newRow("with maximise") << true;
    QTest::newRow("without maximise") << false;
}

void tst_WindowChrome::double_click_toggles_only_with_maximise()
{
    QFETCH(bool, show_max);
    QWidget window;
    add_content(window);
    // The third argument decides on the maximise button; without it maximize_button() returns
    // null.
    FramelessTitleBar* bar = apply_frameless_titlebar(&window, true, show_max);
    QCOMPARE(bar->maximize_button() != nullptr, show_max);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(40, 12));
    // Without the button this passes at once, as the window starts out unmaximised, so the check
    // after the events are processed is the one that counts there. With the button, a second
    // toggle would undo the first.
    QTRY_COMPARE(window.isMaximized(), show_max);
    QCoreApplication::processEvents();  // a second toggle, had the click made one, would land now
    QCOMPARE(window.isMaximized(), show_max);
}

void tst_WindowChrome::bar_follows_title_and_state()
{
    QWidget window;
    window.setWindowTitle("Import");
    add_content(window);
    FramelessTitleBar* bar = apply_frameless_titlebar(&window);
    QCOMPARE(bar->title_label()->text(), QString("Import"));
    // The bar copies the title and leaves the window's own in place.
    QCOMPARE(window.windowTitle(), QString("Import"));
    // The text is checked directly after this call, without processing events, so the bar has to
    // follow within it.
    window.setWindowTitle("Import — Scrivener");
    QCOMPARE(bar->title_label()->text(), QString("Import — Scrivener"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One button serves both ways: its symbol shows the state, and the next click reverses it.
    QTest::mouseClick(bar->maximize_button(), Qt::LeftButton);
    QTRY_VERIFY(window.isMaximized());
    QCOMPARE(bar->maximize_button()->text(), QString("❐"));
    QTest::mouseClick(bar->maximize_button(), Qt::LeftButton);
    QTRY_VERIFY(!window.isMaximized());
    QCOMPARE(bar->maximize_button()->text(), QString("☐"));
}

// Each row names a start point, a distance, the shift of the dialog's top left corner and the
// change in its size. Right and bottom edges change only the size; left and top edges change both,
// so that the opposite edge stays put.
void tst_WindowChrome::pointer_moves_and_resizes_the_window_data()
{
    QTest::addColumn<QPoint>("at");  // in the 400 by 300 dialog
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<QSize>("grown");
    QTest::addColumn<Qt::CursorShape>("cursor");
    QTest::newRow("title bar") << QPoint(40, 12) << QPoint(30, 20) << QPoint(30, 20) << QSize(0, 0) << Qt::ArrowCursor;
    // The point is 2 pixels inside the right border of a 400 wide dialog; pulling it 40 to the
    // left leaves 360.
    QTest::newRow("right edge") << QPoint(398, 150) << QPoint(-40, 0) << QPoint(0, 0) << QSize(-40, 0)
                                << Qt::SizeHorCursor;
    QTest::newRow("bottom edge") << QPoint(200, 299) << QPoint(0, -30) << QPoint(0, 0) << QSize(0, -30)
                                 << Qt::SizeVerCursor;
    // Five pixels in from both borders still counts as the corner, so width and height follow
    // together.
    QTest::newRow("bottom right corner") << QPoint(395, 295) << QPoint(-40, -30) << QPoint(0, 0) << QSize(-40, -30)
                                         << Qt::SizeFDiagCursor;
    // Only the horizontal part of (30, 5) counts on a side edge: the dialog starts 30 further
    // right and is 370 wide, so its right edge has not moved.
    QTest::newRow("left edge, the right edge stays")
        << QPoint(1, 150) << QPoint(30, 5) << QPoint(30, 0) << QSize(-30, 0) << Qt::SizeHorCursor;
    // The resizing border wins over the button beneath it. Dragging by (-40, 20) lowers the top by
    // 20 and takes 40 off the width and 20 off the height; the bottom left corner stays.
    QTest::newRow("top right corner, over the close button")
        << QPoint(398, 2) << QPoint(-40, 20) << QPoint(0, 20) << QSize(-40, -20) << Qt::SizeBDiagCursor;
}

void tst_WindowChrome::pointer_moves_and_resizes_the_window()
{
    QFETCH(QPoint, at);
    QFETCH(QPoint, by);
    QFETCH(QPoint, moved);
    QFETCH(QSize, grown);
    QFETCH(Qt::CursorShape, cursor);
    QDialog dialog;
    show_dialog(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(bars_of(dialog).size(), 1);
    const QRect start = dialog.geometry();
    QCOMPARE(start.size(), QSize(400, 300));

    QCOMPARE(hover_and_drag(dialog, at, by), cursor);
    QCOMPARE(dialog.geometry(), QRect(start.topLeft() + moved, start.size() + grown));
    // Back inside, the pointer shows the content's own cursor again.
    QTest::mouseMove(dialog.windowHandle(), QPoint(200, 150));
    QCOMPARE(dialog.windowHandle()->cursor().shape(), Qt::ArrowCursor);
}

void tst_WindowChrome::resizing_stops_at_the_minimum_size()
{
    QDialog dialog;
    // Set before the dialog is shown, so that chroming raises this minimum by EXTRA and the
    // content keeps its 300 by 200.
    dialog.setMinimumSize(300, 200);
    show_dialog(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect start = dialog.geometry();

    // Pulls the bottom left corner 250 inwards both ways, which would leave 150 by 50, far below
    // the minimum.
    hover_and_drag(dialog, QPoint(2, 297), QPoint(250, -250));
    QCOMPARE(dialog.size(), QSize(300, 200) + EXTRA);
    QCOMPARE(dialog.geometry().right(), start.right());  // the left edge went only as far as allowed
    QCOMPARE(dialog.geometry().top(), start.top());
}

void tst_WindowChrome::fixed_directions_do_not_resize_data()
{
    QTest::addColumn<bool>("fixed_width");
    QTest::addColumn<QSize>("grown");
    QTest::addColumn<Qt::CursorShape>("cursor");
    QTest::newRow("fixed size") << true << QSize(0, 0) << Qt::ArrowCursor;
    // Near the corner the cursor is the horizontal one and not the diagonal one, so it shows only
    // what can really change.
    QTest::newRow("fixed height") << false << QSize(-40, 0) << Qt::SizeHorCursor;
}

// The bottom right corner of a dialog fixed in height resizes only its width; one fixed in size
// has no resizing border at all.
void tst_WindowChrome::fixed_directions_do_not_resize()
{
    QFETCH(bool, fixed_width);
    QFETCH(QSize, grown);
    QFETCH(Qt::CursorShape, cursor);
    QDialog dialog;
    add_content(dialog);
    // The height is fixed in both branches; the flag decides whether the width is fixed as well.
    if (fixed_width)
        dialog.setFixedSize(400, 264);
    else
        dialog.setFixedHeight(264);
    // Gives the row that fixes only the height its width of 400; the fixed-size row already has
    // it.
    dialog.resize(400, 264);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect start = dialog.geometry();
    // The fixed 264 plus the bar's 36 make 300 with an edge of 0, so the point (397, 297) used
    // below lies in the bottom right corner.
    QCOMPARE(start.size(), QSize(400, 300));

    QCOMPARE(hover_and_drag(dialog, QPoint(397, 297), QPoint(-40, -30)), cursor);
    QCOMPARE(dialog.geometry(), QRect(start.topLeft(), start.size() + grown));
}

void tst_WindowChrome::frameless_dialog_gets_no_bar()
{
    // The flag is set before the filter sees the dialog, which marks it as one that draws its own
    // frame.
    QDialog welcome(nullptr, Qt::FramelessWindowHint);
    add_content(welcome, "Welcome");
    welcome.show();
    QVERIFY(QTest::qWaitForWindowExposed(&welcome));
    QVERIFY(bars_of(welcome).isEmpty());
    QVERIFY(!welcome.findChild<QWidget*>("framelessChromeFrame"));
    // Marked as handled: later calls leave it as it is too.
    QCOMPARE(apply_chrome_to_dialog(&welcome), nullptr);
    QVERIFY(bars_of(welcome).isEmpty());
}

void tst_WindowChrome::main_window_keeps_its_menu_bar()
{
    QMainWindow window;
    window.setWindowTitle("Scrivener import");
    // menuBar() creates the bar on its first call. The QPointer turns null if that bar is deleted,
    // which a plain pointer would not reveal.
    QPointer<QMenuBar> menu_bar = window.menuBar();
    menu_bar->addMenu("File")->addAction("Open");
    window.setCentralWidget(new QLabel("Content"));

    FramelessTitleBar* bar = apply_frameless_titlebar(&window);
    QVERIFY(bar);
    QCOMPARE(apply_frameless_titlebar(&window), bar);
    // QMainWindow discards a replaced menu widget through deleteLater(), so pending deletions are
    // carried out here; otherwise a doomed menu bar would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(menu_bar);  // not deleted when the header took the menu area

    QWidget* header = window.menuWidget();
    QCOMPARE(header->objectName(), QString("framelessHeader"));
    QCOMPARE(bar->parentWidget(), header);
    QCOMPARE(menu_bar->parentWidget(), header);
    // The layout order puts the title bar above the menu bar.
    QCOMPARE(header->layout()->indexOf(bar), 0);
    QCOMPARE(header->layout()->indexOf(menu_bar.data()), 1);
    QCOMPARE(chromed_menu_bar(&window), menu_bar.data());
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(bar->title_label()->text(), QString("Scrivener import"));
}

// menuBar() finds the header where it expects a menu bar and replaces it; the header comes back
// around the same title bar with the new bar, which carries the menus made before.
void tst_WindowChrome::menu_bar_call_keeps_the_title_bar()
{
    QMainWindow window;
    window.setWindowTitle("Scrivener import");
    QMenu* file = window.menuBar()->addMenu("File");
    file->addAction("Open");
    window.setCentralWidget(new QLabel("Content"));
    QPointer<FramelessTitleBar> bar = apply_frameless_titlebar(&window);
    QVERIFY(bar);

    // Registered before the call that causes it; the test also fails if this warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "QMainWindow::menuBar() replaced the title bar of the chromed window "
                                       "\"Scrivener import\"; use chromed_menu_bar() instead");
    QPointer<QMenuBar> replacement = window.menuBar();
    // Added to the new bar straight after the call, yet the menu carried over from the old one
    // must come first in the order checked below.
    replacement->addMenu("Help");
    // Carries out the deletion of what menuBar() replaced, so the checks that follow show that the
    // title bar was not lost with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(bar);
    QVERIFY(replacement);
    QWidget* header = window.menuWidget();
    QCOMPARE(header->objectName(), QString("framelessHeader"));
    QCOMPARE(header->layout()->indexOf(bar.data()), 0);
    QCOMPARE(header->layout()->indexOf(replacement.data()), 1);
    QCOMPARE(chromed_menu_bar(&window), replacement.data());
    QCOMPARE(menu_titles(*replacement), QStringList({"File", "Help"}));
    // The very same menu object is carried over, not a copy, so pointers that callers kept to it
    // still work.
    QCOMPARE(replacement->actions().first()->menu(), file);
    QCOMPARE(file->actions().first()->text(), QString("Open"));
    QCOMPARE(bars_of(window).size(), 1);
}

void tst_WindowChrome::first_menu_bar_goes_into_the_header()
{
    QMainWindow window;
    window.setCentralWidget(new QLabel("Content"));
    QPointer<FramelessTitleBar> bar = apply_frameless_titlebar(&window);
    QWidget* header = window.menuWidget();
    QCOMPARE(header->objectName(), QString("framelessHeader"));

    // The window has no menu bar yet, so this first call makes one inside the header; the second
    // call must return that same bar.
    QMenuBar* menu_bar = chromed_menu_bar(&window);
    QCOMPARE(chromed_menu_bar(&window), menu_bar);
    menu_bar->addMenu("File");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(bar);
    // The header is still the same object: the menu bar was added to it, and nothing was replaced
    // or rebuilt.
    QCOMPARE(window.menuWidget(), header);
    QCOMPARE(header->layout()->indexOf(bar.data()), 0);
    QCOMPARE(header->layout()->indexOf(menu_bar), 1);
}

// The include below brings in the meta-object code that Q_OBJECT needs; it comes last because the
// class is defined in this source and not in a header.
TORVEL_TEST_MAIN(tst_WindowChrome)
#include "tst_window_chrome.moc"
