// Objective: the template editor takes pasted text plain and cleaned (line breaks as LF, no
// invisible or control characters, nothing for a paste without text), and a list's rename
// editor refuses exactly Ctrl+V while Ctrl+Shift+V and typing still reach it.
#include "designer/paste_safe_widgets.h"
#include "support/test_main.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

// Each of the two rules is checked first as a plain function on a table of inputs and then through
// a real widget: cleaning through the template editor's paste, the key check through a list's open
// rename editor. The widget tests share the application clipboard, so each puts its own content
// there before it pastes.
class tst_PasteSafeWidgets : public QObject {
    Q_OBJECT
private slots:
    void cleaning_data();
    void cleaning();
    void template_editor_pastes_plain_text();
    void template_editor_ignores_paste_without_text();
    void blocked_keys_data();
    void blocked_keys();
    void rename_editor_blocks_only_ctrl_v_data();
    void rename_editor_blocks_only_ctrl_v();
};

void tst_PasteSafeWidgets::cleaning_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("inserted");
    // CR LF has to count as one break; replacing each character by itself would give two line
    // ends.
    QTest::newRow("CR LF, zero-width space, soft hyphen")
        << QStringLiteral("a\r\n\u200Bb\u00AD") << QStringLiteral("a\nb");
    QTest::newRow("lone CR") << QStringLiteral("one\rtwo") << QStringLiteral("one\ntwo");
    // The line and paragraph separators U+2028 and U+2029 are dropped, not turned into LF, so z
    // and w end up side by side.
    QTest::newRow("joiners, separators, byte-order mark")
        << QStringLiteral("\uFEFFx\u200Cy\u200Dz\u2028w\u2029") << QStringLiteral("xyzw");
    QTest::newRow("tab and LF stay") << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb\nc");
    QTest::newRow("control characters go")
        << QStringLiteral("a\u0001b\u001Fc\u007Fd\u0085e\u009Ff") << QStringLiteral("abcdef");
    // U+00A0, the no-break space, comes right after the last control character U+009F and has to
    // stay.
    QTest::newRow("visible text untouched")
        << QStringLiteral("[Title] – «Ü» \u00A0!") << QStringLiteral("[Title] – «Ü» \u00A0!");
}

void tst_PasteSafeWidgets::cleaning()
{
    QFETCH(QString, pasted);
    QFETCH(QString, inserted);
    QCOMPARE(clean_plain_paste(pasted), inserted);
}

void tst_PasteSafeWidgets::template_editor_pastes_plain_text()
{
    PlainPasteTextEdit editor;
    QVERIFY(!editor.acceptRichText());
    auto* data = new QMimeData;
    // Both formats are offered at once, so the result shows which one the editor took. The
    // clipboard becomes the owner of the data.
    data->setHtml(QStringLiteral("<b>bold</b>"));
    data->setText(QStringLiteral("a\r\n\u200Bb\u00AD"));
    QApplication::clipboard()->setMimeData(data);
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("a\nb"));
    QVERIFY(!editor.toHtml().contains(QStringLiteral("font-weight:700")));
}

void tst_PasteSafeWidgets::template_editor_ignores_paste_without_text()
{
    PlainPasteTextEdit editor;
    editor.setPlainText(QStringLiteral("kept"));
    auto* data = new QMimeData;
    data->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(data);
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("kept"));
}

void tst_PasteSafeWidgets::blocked_keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << true;
    // Ctrl has to be the only modifier: one more beside it, as in the next two rows, lets the key
    // through.
    QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Alt+V") << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::AltModifier) << false;
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << false;
    QTest::newRow("V") << int(Qt::Key_V) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << false;
}

void tst_PasteSafeWidgets::blocked_keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, blocked);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(is_blocked_rename_key(event), blocked);
}

// Shift+Insert stands for every paste that is not Ctrl+V: a line edit pastes with it.
void tst_PasteSafeWidgets::rename_editor_blocks_only_ctrl_v_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("name_after");
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << QStringLiteral("Layer");
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << QStringLiteral("Layerpasted");
}

void tst_PasteSafeWidgets::rename_editor_blocks_only_ctrl_v()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, name_after);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    NoPasteListWidget list;
    auto* row = new QListWidgetItem(QStringLiteral("Layer"), &list);
    // List items are not editable by default, and editItem would open no editor without this flag.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.editItem(row);
    auto* editor = list.findChild<QLineEdit*>();
    QVERIFY(editor);
    // The editor opens with the whole name selected, and a paste would replace it. With the caret
    // at the end and nothing selected, the pasted text is added: Layerpasted.
    editor->end(false);
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor->text(), name_after);
    // A typed letter has to arrive in both rows, which also shows that the blocked key left the
    // editor open.
    QTest::keyClick(editor, Qt::Key_S);
    QCOMPARE(editor->text(), name_after + "s");
}

TORVEL_TEST_MAIN(tst_PasteSafeWidgets)
#include "tst_paste_safe_widgets.moc"
