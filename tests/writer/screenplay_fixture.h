// A screenplay editor on a fake host that shows one scene with session usage, as in the Writer,
// and a way to write and read a script as "Element: text" lines.
#pragma once

#include "fake_writer_host.h"
#include "script_lines.h"

#include "model/scene.h"
#include "writer/screenplay_edit.h"

#include <QTextBlock>
#include <QTextCursor>

#include <memory>

struct ScreenplayFixture {
    ScreenplayFixture()
    {
        host.current_scene = std::make_shared<Scene>(QStringLiteral("Dock"));
        host.project.user_usage = UserUsage{};
        editor = std::make_unique<ScreenplayEdit>(&host);
        editor->resize(900, 700);
        editor->show();
        editor->setFocus();
    }

    // Writes one paragraph per "Element: text" line (see write_script).
    void write(const QStringList& paragraphs) const { write_script(*editor, paragraphs); }

    // "Element: text" per paragraph; "none" for a paragraph without an element.
    QStringList described() const { return script_lines(*editor); }

    // The caret as "paragraph:offset".
    QString caret() const
    {
        const QTextCursor cursor = editor->textCursor();
        return QStringLiteral("%1:%2").arg(cursor.blockNumber()).arg(cursor.positionInBlock());
    }

    // An offset of -1 is the paragraph's end.
    void place_caret(int paragraph, int offset) const
    {
        const QTextBlock block = editor->document()->findBlockByNumber(paragraph);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + (offset < 0 ? block.length() - 1 : offset));
        editor->setTextCursor(cursor);
    }

    qint64 stat(std::string_view key) const { return host.current_scene->version_stats.screenplay[1][key]; }

    FakeWriterHost host;
    std::unique_ptr<ScreenplayEdit> editor;
};
