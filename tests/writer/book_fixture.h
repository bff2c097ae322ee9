// A scene editor on a fake host that shows one scene with user statistics, as in the Writer, with
// the few moves the book editor's tests make: load a text with a selection, copy a paragraph, paste.
#pragma once

#include "fake_writer_host.h"

#include "model/scene.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

struct BookFixture {
    BookFixture()
    {
        host.current_scene = std::make_shared<Scene>(QStringLiteral("Harbour"));
        host.project.user_usage = UserUsage{};
        scene = std::make_unique<SceneEditor>(&host);
        host.book_editor = scene.get();
        scene->resize(900, 600);
        scene->show();
        editor()->setFocus();
    }

    PersistentFontTextEdit* editor() const { return scene->editor; }
    QTextDocument* document() const { return editor()->document(); }
    qint64 book_stat(std::string_view key) const { return host.current_scene->version_stats.book[1][key]; }

    // Replaces the text and places the caret (or a selection from `anchor` to `position`).
    void set_text(const QString& html, int anchor, int position) const
    {
        editor()->load_stored_html(html);
        QTextCursor cursor(document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
    }
    // Selects a paragraph's text and copies it with Ctrl+C.
    void copy_block(int block_number) const
    {
        QTextCursor cursor(document()->findBlockByNumber(block_number));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
        QTest::keyClick(editor(), Qt::Key_C, Qt::ControlModifier);
    }
    void paste() const { QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier); }

    FakeWriterHost host;
    std::unique_ptr<SceneEditor> scene;
};
