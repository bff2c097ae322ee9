// Objective: the board's building blocks lay out and draw what the board needs: scene names fill
// two lines and are cut with "…", and a drag of several cards shows up to three stacked layers
// with a badge of their number; heading styles take the user's overrides key by key, colours only
// when they are plain colour names.
#include "planning/card_widget.h"
#include "planning/planner_heading_styles.h"
#include "planning/scene_box.h"
#include "support/test_main.h"

#include <QApplication>
#include <QtTest>

class tst_PlannerWidgets : public QObject {
    Q_OBJECT
private slots:
    void elided_title_data();
    void elided_title();
    void multi_card_drag_picture_data();
    void multi_card_drag_picture();
    void heading_style_overrides_data();
    void heading_style_overrides();
};

void tst_PlannerWidgets::elided_title_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");  // "…" cut of this text, or as it is

    // The line holds exactly "aa aa".
    QTest::newRow("empty") << "  "
                           << ""
                           << "";
    QTest::newRow("one word") << "aa"
                              << "aa"
                              << "";
    QTest::newRow("two lines") << "aa aa aa aa"
                               << "aa aa"
                               << "aa aa";
    QTest::newRow("more than two lines") << "aa  aa\taa aa aa aa"
                                         << "aa aa"
                                         << "cut:aa aa aa";
    QTest::newRow("one word too wide") << "aaaaaaaaaaaaaaaaaaaaaa"
                                       << ""
                                       << "cut:aaaaaaaaaaaaaaaaaaaaaa";
    QTest::newRow("long word on the second line") << "aa aaaaaaaaaaaaaaaaaaaaaa"
                                                  << "aa"
                                                  << "cut:aaaaaaaaaaaaaaaaaaaaaa";
}

void tst_PlannerWidgets::elided_title()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, second);

    const QFontMetrics metrics(QApplication::font());
    const int width = metrics.horizontalAdvance(QStringLiteral("aa aa"));
    if (second.startsWith(QLatin1String("cut:"))) {
        second = metrics.elidedText(second.mid(4), Qt::ElideRight, width);
        QVERIFY(second.endsWith(QChar(0x2026)));
    }
    QString expected = first;
    if (!second.isEmpty())
        expected = first.isEmpty() ? second : first + '\n' + second;
    QCOMPARE(_elided_two_line_title(name, metrics, width), expected);
}

void tst_PlannerWidgets::multi_card_drag_picture_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("layers");
    QTest::newRow("one card") << 1 << QSize(106, 56) << 1;
    QTest::newRow("two cards") << 2 << QSize(110, 60) << 2;
    QTest::newRow("five cards") << 5 << QSize(114, 64) << 3;
}

void tst_PlannerWidgets::multi_card_drag_picture()
{
    QFETCH(int, count);
    QFETCH(QSize, size);
    QFETCH(int, layers);

    QPixmap card(100, 50);
    card.fill(Qt::white);
    const QImage picture = CardWidget::multi_card_drag_pixmap(card, count).toImage();
    QCOMPARE(picture.size(), size);
    // Inside the badge circle, left of the number: the selection colour, else the card's white.
    const QColor at_badge = picture.pixelColor(size.width() - 2 - 22 + 4, 2 + 11);
    QCOMPARE(at_badge == SELECTION_COLOUR, count > 1);
    // Each layer below shows 4 px further down and right than the one above it.
    QCOMPARE(picture.pixelColor(101, 51).alpha() > 0, layers >= 2);
    QCOMPARE(picture.pixelColor(105, 55).alpha() > 0, layers >= 3);
}

void tst_PlannerWidgets::heading_style_overrides_data()
{
    QTest::addColumn<QString>("overrides");  // the settings' planner_heading_styles
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("bg");
    QTest::addColumn<double>("font_pt");
    QTest::addColumn<bool>("bold");

    QTest::newRow("defaults") << "{}"
                              << "Scene"
                              << "#d9d9d9" << 11.0 << false;
    QTest::newRow("key by key") << R"({"Scene": {"bg": "#112233", "font_pt": 13.5}})"
                                << "Scene"
                                << "#112233" << 13.5 << false;
    QTest::newRow("wrong types ignored") << R"({"Act": {"bold": "no", "font_pt": "big", "bg": 7}})"
                                         << "Act"
                                         << "#d9d9d9" << 14.0 << true;
    QTest::newRow("style sheet text refused") << R"({"Chapter": {"bg": "red; } QWidget { background: blue"}})"
                                              << "Chapter"
                                              << "#ffffff" << 12.0 << false;
    QTest::newRow("other levels fall back to the act") << R"({"Book": {"bg": "#000000"}})"
                                                       << "Book"
                                                       << "#d9d9d9" << 14.0 << true;
}

void tst_PlannerWidgets::heading_style_overrides()
{
    QFETCH(QString, overrides);
    QFETCH(QString, level);
    QFETCH(QString, bg);
    QFETCH(double, font_pt);
    QFETCH(bool, bold);

    AppSettings settings({}, {});
    settings.values = ordered_json::object();
    settings.values["planner_heading_styles"] = ordered_json::parse(overrides.toStdString());
    const PlannerHeadingStyle& style = PlannerHeadingStyles(settings).get(level);
    QCOMPARE(style.bg, bg);
    QCOMPARE(style.font_pt, font_pt);
    QCOMPARE(style.bold, bold);
}

TORVEL_TEST_MAIN(tst_PlannerWidgets)
#include "tst_planner_widgets.moc"
