// Prompts answered by the test: every prompt is recorded, and questions, file choosers and inputs
// take their answers from queues the test fills beforehand. A prompt that asks for an answer the
// test did not script fails the test, so no test passes by a default answer.
#pragma once

#include "platform/prompts.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

struct ShownPrompt {
    QString kind;  // "critical", "warning", "information", "question", "warning question", "open file", ...
    QString title;
    QString text;  // for a file or folder chooser, the folder or path it starts at
};

class ScriptedPrompts : public Prompts {
public:
    QList<ShownPrompt> shown;
    QQueue<QMessageBox::StandardButton> answers;
    // Answers to file choosers and text inputs, in order. An empty text cancels a file chooser; a
    // null QString() cancels an input, where an empty but not null text is an empty entry.
    QQueue<QString> file_names;
    QQueue<bool> proceeds;                 // answers to warnings that only go on by their button
    QQueue<QStringList> file_lists;        // answers to choosers of several files; empty cancels
    QQueue<std::optional<int>> numbers;     // answers to number inputs, in order; no value cancels
    QQueue<std::optional<QColor>> colors;  // answers to colour choosers, in order; no value cancels
    // Answers to the program's own dialogs, in order: each fills in the dialog and accepts or
    // rejects it, as a user would.
    QQueue<std::function<void(QDialog&)>> dialog_answers;

    void critical(QWidget*, const QString& title, const QString& text, const QString& informative) override
    {
        shown.append({"critical", title, informative.isEmpty() ? text : text + "\n" + informative});
    }
    void critical_with_details(QWidget*, const QString& title, const QString& text, const QString& details) override
    {
        shown.append({"critical", title, text});
        shown_details.append(details);
    }
    // The details of every failure shown with them, in order.
    QStringList shown_details;
    // Runs while a warning shows, as the events a real message box's own loop lets through would;
    // `most_open_warnings` tells whether a warning ever opened over another.
    std::function<void()> while_a_warning_shows;
    int most_open_warnings = 0;

    void warning(QWidget*, const QString& title, const QString& text) override
    {
        shown.append({"warning", title, text});
        ++open_warnings_;
        most_open_warnings = std::max(most_open_warnings, open_warnings_);
        if (while_a_warning_shows)
            while_a_warning_shows();
        --open_warnings_;
    }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        shown.append({"information", title, text});
    }
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton default_button) override
    {
        return take(answers, {"question", title, text}).value_or(default_button);
    }
    QMessageBox::StandardButton warning_question(QWidget*, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons,
                                                 QMessageBox::StandardButton default_button) override
    {
        return take(answers, {"warning question", title, text}).value_or(default_button);
    }
    bool warning_proceed(QWidget*, const QString& title, const QString& text, const QString&) override
    {
        return take(proceeds, {"warning question", title, text}).value_or(false);
    }
    QStringList open_file_names(QWidget*, const QString& caption, const QString& folder, const QString&) override
    {
        return take(file_lists, {"open files", caption, folder}).value_or(QStringList());
    }
    QString open_file_name(QWidget*, const QString& caption, const QString& folder, const QString&) override
    {
        return take(file_names, {"open file", caption, folder}).value_or(QString());
    }
    QString save_file_name(QWidget*, const QString& caption, const QString& path, const QString&) override
    {
        return take(file_names, {"save file", caption, path}).value_or(QString());
    }
    QString existing_directory(QWidget*, const QString& caption, const QString& folder) override
    {
        return take(file_names, {"choose folder", caption, folder}).value_or(QString());
    }
    std::optional<QString> text_input(QWidget*, const QString& title, const QString& label,
                                      const QString& text) override
    {
        return entered(take(file_names, {"text input", title, label + "\n" + text}));
    }
    std::optional<int> int_input(QWidget*, const QString& title, const QString& label, int value, int minimum,
                                 int maximum, int) override
    {
        const QString shown_text = QStringLiteral("%1\n%2 in %3..%4").arg(label).arg(value).arg(minimum).arg(maximum);
        return take(numbers, {"number input", title, shown_text}).value_or(std::nullopt);
    }
    std::optional<QString> lines_input(QWidget*, const QString& title, const QString& label, const QString& placeholder,
                                       QSize) override
    {
        return entered(take(file_names, {"lines input", title, label + "\n" + placeholder}));
    }

    std::optional<QColor> color(QWidget*, const QString& title, const QColor& initial) override
    {
        return take(colors, {"colour", title, initial.name()}).value_or(std::nullopt);
    }

    int exec_dialog(QDialog& dialog) override
    {
        dialog.setResult(QDialog::Rejected);
        if (const auto answer = take(dialog_answers, {"dialog", dialog.windowTitle(), {}}))
            (*answer)(dialog);
        return dialog.result();
    }

    // Installs a fresh instance as the process's prompts and returns it (owned by the prompt layer).
    static ScriptedPrompts& install()
    {
        auto prompts = std::make_unique<ScriptedPrompts>();
        ScriptedPrompts& installed = *prompts;
        install_prompts(std::move(prompts));
        return installed;
    }

    // The titles of everything shown, in order.
    QStringList titles() const
    {
        QStringList list;
        for (const ShownPrompt& prompt : shown)
            list.append(prompt.title);
        return list;
    }

private:
    int open_warnings_ = 0;

    // Records the prompt and hands out the next scripted answer; none, after failing the test,
    // when the test scripted none.
    template <typename Answer>
    std::optional<Answer> take(QQueue<Answer>& queue, const ShownPrompt& prompt)
    {
        shown.append(prompt);
        if (!queue.isEmpty())
            return queue.dequeue();
        const QString message =
            QStringLiteral("The test scripted no answer to the %1 \"%2\"").arg(prompt.kind, prompt.title);
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return std::nullopt;
    }

    static std::optional<QString> entered(const std::optional<QString>& answer)
    {
        return answer && !answer->isNull() ? answer : std::nullopt;
    }
};
