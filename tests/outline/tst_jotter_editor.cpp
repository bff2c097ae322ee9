// Objective: the Jotter's editor types outlines the way its columns suggest (Tab indents without
// leaving the editor, Shift+Tab outdents the line, Enter and Shift+Enter keep or lessen the
// indent, each one undo step), its stripes sit on the tab stops and follow horizontal scrolling,
// and the column header's marks stay over the same tab stops, as icons tinted from the resource
// folder or as the level's label where an icon does not render.
#include "outline/jotter_column_header.h"
#include "outline/jotter_outline.h"
#include "outline/jotter_text_edit.h"
#include "support/staged_program.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

namespace {

const QColor STRIPE(128, 128, 128, 35);
const QStringList LABELS{"Volume", "Part", "Chapter", "Beat", "Card"};

// The editor under its header, as the dialog stacks them, with a field to take the focus next.
struct JotterSurface {
    QWidget window;
    JotterTextEdit* editor = new JotterTextEdit(JOTTER_TAB_PX, STRIPE);
    JotterColumnHeader* header = nullptr;
    QLineEdit* next_field = new QLineEdit;

    JotterSurface()
    {
        header = new JotterColumnHeader(*editor, LABELS, JOTTER_TAB_PX, STRIPE);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(header);
        layout->addWidget(editor);
        layout->addWidget(next_field);
        window.resize(360, 400);
    }

    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QCoreApplication::processEvents();  // the header's second placing, after the layouts settle
        return true;
    }

    // Where each mark and each tab stop of the editor sit on the screen.
    QList<int> mark_xs() const
    {
        QList<int> xs;
        for (const QLabel* mark : header->column_marks())
            xs.append(mark->mapToGlobal(QPoint(0, 0)).x());
        return xs;
    }
    QList<int> tab_stop_xs() const
    {
        QList<int> xs;
        const int viewport_x = editor->viewport()->mapToGlobal(QPoint(0, 0)).x();
        for (int column = 0; column < JOTTER_LEVELS.size(); ++column)
            xs.append(qRound(viewport_x + editor->text_origin() + column * JOTTER_TAB_PX));
        return xs;
    }
};

// Whether a pixel of the viewport is darker than the plain background past the last column.
bool shaded(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < qGray(image.pixel(image.width() - 1, y));
}

// Where the painted viewport differs, in its row `bottom` and the rows above it, from stripes
// over columns 1 and 3 and dashed guides at the stops, column 0 starting at `origin`; empty when
// it does not.
QString surface_mismatch(const QImage& image, qreal origin, int bottom)
{
    for (int column = 0; column < JOTTER_LEVELS.size(); ++column) {
        const int middle = qRound(origin + (column + 0.5) * JOTTER_TAB_PX);
        if (middle < 0)
            continue;  // scrolled out of view
        if (shaded(image, middle, bottom) != (column == 1 || column == 3))
            return QStringLiteral("column %1 at x %2").arg(column).arg(middle);
    }
    // Right of the stops that border unstriped columns: a dash and a gap within one dash period.
    for (const int stop : {2, 4}) {
        const int x = qRound(origin + stop * JOTTER_TAB_PX);
        int dashed = 0;
        for (int y = bottom - 12; y < bottom; ++y)
            dashed += shaded(image, x, y) ? 1 : 0;
        if (dashed == 0 || dashed == 12)
            return QStringLiteral("guide %1 at x %2: %3 of 12 pixels drawn").arg(stop).arg(x).arg(dashed);
    }
    return {};
}

}  // namespace

class tst_JotterEditor : public QObject {
    Q_OBJECT
private slots:
    void init() { use_staged_program_folder(); }
    void keys_data();
    void keys();
    void tab_keys_keep_the_focus_data();
    void tab_keys_keep_the_focus();
    void stripes_follow_horizontal_scrolling();
    void marks_sit_over_the_tab_stops();
    void marks_are_tinted_icons_or_labels_data();
    void marks_are_tinted_icons_or_labels();
    void tinted_svg_data();
    void tinted_svg();
};

void tst_JotterEditor::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expected_caret");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Enter keeps two tabs") << "\t\tX" << 3 << 3 << int(Qt::Key_Return) << none << "\t\tX\n\t\t" << 6;
    QTest::newRow("Shift+Enter one tab fewer")
        << "\t\tX" << 3 << 3 << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "\t\tX\n\t" << 5;
    QTest::newRow("Shift+Enter never below none")
        << "X" << 1 << 1 << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "X\n"
        << 2;
    QTest::newRow("keypad Enter") << "\tX" << 2 << 2 << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << "\tX\n\t" << 4;
    QTest::newRow("Enter mid-line takes the rest along")
        << "\tAB" << 2 << 2 << int(Qt::Key_Return) << none << "\tA\n\tB" << 4;
    QTest::newRow("Enter replaces the selection")
        << "\tABCD" << 2 << 4 << int(Qt::Key_Return) << none << "\tA\n\tD" << 4;
    QTest::newRow("Enter on the second line")
        << "X\n\t\t\tY" << 6 << 6 << int(Qt::Key_Return) << none << "X\n\t\t\tY\n\t\t\t" << 10;
    QTest::newRow("Enter inside the indent moves the line down unchanged")
        << "\t\tX" << 0 << 0 << int(Qt::Key_Return) << none << "\n\t\tX" << 1;
    QTest::newRow("Shift+Tab outdents and keeps the caret in the text")
        << "\t\tAB" << 3 << 3 << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "\tAB" << 2;
    QTest::newRow("Tab with Shift outdents")
        << "X\n\tAB" << 4 << 4 << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "X\nAB" << 3;
    QTest::newRow("Shift+Tab without a tab changes nothing")
        << "AB" << 1 << 1 << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "AB" << 1;
    QTest::newRow("Tab types a tab") << "A" << 1 << 1 << int(Qt::Key_Tab) << none << "A\t" << 2;
}

void tst_JotterEditor::keys()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, expected);
    QFETCH(int, expected_caret);

    JotterTextEdit editor(JOTTER_TAB_PX, STRIPE);
    editor.setPlainText(text);
    QTextCursor cursor(editor.document());
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);

    QTest::keyClick(&editor, Qt::Key(key), modifiers);
    QCOMPARE(editor.toPlainText(), expected);
    QCOMPARE(editor.textCursor().position(), expected_caret);
    QVERIFY(!editor.textCursor().hasSelection());
    if (expected != text) {
        editor.undo();  // the whole key is one step
        QCOMPARE(editor.toPlainText(), text);
    }
}

void tst_JotterEditor::tab_keys_keep_the_focus_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Tab") << Qt::Key_Tab << Qt::KeyboardModifiers() << "\t\tX";
    QTest::newRow("Shift+Tab") << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << "X";
}

void tst_JotterEditor::tab_keys_keep_the_focus()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, expected);
    JotterSurface surface;
    QVERIFY(surface.show());
    surface.window.activateWindow();
    surface.editor->setFocus();
    QTRY_VERIFY(surface.editor->hasFocus());
    surface.editor->setPlainText("\tX");
    surface.editor->moveCursor(QTextCursor::Start);

    QTest::keyClick(surface.editor, key, modifiers);
    QCOMPARE(surface.editor->toPlainText(), expected);
    QVERIFY(surface.editor->hasFocus());
}

void tst_JotterEditor::stripes_follow_horizontal_scrolling()
{
    JotterSurface surface;
    surface.editor->setPlainText(QString(400, QLatin1Char('w')));  // one long line: no wrapping, a scroll bar
    QVERIFY(surface.show());
    QScrollBar* scroll = surface.editor->horizontalScrollBar();
    QVERIFY(scroll->maximum() > JOTTER_TAB_PX);
    // Below the text, where only stripes and guides are painted.
    const int bottom = surface.editor->viewport()->height() - 10;

    const qreal origin = surface.editor->text_origin();
    QCOMPARE(origin, surface.editor->document()->documentMargin());
    QCOMPARE(surface_mismatch(surface.editor->viewport()->grab().toImage(), origin, bottom), QString());

    scroll->setValue(30);
    QCOMPARE(surface.editor->text_origin(), origin - 30);
    QCOMPARE(surface_mismatch(surface.editor->viewport()->grab().toImage(), origin - 30, bottom), QString());
}

void tst_JotterEditor::marks_sit_over_the_tab_stops()
{
    JotterSurface surface;
    surface.editor->setPlainText(QString(400, QLatin1Char('w')));
    QVERIFY(surface.show());
    QCOMPARE(surface.header->height(), JotterColumnHeader::HEADER_HEIGHT);
    QCOMPARE(surface.mark_xs(), surface.tab_stop_xs());

    const QList<int> unscrolled = surface.mark_xs();
    surface.editor->horizontalScrollBar()->setValue(30);
    QCOMPARE(surface.mark_xs(), surface.tab_stop_xs());
    QCOMPARE(surface.mark_xs().first(), unscrolled.first() - 30);
}

void tst_JotterEditor::marks_are_tinted_icons_or_labels_data()
{
    QTest::addColumn<bool>("shipped_icons");
    QTest::newRow("shipped icons") << true;
    QTest::newRow("a resource folder without icons") << false;
}

void tst_JotterEditor::marks_are_tinted_icons_or_labels()
{
    QFETCH(bool, shipped_icons);
    std::optional<TempProgram> bare_program;
    if (!shipped_icons)
        bare_program.emplace();
    JotterSurface surface;
    QVERIFY(surface.show());
    const QList<QLabel*>& marks = surface.header->column_marks();
    QCOMPARE(marks.size(), LABELS.size());
    for (qsizetype column = 0; column < marks.size(); ++column) {
        const QLabel* mark = marks[column];
        QCOMPARE(mark->toolTip(), LABELS[column]);
        QCOMPARE(mark->pixmap().isNull(), !shipped_icons);
        QCOMPARE(mark->text(), shipped_icons ? QString() : LABELS[column]);
        QCOMPARE(mark->y() + mark->height() / 2, JotterColumnHeader::HEADER_HEIGHT / 2);
        if (shipped_icons)
            QCOMPARE(mark->size(), QSize(JotterColumnHeader::ICON_SIZE, JotterColumnHeader::ICON_SIZE));
    }
}

void tst_JotterEditor::tinted_svg_data()
{
    QTest::addColumn<QByteArray>("content");  // of icons/mark.svg; empty: no such file
    QTest::addColumn<bool>("renders");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not an SVG") << QByteArray("<svg><unclosed") << false;
    QTest::newRow("a square") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                            "<rect x='0' y='0' width='5' height='10' fill='red'/></svg>")
                              << true;
}

void tst_JotterEditor::tinted_svg()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, renders);
    const TempProgram program;
    if (!content.isEmpty())
        program.write("program/icons/mark.svg", content);

    const QPixmap pixmap = _render_tinted_svg("icons/mark.svg", 26, QColor("#666666"));
    QCOMPARE(pixmap.isNull(), !renders);
    if (!renders)
        return;
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(26, 26));
    // The drawn left half takes the colour; the undrawn right half stays transparent.
    const QImage image = pixmap.toImage();
    const QPoint drawn(image.width() / 4, image.height() / 2);
    const QPoint undrawn(image.width() * 3 / 4, image.height() / 2);
    QCOMPARE(image.pixelColor(drawn), QColor("#666666"));
    QCOMPARE(image.pixelColor(undrawn).alpha(), 0);
}

TORVEL_TEST_MAIN(tst_JotterEditor)
#include "tst_jotter_editor.moc"
