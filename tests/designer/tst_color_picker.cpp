// Objective: the colour picker keeps its preview, hue strip, square, channel fields, alpha slider
// and hexadecimal field showing one colour, reports every change exactly once, reads the four
// hexadecimal forms and leaves everything as it was for text that is not a colour.
#include "designer/color_picker.h"
#include "support/test_main.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSlider>
#include <QtTest>

// Exercises the colour picker and its two-sided preview by driving one control at a time and
// checking that the others show the same colour. Input arrives as field text, key strokes, slider
// values or mouse events, and a signal spy counts what the picker reports. A test that needs a
// starting colour loads it before creating its spy, because loading reports a change as well. The
// registration on this line lets an optional colour serve as a column type in the parsing table,
// where an empty optional stands for text that must be refused.
Q_DECLARE_METATYPE(std::optional<QColor>)

namespace {

// Precondition: the spy holds at least one signal, as last() on an empty list is invalid. Callers
// compare the count first.
QColor last_color(const QSignalSpy& spy) { return spy.last().at(0).value<QColor>(); }

// Colours compared component by component, alpha included: QColor's == also compares whether a colour
// is held as RGB, HSV or HSL.
bool same_rgba(const QColor& a, const QColor& b) { return a.rgba() == b.rgba(); }

}  // namespace

class tst_ColorPicker : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a function with the one of the same name ending in _data and runs it once per
    // row. A column name must match the name given to QFETCH.
    void hex_parsing_data();
    void hex_parsing();
    void hex_field_sets_colour_data();
    void hex_field_sets_colour();
    void typed_hex_keeps_the_typing();
    void alpha_shows_in_hex_field();
    void loading_current_colour_still_emits();
    void channel_field_keeps_alpha();
    void hue_drag_keeps_alpha_saturation_and_value();
    void square_press_picks_saturation_and_value();
    void grey_has_no_hue_until_one_is_chosen();
    void preview_sides_data();
    void preview_sides();
    void preview_ignores_unknown_side();
};

void tst_ColorPicker::hex_parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QColor>>("expected");
    // Short forms double their digits: 0, f, 0, 8 become 00, FF, 00, 88, and hexadecimal 88 is
    // 136.
    QTest::newRow("short with alpha, blanks around") << " #0f08 " << std::optional(QColor(0, 255, 0, 136));
    QTest::newRow("short without #") << "0f0" << std::optional(QColor(0, 255, 0, 255));
    QTest::newRow("eight digits") << "#FF000080" << std::optional(QColor(255, 0, 0, 128));
    QTest::newRow("six digits, mixed case") << "#aBcDeF" << std::optional(QColor(0xab, 0xcd, 0xef, 255));
    QTest::newRow("five digits") << "#12345" << std::optional<QColor>();
    // Six characters follow the hash, so the length fits and the letter G alone must cause the
    // refusal.
    QTest::newRow("not hexadecimal") << "#GG0000" << std::optional<QColor>();
    QTest::newRow("empty") << "" << std::optional<QColor>();
    // Dropping one hash leaves "#fff", four characters like the short form with alpha. The second
    // hash has to be refused as a digit.
    QTest::newRow("two hashes") << "##fff" << std::optional<QColor>();
    // Blanks are dropped at the ends but not inside. Counting the blank, six characters follow the
    // hash, so a check of length alone would let this through.
    QTest::newRow("blank inside") << "#ff 000" << std::optional<QColor>();
    QTest::newRow("seven digits") << "#1234567" << std::optional<QColor>();
}

void tst_ColorPicker::hex_parsing()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QColor>, expected);
    const std::optional<QColor> parsed = color_from_rgb_alpha_hex(text);
    // Comparing presence first makes the dereference below valid: once this passes, a row that
    // expects a colour has a parsed one too.
    QCOMPARE(parsed.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(parsed->rgba(), expected->rgba());
}

void tst_ColorPicker::hex_field_sets_colour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QColor>("expected");
    // Must equal the colour the test loads, since refused rows expect the picker to be left on it.
    const QColor start(10, 20, 30, 40);
    QTest::newRow("short with alpha") << " #0f08 " << true << QColor(0, 255, 0, 136);
    QTest::newRow("five digits") << "#12345" << false << start;
    QTest::newRow("not hexadecimal") << "#GG0000" << false << start;
}

void tst_ColorPicker::hex_field_sets_colour()
{
    QFETCH(QString, text);
    QFETCH(bool, changes);
    QFETCH(QColor, expected);
    ColorPicker picker;
    picker.update_from_color(QColor(10, 20, 30, 40));
    // Created after the starting colour is loaded, so that report is not counted.
    QSignalSpy spy(&picker, &ColorPicker::color_changed);
    picker.hex_field()->setText(text);
    QCOMPARE(spy.count(), changes ? 1 : 0);
    QVERIFY(same_rgba(picker.get_color(), expected));
    // Channel 1 is green. For " #0f08 " it must read 255 and the alpha slider 136; for a refused
    // text they stay at 20 and 40.
    QCOMPARE(picker.channel_field(1)->value(), expected.green());
    QCOMPARE(picker.alpha_slider()->value(), expected.alpha());
    QCOMPARE(picker.hex_field()->text(), text);  // what was typed stays
}

void tst_ColorPicker::typed_hex_keeps_the_typing()
{
    ColorPicker picker;
    picker.hex_field()->clear();
    // Keys arrive one by one, and "#00f", "#00ff" and "#00ff00" are valid colours on the way to
    // the full text. If the picker rewrote the field after one of them, for example to "#0000FF",
    // the remaining keys would land in the wrong text.
    QTest::keyClicks(picker.hex_field(), QStringLiteral("#00ff0080"));
    QCOMPARE(picker.hex_field()->text(), QStringLiteral("#00ff0080"));
    QVERIFY(same_rgba(picker.get_color(), QColor(0, 255, 0, 128)));
}

void tst_ColorPicker::alpha_shows_in_hex_field()
{
    ColorPicker picker;
    // A new picker holds opaque red, and full alpha is left out of the text: six digits, not
    // eight.
    QCOMPARE(picker.hex_field()->text(), QStringLiteral("#FF0000"));
    QSignalSpy spy(&picker, &ColorPicker::color_changed);
    picker.alpha_slider()->slider()->setValue(128);
    QCOMPARE(spy.count(), 1);
    QVERIFY(same_rgba(last_color(spy), QColor(255, 0, 0, 128)));
    QCOMPARE(picker.hex_field()->text(), QStringLiteral("#FF000080"));
    QCOMPARE(picker.alpha_slider()->label_text(), QStringLiteral("A: 128"));
    // Components are padded to two upper-case digits, so 1 gives 01 and 171 gives AB. Alpha 0 is
    // still written, as it is not opaque.
    QCOMPARE(rgb_alpha_hex(QColor(1, 171, 255, 0)), QStringLiteral("#01ABFF00"));
}

void tst_ColorPicker::loading_current_colour_still_emits()
{
    ColorPicker picker;
    const QColor colour(12, 34, 56, 78);
    picker.update_from_color(colour);
    QSignalSpy spy(&picker, &ColorPicker::color_changed);
    // Loading the same colour a second time must report again; a shortcut for equal colours would
    // leave the spy at 0.
    picker.update_from_color(colour);
    QCOMPARE(spy.count(), 1);
    QVERIFY(same_rgba(last_color(spy), colour));
    // 12, 34, 56 and 78 are 0C, 22, 38 and 4E in hexadecimal, with alpha last.
    QCOMPARE(picker.hex_field()->text(), QStringLiteral("#0C22384E"));
    QCOMPARE(picker.channel_field(0)->value(), 12);
    QCOMPARE(picker.channel_field(2)->value(), 56);
}

void tst_ColorPicker::channel_field_keeps_alpha()
{
    ColorPicker picker;
    picker.update_from_color(QColor(255, 0, 0, 99));
    QSignalSpy spy(&picker, &ColorPicker::color_changed);
    // Channel 2 is blue. The new value 200 shows as C8 and the kept alpha 99 as 63.
    picker.channel_field(2)->setValue(200);
    QCOMPARE(spy.count(), 1);
    QVERIFY(same_rgba(picker.get_color(), QColor(255, 0, 200, 99)));
    QCOMPARE(picker.hex_field()->text(), QStringLiteral("#FF00C863"));
}

void tst_ColorPicker::hue_drag_keeps_alpha_saturation_and_value()
{
    ColorPicker picker;
    picker.update_from_color(QColor::fromHsvF(0.2f, 0.6f, 0.8f, 90 / 255.0f));
    // Taken before the drag so the marker can be compared exactly afterwards: changing the hue
    // must not move it, even by rounding.
    const QPointF marker = picker.square()->selected_pos();
    HueSlider* strip = picker.hue_slider();
    QSignalSpy spy(&picker, &ColorPicker::color_changed);
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(10, strip->height() / 4));
    // The move event is built by hand so that it carries the left button as held, which makes it a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, strip->height() / 2),
                     strip->mapToGlobal(QPointF(10, strip->height() / 2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    // One report for the press at a quarter of the height and one for the move to the middle.
    QCOMPARE(spy.count(), 2);
    const QColor colour = picker.get_color();
    QCOMPARE(colour.alpha(), 90);
    // The strip maps height to hue, so the middle gives 0.5. The tolerance absorbs whole-pixel
    // positions and colour rounding.
    QVERIFY(qAbs(colour.hsvHueF() - 0.5) < 0.01);
    QVERIFY(qAbs(colour.hsvSaturationF() - 0.6) < 0.01);
    QVERIFY(qAbs(colour.valueF() - 0.8) < 0.01);
    QCOMPARE(picker.square()->selected_pos(), marker);
    QCOMPARE(picker.square()->hue(), strip->selected_hue());
}

void tst_ColorPicker::square_press_picks_saturation_and_value()
{
    ColorPicker picker;  // red: hue 0, opaque
    ColorSquare* square = picker.square();
    QSignalSpy spy(&picker, &ColorPicker::color_changed);
    // Saturation grows to the right and value falls downwards: a quarter across gives 0.25, half
    // way down gives 1 - 0.5 = 0.5.
    QTest::mousePress(square, Qt::LeftButton, {}, QPoint(square->width() / 4, square->height() / 2));
    QCOMPARE(spy.count(), 1);
    const QColor colour = picker.get_color();
    QVERIFY(qAbs(colour.hsvSaturationF() - 0.25) < 0.01);
    QVERIFY(qAbs(colour.valueF() - 0.5) < 0.01);
    QCOMPARE(colour.alpha(), 255);
    // Past the edge the marker is held on it.
    QTest::mousePress(square, Qt::LeftButton, {}, QPoint(square->width() + 30, -5));
    // Positions are fractions of the square, with (1, 0) the top right corner: full saturation and
    // full value, which at hue 0 is pure red.
    QCOMPARE(square->selected_pos(), QPointF(1.0, 0.0));
    QVERIFY(same_rgba(picker.get_color(), QColor(255, 0, 0)));
}

void tst_ColorPicker::grey_has_no_hue_until_one_is_chosen()
{
    ColorPicker picker;
    picker.update_from_color(QColor(128, 128, 128));
    // Qt reports hue -1 for a colour without one, and the strip keeps that value instead of
    // falling back to 0, which would be red.
    QCOMPARE(picker.hue_slider()->selected_hue(), -1.0);
    QImage shown = picker.square()->grab().toImage();
    const QColor corner = shown.pixelColor(shown.width() - 2, 1);
    QCOMPARE(corner.red(), corner.green());  // greys only, even at full saturation
    // Choosing a hue on the strip colours the square again; the marker on the left edge keeps it
    // grey, but the strip keeps the chosen hue.
    QTest::mousePress(picker.hue_slider(), Qt::LeftButton, {}, QPoint(5, picker.hue_slider()->height() / 2));
    QVERIFY(qAbs(picker.hue_slider()->selected_hue() - 0.5) < 0.01);
    shown = picker.square()->grab().toImage();
    const QColor coloured = shown.pixelColor(shown.width() - 2, 1);
    // Hue 0.5 is cyan, so near the top right corner red is close to 0 and green close to 255. The
    // limits leave room for a pixel slightly inside the edge.
    QVERIFY(coloured.red() < 10 && coloured.green() > 240);
}

void tst_ColorPicker::preview_sides_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("side");
    QTest::newRow("left edge") << 0 << "left";
    QTest::newRow("end of left box") << 72 << "left";
    QTest::newRow("gap") << 74 << "";
    // The boxes are 73 pixels wide: the left one covers 0 to 72, and the right one, ending at 149,
    // starts at 149 - 72 = 77.
    QTest::newRow("start of right box") << 77 << "right";
    QTest::newRow("right edge") << 149 << "right";
}

void tst_ColorPicker::preview_sides()
{
    QFETCH(int, x);
    QFETCH(QString, side);
    ColorPreview preview;
    QCOMPARE(preview.side_width(), 73);
    QSignalSpy spy(&preview, &ColorPreview::side_clicked);
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(x, 20));
    // An empty side in the table means the press hit the gap, which must send no signal at all.
    if (side.isEmpty()) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toString(), side);
    }
}

void tst_ColorPicker::preview_ignores_unknown_side()
{
    ColorPreview preview;
    preview.set_active(QStringLiteral("right"));
    QCOMPARE(preview.active_side(), QStringLiteral("right"));
    // An unknown name must leave the earlier choice standing, neither clearing it nor switching to
    // the left.
    preview.set_active(QStringLiteral("middle"));
    QCOMPARE(preview.active_side(), QStringLiteral("right"));
    preview.set_colors(QColor(1, 2, 3), QColor(4, 5, 6, 7));
    QCOMPARE(preview.outline_color(), QColor(4, 5, 6, 7));
    // The right side is framed white as the active one; the fill side shows its own colour.
    const QImage shown = preview.grab().toImage();
    // This pixel lies one in from the right box's left edge, on its frame. The point (20, 20)
    // below is well inside the left box.
    QCOMPARE(shown.pixelColor(preview.side_width() + ColorPreview::GAP + 1, 20), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(20, 20), QColor(1, 2, 3));
}

TORVEL_TEST_MAIN(tst_ColorPicker)
#include "tst_color_picker.moc"
