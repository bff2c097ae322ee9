// Objective: the typewriter and snap scrolling move the view where a writer expects from the
// caret's place alone: the settings are clamped, the room below the text follows the document in
// steps of 50 px only, typewriter mode holds the caret at its anchor and re-anchors after a jump,
// snap mode waits for the trigger, a forced pass centres on the target, and a caret moved out of
// the view is always brought back into it.
#include "model/app_settings.h"
#include "support/test_main.h"
#include "writer/writer_scroll.h"

#include <QtTest>

class tst_WriterScroll : public QObject {
    Q_OBJECT
private slots:
    void settings_are_clamped_data();
    void settings_are_clamped();
    void padding_follows_in_steps_data();
    void padding_follows_in_steps();
    void scroll_value_data();
    void scroll_value();
    void typing_down_a_long_text_keeps_the_caret_at_its_height();
};

void tst_WriterScroll::settings_are_clamped_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("trigger");
    QTest::addColumn<QString>("colour");
    QTest::newRow("defaults") << QByteArray("{}") << 0.67 << 0.9 << "gray";
    QTest::newRow("as set") << QByteArray(R"({"writer_scroll_target_ratio": 0.5, "writer_snap_trigger_ratio": 0.8,
                                             "writer_text_color": "Black"})")
                            << 0.5 << 0.8 << "black";
    QTest::newRow("out of range") << QByteArray(R"({"writer_scroll_target_ratio": 0.01,
                                                    "writer_snap_trigger_ratio": 3})")
                                  << 0.05 << 0.99 << "gray";
    QTest::newRow("trigger raised to the target")
        << QByteArray(R"({"writer_scroll_target_ratio": 0.9, "writer_snap_trigger_ratio": 0.6})") << 0.9 << 0.9
        << "gray";
    QTest::newRow("unreadable") << QByteArray(R"({"writer_scroll_target_ratio": "high",
                                                  "writer_snap_trigger_ratio": null, "writer_text_color": ""})")
                                << 0.67 << 0.9 << "gray";
}

void tst_WriterScroll::settings_are_clamped()
{
    QFETCH(QByteArray, json);
    QFETCH(double, target);
    QFETCH(double, trigger);
    QFETCH(QString, colour);
    AppSettings settings{QString(), QString()};
    settings.values = ordered_json::parse(json.toStdString());

    const WriterScrollSettings read = read_writer_scroll_settings(settings);

    QCOMPARE(read.target_ratio, target);
    QCOMPARE(read.snap_trigger_ratio, trigger);
    QCOMPARE(read.text_color, colour);
}

void tst_WriterScroll::padding_follows_in_steps_data()
{
    // A viewport of 600 px at the target 0.67 keeps round(600 * 0.33) + 8 = 206 px below the text.
    QTest::addColumn<int>("document");
    QTest::addColumn<int>("current_minimum");
    QTest::addColumn<int>("expected");  // -1: left as it is
    QTest::newRow("first pass") << 1000 << 0 << 1000 + 50 + 206;
    QTest::newRow("grew by less than 50 px") << 1049 << 1256 << -1;
    QTest::newRow("grew by 50 px") << 1050 << 1256 << 1050 + 50 + 206;
    QTest::newRow("shrank by 50 px") << 950 << 1256 << 950 + 50 + 206;
    QTest::newRow("short text fills the view") << 100 << 0 << 600;
    QTest::newRow("short text, already the view") << 100 << 600 << -1;
}

void tst_WriterScroll::padding_follows_in_steps()
{
    QFETCH(int, document);
    QFETCH(int, current_minimum);
    QFETCH(int, expected);

    const std::optional<int> height = padded_editor_height(document, 50, 600, 0.67, current_minimum);

    QCOMPARE(height.value_or(-1), expected);
    QVERIFY(!padded_editor_height(document, 50, 0, 0.67, current_minimum));  // no view yet: nothing
}

void tst_WriterScroll::scroll_value_data()
{
    // A 1000 px view at the target 0.67 (670 px), trigger 0.9; lines 20 px high, so a caret whose
    // top is at y has its centre at y + 10. The scroll bar stands at 2000.
    QTest::addColumn<QString>("mode");  // "typewriter", "snap", "forced", "follow"
    QTest::addColumn<int>("caret_top");
    QTest::addColumn<int>("document");
    QTest::addColumn<double>("anchor_before");  // -1: none
    QTest::addColumn<int>("expected");          // -1: stays
    QTest::addColumn<double>("anchor_after");   // -1: none

    QTest::newRow("typewriter: a new line below the anchor scrolls by it")
        << "typewriter" << 680 << 10000 << 0.67 << 2000 + 20 << 0.67;
    QTest::newRow("typewriter: less than half a line below stays")
        << "typewriter" << 669 << 10000 << 0.67 << -1 << 0.67;
    QTest::newRow("typewriter: clicked high with text below re-anchors there")
        << "typewriter" << 290 << 10000 << 0.67 << -1 << 0.3;
    QTest::newRow("typewriter: near the end anchors at the target")
        << "typewriter" << 890 << 2000 + 890 + 20 + 100 << -1.0 << 2000 + 230 << 0.67;
    QTest::newRow("typewriter: a clicked height is kept within 0.1..0.9")
        << "typewriter" << 30 << 10000 << -1.0 << -1 << 0.1;
    QTest::newRow("snap: above the trigger stays") << "snap" << 880 << 10000 << -1.0 << -1 << -1.0;
    QTest::newRow("snap: at the trigger jumps to the target") << "snap" << 890 << 10000 << -1.0 << 2000 + 230 << -1.0;
    QTest::newRow("forced: centres on the target and anchors there")
        << "forced" << 100 << 10000 << 0.3 << 2000 - 560 << 0.67;
    QTest::newRow("only on Enter: a letter stays") << "follow" << 950 << 10000 << 0.67 << -1 << 0.67;
    QTest::newRow("only on Enter: a caret past the bottom comes back into view")
        << "follow" << 1005 << 10000 << -1.0 << 2000 + 25 << -1.0;
    QTest::newRow("a caret above the view comes back into view")
        << "snap" << -300 << 10000 << -1.0 << 2000 - 300 << -1.0;
}

void tst_WriterScroll::scroll_value()
{
    QFETCH(QString, mode);
    QFETCH(int, caret_top);
    QFETCH(int, document);
    QFETCH(double, anchor_before);
    QFETCH(int, expected);
    QFETCH(double, anchor_after);
    const CaretInView view{.caret_top = caret_top,
                           .caret_height = 20,
                           .viewport_height = 1000,
                           .scroll_value = 2000,
                           .document_height = document};
    const ScrollPass pass{.forced = mode == QLatin1String("forced"),
                          .typewriter = mode == QLatin1String("typewriter") || mode == QLatin1String("follow"),
                          .follow_only = mode == QLatin1String("follow")};
    std::optional<double> anchor;
    if (anchor_before >= 0)
        anchor = anchor_before;

    const std::optional<int> value = writer_scroll_value(view, WriterScrollSettings{}, pass, anchor);

    QCOMPARE(value.value_or(-1), expected);
    QCOMPARE(anchor.value_or(-1.0), anchor_after);
}

// Line after line typed at the end of a long text: the view follows each new line, so the caret
// stays at the anchor instead of drifting to the bottom.
void tst_WriterScroll::typing_down_a_long_text_keeps_the_caret_at_its_height()
{
    std::optional<double> anchor;
    const WriterScrollSettings settings;
    const ScrollPass typewriter{.typewriter = true};
    int scroll = 0;
    int caret_in_document = 600;
    for (int line = 0; line < 40; ++line) {
        caret_in_document += 20;
        const CaretInView view{caret_in_document - scroll, 20, 1000, scroll, caret_in_document + 20};
        scroll = writer_scroll_value(view, settings, typewriter, anchor).value_or(scroll);
        const int centre_in_view = caret_in_document - scroll + 10;
        QVERIFY2(centre_in_view <= 670 + 10, qPrintable(QString::number(centre_in_view)));
    }
    QCOMPARE(anchor.value_or(-1), 0.67);
    QVERIFY(scroll > 0);
}

TORVEL_TEST_MAIN(tst_WriterScroll)
#include "tst_writer_scroll.moc"
