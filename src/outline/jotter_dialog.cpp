/*
 * Builds a modal window for typing an outline and, when its default button is pressed, runs the
 * text through three stages: parsing it into a forest, finding anchors for the roots, and applying
 * both to the outliner. A failure at any stage shows a warning and leaves the window open with the
 * text in place. The level labels are read once at construction and shared by the header, the
 * parser and the applier, so all three work with the same words.
 */
#include "outline/jotter_dialog.h"

#include "outline/jotter_applier.h"
#include "outline/jotter_column_header.h"
#include "outline/jotter_host.h"
#include "outline/jotter_text_edit.h"
#include "platform/prompts.h"
#include "platform/qss_generator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QFont jotter_font()
{
    QFont font;
    font.setFamilies({QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("Courier New"),
                      QStringLiteral("monospace")});
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(11);
    return font;
}

// In the theme's muted colour, which still reads on the dialog.
QLabel* hint_label(const QString& text)
{
    auto* hint = new QLabel(text);
    hint->setProperty(HINT_PROPERTY, true);
    return hint;
}

}  // namespace

// labels_ is filled by a member function that reads main_window_, so main_window_ must stay
// declared before it.
JotterDialog::JotterDialog(StudioContext& context, JotterHost& main_window, QWidget* parent)
    : QDialog(parent), context_(context), main_window_(main_window), labels_(_column_labels())
{
    setWindowTitle(tr("Jotter"));
    setModal(true);
    resize(360, 700);
    const QColor stripe(128, 128, 128, STRIPE_ALPHA);

    editor_ = new JotterTextEdit(JOTTER_TAB_PX, stripe);
    editor_->setFont(jotter_font());
    header_ = new JotterColumnHeader(*editor_, labels_, JOTTER_TAB_PX, stripe);

    auto* cancel = new QPushButton(tr("Cancel"));
    // Push buttons in a dialog are auto-default; left so, Cancel would take over Enter whenever it
    // had the focus.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    add_button_ = new QPushButton(tr("Add to Outliner"));
    add_button_->setDefault(true);
    connect(add_button_, &QPushButton::clicked, this, &JotterDialog::_on_add_clicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(add_button_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    layout->addWidget(hint_label(tr("Jot outline structure using tab indentations")));
    layout->addWidget(header_);
    layout->addWidget(editor_, 1);
    layout->addLayout(buttons);
    editor_->setFocus();
}

QStringList JotterDialog::_column_labels() const
{
    QStringList labels;
    // The host's labels cover only the four structure levels, so Card keeps its own name; the
    // order makes a label's index its column.
    for (const QString& level : JOTTER_LEVELS)
        labels.append(level == QLatin1String("Card") ? level : main_window_.get_structure_label(level));
    return labels;
}

JotterParse JotterDialog::_parse_buffer() const { return parse_jotter_outline(editor_->toPlainText(), labels_); }

void JotterDialog::_show_warning(const QString& text) { prompts().warning(this, tr("Jotter"), text); }

void JotterDialog::_on_add_clicked()
{
    const JotterParse parse = _parse_buffer();
    // Tested before the roots: a failed parse has no roots either, and would otherwise close the
    // window and lose the text.
    if (!parse.error.isEmpty())
        return _show_warning(parse.error);
    // Blank text is not an error; it closes the window just as Cancel does.
    if (parse.roots.isEmpty())
        return reject();
    JotterApplier applier(context_, main_window_, labels_);
    const std::variant<QList<JotterAnchor>, QString> anchors = applier.find_anchors(parse.roots);
    if (const auto* error = std::get_if<QString>(&anchors))
        return _show_warning(*error);
    if (!applier._apply_forest(parse.roots, std::get<QList<JotterAnchor>>(anchors)))
        return _show_warning(tr("Something went wrong while adding the outline. Use Edit \u25B8 Undo to revert any "
                                "partial changes."));
    if (QTreeView* outliner = main_window_.outliner_view())
        outliner->expandAll();
    accept();
}

#include "moc_jotter_dialog.cpp"
