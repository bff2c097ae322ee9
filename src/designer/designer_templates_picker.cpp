/*
 * Shows the templates in a list with a preview and details beside it, and runs the whole import
 * around that dialog. The list and templates_ are filled together, so a list row is also an index
 * into templates_. A row change leads to _show_template, which sets the picture, the text and the
 * state of both buttons. Choosing stores the design file's path and accepts the dialog;
 * import_designer_template then asks for confirmation and applies the file to the project.
 */
#include "designer/designer_templates_picker.h"

#include "designer/designer_log.h"
#include "designer/designer_look.h"
#include "platform/prompts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString NO_PREVIEW = QStringLiteral("(no preview)");
const QString DELETE_TITLE = QStringLiteral("Delete Template");

}  // namespace

DesignerTemplatePickerDialog::DesignerTemplatePickerDialog(const QStringList& templates_dirs, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), preview_(new QLabel(NO_PREVIEW, this)), details_(new QLabel(this)),
      delete_button_(new QPushButton(DELETE_TITLE, this)),
      use_button_(new QPushButton(QStringLiteral("Use Template"), this))
{
    for (const QString& dir : templates_dirs)
        if (!dir.isEmpty())
            dirs_.append(dir);
    setWindowTitle(QStringLiteral("Load Designer Template"));
    resize(900, 600);

    list_->setMinimumWidth(180);
    list_->setMaximumWidth(260);
    preview_->setMinimumSize(360, 280);
    preview_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("QLabel { background-color: #f0f0f0; border: 1px solid #c0c0c0; }"));
    details_->setTextFormat(Qt::RichText);
    details_->setWordWrap(true);
    details_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // A downloaded template's description could point anywhere; only web pages open.
    details_->setOpenExternalLinks(false);
    // linkActivated comes only while the label does not open links itself, so the line above is
    // what brings each click to _open_link.
    connect(details_, &QLabel::linkActivated, this, &DesignerTemplatePickerDialog::_open_link);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Both buttons stay off until _show_template has a real row to act on.
    delete_button_->setEnabled(false);
    use_button_->setEnabled(false);
    use_button_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(delete_button_);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(use_button_);

    auto* right = new QVBoxLayout;
    right->addWidget(preview_, 1);
    right->addWidget(details_);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->setSpacing(8);
    main->addWidget(list_);
    main->addLayout(right, 1);

    connect(list_, &QListWidget::currentRowChanged, this, &DesignerTemplatePickerDialog::_show_template);
    connect(list_, &QListWidget::itemDoubleClicked, this, &DesignerTemplatePickerDialog::_use_selected);
    connect(delete_button_, &QPushButton::clicked, this, &DesignerTemplatePickerDialog::delete_selected_template);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(use_button_, &QPushButton::clicked, this, &DesignerTemplatePickerDialog::_use_selected);
    // Comes after the connections: filling the list is silent, and it is setCurrentRow(0) whose
    // signal shows the first template.
    _load_templates();
    if (!templates_.isEmpty())
        list_->setCurrentRow(0);
}

// Reads the folders again and refills the list. It leaves no row chosen, so the caller picks one
// afterwards.
void DesignerTemplatePickerDialog::_load_templates()
{
    templates_ = load_designer_templates(dirs_);
    // templates_ already holds the new records while the list still has the old rows. Without the
    // blocker, clear() could report a row change and _show_template would look up an old row in
    // the new records.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const DesignerTemplate& t : templates_)
        list_->addItem(t.name);  // a list item shows its text as it is, tags and all
    // With the signals blocked no row change arrives, so the empty state is shown directly.
    if (templates_.isEmpty())
        _show_empty_state();
}

void DesignerTemplatePickerDialog::_show_empty_state()
{
    // Comes first because it clears the details, which would wipe the text set below.
    _show_template(-1);
    details_->setText(QStringLiteral("<i>No Designer Templates were found.</i><br/><br/>"
                                     "Designer templates can be downloaded from "
                                     "<a href=\"%1\">the Torvel web site</a>. "
                                     "Use Torvel Asset files (.tvla) by selecting File &gt; Add Torvel Assets")
                          .arg(QStringLiteral(TORVEL_DESIGNER_TEMPLATES_URL)));
}

// Any row outside the list, such as the -1 of a list without a current row, gives the blank state.
void DesignerTemplatePickerDialog::_show_template(int row)
{
    if (row < 0 || row >= templates_.size()) {
        use_button_->setEnabled(false);
        delete_button_->setEnabled(false);
        delete_button_->setToolTip({});
        preview_pixmap_ = {};
        // A QLabel holds either a picture or a text, so the text is set last and is what remains.
        preview_->setPixmap({});
        preview_->setText(NO_PREVIEW);
        details_->clear();
        return;
    }
    const DesignerTemplate& t = templates_.at(row);
    // The full-size picture is kept and scaled anew each time, so repeated resizing does not blur
    // it.
    preview_pixmap_ = QPixmap(t.png_path);
    if (preview_pixmap_.isNull()) {
        preview_->setPixmap({});
        preview_->setText(QStringLiteral("(preview failed to load)"));
    } else {
        _scale_preview();
    }
    details_->setText(t.details_html(muted_text_colour(*this)));
    use_button_->setEnabled(true);
    delete_button_->setEnabled(!t.builtin);
    delete_button_->setToolTip(t.builtin ? QStringLiteral("Built-in templates can't be deleted.") : QString());
}

void DesignerTemplatePickerDialog::_scale_preview()
{
    if (preview_pixmap_.isNull())
        return;
    // Leaves space for the label's one-pixel border, and expandedTo keeps at least one pixel each
    // way. A label of 360 by 280 gives 356 by 276, into which a picture of 1000 by 500 goes as 356
    // by 178.
    const QSize room = preview_->size() - QSize(4, 4);
    preview_->setPixmap(
        preview_pixmap_.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DesignerTemplatePickerDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Without a picture this returns at once, so a text shown in its place stays.
    _scale_preview();
}

void DesignerTemplatePickerDialog::_use_selected()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= templates_.size())
        return;
    // Set nowhere else, so a cancelled dialog leaves the path empty.
    selected_tdt_path = templates_.at(row).tdt_path;
    accept();
}

void DesignerTemplatePickerDialog::delete_selected_template()
{
    const int row = list_->currentRow();
    // The method is public and can be called whatever the button's state, so it checks the row and
    // the built-in flag itself.
    if (row < 0 || row >= templates_.size() || templates_.at(row).builtin)
        return;
    // A copy, so the question and the deletion concern the same template even if the list is
    // refilled in between.
    const DesignerTemplate doomed = templates_.at(row);
    // Questions show their text as it is: the name stands plain, as the writer gave it.
    const QString question =
        QStringLiteral("Are you sure you want to delete the template %1?\n\nThis permanently removes the template "
                       "file, its preview image, and its info file from disk. This cannot be undone.")
            .arg(doomed.name);
    // No is the default button, so pressing Enter deletes nothing.
    if (prompts().question(this, DELETE_TITLE, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes) {
        return;
    }
    // A failure does not end the method: the list is read again from disk and shows what is really
    // left. If the user's copy had replaced a shipped template, the shipped one now appears.
    if (const QStringList failures = delete_designer_template(doomed); !failures.isEmpty()) {
        prompts().warning(this, DELETE_TITLE,
                          QStringLiteral("Some files could not be deleted:\n\n") + failures.join(u'\n'));
    }
    _load_templates();  // shows the empty state when none is left
    // Keeps the same row, or the last one if that row is gone: deleting row 2 of three leaves two
    // templates and selects row 1.
    if (!templates_.isEmpty())
        list_->setCurrentRow(std::min<int>(row, int(templates_.size()) - 1));
}

void DesignerTemplatePickerDialog::_open_link(const QString& link)
{
    const QUrl url(link);
    if (!is_openable_template_link(url)) {
        qCWarning(lcDesigner).noquote() << "Not opening a template link that is not a web page:" << link;
        return;
    }
    QDesktopServices::openUrl(url);
}

// Nothing in the project changes before the last question is answered with Yes; each earlier way
// out returns none.
std::optional<AppliedDesignerTemplate> import_designer_template(QWidget* parent, Project* project)
{
    if (!project) {
        prompts().warning(parent, QStringLiteral("No Project"),
                          QStringLiteral("Open or create a project before importing a Designer Template."));
        return std::nullopt;
    }
    DesignerTemplatePickerDialog picker(designer_template_folders(), parent);
    if (prompts().exec_dialog(picker) != QDialog::Accepted || picker.selected_tdt_path.isEmpty())
        return std::nullopt;
    const QString title = QStringLiteral("Load Designer Template");
    if (prompts().question(parent, title,
                           QStringLiteral("Loading a designer template replaces content in the designer and all "
                                          "previous template data. Are you sure?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes) {
        return std::nullopt;
    }
    try {
        return apply_designer_template(*project, picker.selected_tdt_path);
    } catch (const DesignerTemplateError& error) {
        // This type must be caught before std::exception, its base. It means the file could not be
        // read and the project is untouched; other errors can come from the later steps and are
        // logged as well.
        prompts().warning(parent, QStringLiteral("Error"),
                          QStringLiteral("Failed to read template: ") + QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        qCWarning(lcDesigner).noquote() << "Designer template import failed:" << error.what();
        prompts().warning(parent, QStringLiteral("Error"),
                          QStringLiteral("Failed to import template: ") + QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}
