// Stand-ins for the Writer's editors until they are built: plain text surfaces that the
// Writer frame holds, whose documents report changes like the real editors will.
#pragma once

#include <QTextEdit>
#include <QWidget>

// The book editor's stand-in: the real scene editor also owns a rich-text `editor`.
class SceneEditorPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit SceneEditorPlaceholder(QWidget* parent = nullptr);

    QTextEdit* const editor;
};

// The screenplay editor's stand-in: a typewriter-pitch page of 60 characters.
class ScreenplayEditPlaceholder : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int PAGE_WIDTH_CHARS = 60;

    explicit ScreenplayEditPlaceholder(QWidget* parent = nullptr);

    int page_width_chars() const { return PAGE_WIDTH_CHARS; }
    qreal char_width() const;
    QString current_font_family() const;
};
