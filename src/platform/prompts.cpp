/*
 * Puts modal prompts in front of the user, or settles them at once when the offscreen platform
 * leaves nobody to click. Callers reach the single installed Prompts object through prompts(), and
 * install_prompts swaps it for another. Each method asks nobody_can_answer first: a plain message
 * then goes to stderr, and a prompt that wants an answer gives back its default, a refusal or an
 * empty result. Otherwise it runs a message box from plain_message_box or a Qt dialog and turns
 * the outcome into its return type.
 */
#include "platform/prompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Under the offscreen platform a modal dialog would wait forever for a click.
bool nobody_can_answer() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// Writes one entry such as "[question] Delete: Are you sure?". The flush gets it out even if the
// process ends abruptly right after.
void echo(const char* kind, const QString& title, const QString& text)
{
    std::fprintf(stderr, "[%s] %s: %s\n", kind, qPrintable(title), qPrintable(text));
    std::fflush(stderr);
}

// A prompt that asks for an answer nobody can give: its default is taken, except under the test
// runner, where passing on a default answer would hide a prompt the test never expected.
void unanswerable(const char* kind, const QString& title, const QString& text)
{
    echo(kind, title, text);
    // Only the variable's presence counts, so setting it to 0 or to nothing turns this on as well.
    // qFatal ends the process, which is why the full text was echoed before.
    if (qEnvironmentVariableIsSet("TORVEL_UNSCRIPTED_PROMPTS_FAIL"))
        qFatal("Unscripted prompt during a test: [%s] %s", kind, qPrintable(title));
}

// Returns the owning pointer itself by reference, so that install_prompts can assign to it. The
// default object is made on the first call, which spares callers any order of start-up.
std::unique_ptr<Prompts>& installed()
{
    static std::unique_ptr<Prompts> prompts = std::make_unique<Prompts>();
    return prompts;
}

QMessageBox::StandardButton answer_of(QMessageBox& box)
{
    // A box that ends without a result counts as Cancel, even if Cancel was not among its buttons;
    // callers of the question methods should treat it as a refusal.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

}  // namespace

// Builds the box without showing it, so that callers can still add buttons or details before exec.
std::unique_ptr<QMessageBox> plain_message_box(QMessageBox::Icon icon, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons, QWidget* parent,
                                               const QString& informative)
{
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    box->setInformativeText(informative);
    // By default Qt guesses whether a text is rich text, and a title or file name holding <b>
    // would lose its tags. The loop runs after setInformativeText because that call may create a
    // label of its own.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return box;
}

void Prompts::critical(QWidget* parent, const QString& title, const QString& text, const QString& informative)
{
    if (nobody_can_answer()) {
        // The informative text is joined on only when there is one, so no empty line trails the
        // message.
        echo("critical", title, informative.isEmpty() ? text : text + "\n" + informative);
        return;
    }
    plain_message_box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent, informative)->exec();
}

void Prompts::critical_with_details(QWidget* parent, const QString& title, const QString& text, const QString& details)
{
    if (nobody_can_answer()) {
        echo("critical", title, text + "\n" + details);
        return;
    }
    const auto box = plain_message_box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    // Comes after the labels were set to plain text, which does no harm: Qt takes detailed text as
    // plain text anyway.
    box->setDetailedText(details);
    box->exec();
}

void Prompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    if (nobody_can_answer())
        echo("warning", title, text);
    else
        plain_message_box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent)->exec();
}

void Prompts::information(QWidget* parent, const QString& title, const QString& text)
{
    if (nobody_can_answer())
        echo("information", title, text);
    else
        plain_message_box(QMessageBox::Information, title, text, QMessageBox::Ok, parent)->exec();
}

// Gives the button pressed, or default_button when nobody can answer, so the default should be the
// choice that is acceptable unattended.
QMessageBox::StandardButton Prompts::question(QWidget* parent, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton default_button)
{
    if (nobody_can_answer()) {
        unanswerable("question", title, text);
        return default_button;
    }
    const std::unique_ptr<QMessageBox> box = plain_message_box(QMessageBox::Question, title, text, buttons, parent);
    box->setDefaultButton(default_button);
    return answer_of(*box);
}

// Works as question does, but with the warning icon and its own kind in the echoed line.
QMessageBox::StandardButton Prompts::warning_question(QWidget* parent, const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton default_button)
{
    if (nobody_can_answer()) {
        unanswerable("warning question", title, text);
        return default_button;
    }
    const std::unique_ptr<QMessageBox> box = plain_message_box(QMessageBox::Warning, title, text, buttons, parent);
    box->setDefaultButton(default_button);
    return answer_of(*box);
}

// True only when the proceed button itself was pressed; unattended, the answer is no.
bool Prompts::warning_proceed(QWidget* parent, const QString& title, const QString& text, const QString& proceed_text)
{
    if (nobody_can_answer()) {
        unanswerable("warning question", title, text);
        return false;
    }
    // Starts with no standard buttons, as the proceed button carries the caller's own wording and
    // both are added by hand.
    const std::unique_ptr<QMessageBox> box =
        plain_message_box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* proceed = box->addButton(proceed_text, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    // Enter and Escape both lead to cancel, so a stray key press does not go ahead.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->exec();
    // Compared by pointer, because a button with custom text has no StandardButton value;
    // answer_of would report it as NoButton.
    return box->clickedButton() == proceed;
}

// An empty list stands for a cancelled dialog as well as for an unattended run, so callers need
// one test for both. The single-path methods below use an empty string in the same way.
QStringList Prompts::open_file_names(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    if (nobody_can_answer()) {
        unanswerable("open files", caption, folder);
        return {};
    }
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString Prompts::open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    if (nobody_can_answer()) {
        unanswerable("open file", caption, folder);
        return {};
    }
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// Only asks for a path; nothing is created or written here.
QString Prompts::save_file_name(QWidget* parent, const QString& caption, const QString& path, const QString& filter)
{
    if (nobody_can_answer()) {
        unanswerable("save file", caption, path);
        return {};
    }
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

QString Prompts::existing_directory(QWidget* parent, const QString& caption, const QString& folder)
{
    if (nobody_can_answer()) {
        unanswerable("choose folder", caption, folder);
        return {};
    }
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

std::optional<QString> Prompts::text_input(QWidget* parent, const QString& title, const QString& label,
                                           const QString& text)
{
    if (nobody_can_answer()) {
        unanswerable("text input", title, label);
        return std::nullopt;
    }
    bool ok = false;
    const QString entered = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    // The flag tells a cancelled dialog from an accepted empty text: the first gives nullopt, the
    // second an empty string.
    return ok ? std::optional<QString>(entered) : std::nullopt;
}

std::optional<int> Prompts::int_input(QWidget* parent, const QString& title, const QString& label, int value,
                                      int minimum, int maximum, int step)
{
    if (nobody_can_answer()) {
        unanswerable("number input", title, label);
        return std::nullopt;
    }
    bool ok = false;
    const int entered = QInputDialog::getInt(parent, title, label, value, minimum, maximum, step, &ok);
    // The flag is needed because a cancelled dialog also returns a number, which could pass for an
    // entry.
    return ok ? std::optional<int>(entered) : std::nullopt;
}

// Gives the text as typed, line breaks included, with no trimming or splitting; an accepted empty
// box gives an empty string, a cancelled one nullopt.
std::optional<QString> Prompts::lines_input(QWidget* parent, const QString& title, const QString& label,
                                            const QString& placeholder, QSize size)
{
    if (nobody_can_answer()) {
        unanswerable("lines input", title, label);
        return std::nullopt;
    }
    // Lives on the stack, and the layout makes the widgets added below its children, so they are
    // destroyed with it on every return.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.resize(size);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(label));
    auto* box = new QPlainTextEdit;
    box->setPlaceholderText(placeholder);
    // The stretch of 1 gives the text box the spare height when the dialog grows.
    layout->addWidget(box, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button box only emits signals; without these two connections neither button would close
    // the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still exists, since box is destroyed with it.
    return box->toPlainText();
}

std::optional<QColor> Prompts::color(QWidget* parent, const QString& title, const QColor& initial)
{
    if (nobody_can_answer()) {
        // Uses echo and not unanswerable, so an unattended run goes on here even with the test
        // variable set.
        echo("colour", title, initial.name());
        return std::nullopt;
    }
    const QColor chosen = QColorDialog::getColor(initial, parent, title);
    // A cancelled colour dialog returns an invalid colour, which becomes nullopt.
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

// Runs a dialog the caller built and still owns. Unattended it is never shown and counts as
// rejected, again without the test runner's abort.
int Prompts::exec_dialog(QDialog& dialog)
{
    if (nobody_can_answer()) {
        echo("dialog", dialog.windowTitle(), QString());
        return QDialog::Rejected;
    }
    return dialog.exec();
}

// The reference holds only until the next install_prompts, so fetch it anew for each prompt and do
// not store it.
Prompts& prompts() { return *installed(); }

void install_prompts(std::unique_ptr<Prompts> replacement)
{
    // The assignment destroys the previous object. Passing null brings back the default prompts,
    // so installed() is not left empty and prompts() can dereference it.
    installed() = replacement ? std::move(replacement) : std::make_unique<Prompts>();
}
