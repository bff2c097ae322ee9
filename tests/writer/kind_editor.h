// A real editor of one kind of scene text, shown: the book editor or the screenplay editor, each
// with its own load, its load of a text made ready off the GUI thread, and its stored form.
#pragma once

#include "fake_writer_host.h"
#include "model/scene.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/text_preparation.h"

#include <QTest>
#include <QTextEdit>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

struct KindEditor {
    explicit KindEditor(SceneTextKind kind)
    {
        if (kind == SceneTextKind::Book)
            book = std::make_unique<SceneEditor>(&host);
        else
            script = std::make_unique<ScreenplayEdit>(&host);
        widget()->show();
    }
    QTextEdit* text_edit() const
    {
        return book ? static_cast<QTextEdit*>(book->editor) : static_cast<QTextEdit*>(script.get());
    }
    QWidget* widget() const { return book ? static_cast<QWidget*>(book.get()) : script.get(); }
    void load(const QString& html) const
    {
        if (book)
            book->load_html(html);
        else
            script->show_stored_text(html);
    }
    // The editor's preparation of `html`, run on a worker as the Writer runs it.
    PreparedText prepare(const QString& html) const
    {
        const TextPreparation preparation = book ? book->preparation_for(html) : script->preparation_for(html);
        return QtConcurrent::run([&preparation] { return prepare_text(preparation); }).result();
    }
    void show_prepared(const PreparedText& text) const
    {
        if (book)
            book->show_prepared_text(text.fragment);
        else
            script->show_prepared_text(text.fragment);
    }
    QString stored_html() const { return book ? book->editor->stored_html() : script->stored_html(); }
    void type(const QString& text) const
    {
        text_edit()->setFocus();
        text_edit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(text_edit(), text);
    }

    FakeWriterHost host;
    std::unique_ptr<SceneEditor> book;
    std::unique_ptr<ScreenplayEdit> script;
};
