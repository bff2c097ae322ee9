/*
 * Lets the writer choose or clear a cover and tells listeners about it. The full reference is kept
 * in reference_, while the read-only field shows only the short text that _cover_display_text
 * makes of it. The clear button and the image dialog both go through _change, which stores, shows
 * and announces; set_reference does the first two silently, for values that come from code.
 */
#include "publishing/cover_picker.h"

#include "platform/dialog_folders.h"
#include "platform/prompts.h"
#include "publishing/cover_pages.h"
#include "publishing/designer_cover.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int COVER_LABEL_WIDTH = 70;

}  // namespace

// Decides by the prefix: a path such as covers/front.png is shown as front.png, while a designer
// reference is split into content and page and joined with a slash.
QString _cover_display_text(const QString& reference)
{
    if (reference.isEmpty())
        return {};
    if (!reference.startsWith(DESIGNER_COVER_PREFIX))
        return QFileInfo(reference).fileName();
    const auto target = designer_cover_target(reference);
    return target ? target->first + QStringLiteral(" / ") + target->second : reference;
}

// The widgets are created without a parent; adding them to the layout installed on this picker
// makes it their owner, so they are deleted with it.
CoverPicker::CoverPicker(const QString& mode_prefix, const QString& label_text, QWidget* parent) : QWidget(parent)
{
    setObjectName(mode_prefix + QStringLiteral("_cover_picker"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(4);

    auto* label = new QLabel(label_text);
    label->setMinimumWidth(COVER_LABEL_WIDTH);
    layout->addWidget(label, 0, 0);
    display_ = new QLineEdit;
    display_->setObjectName(mode_prefix + QStringLiteral("_cover_display"));
    // Typing is barred because the field holds a shortened name, from which the full reference
    // could not be rebuilt.
    display_->setReadOnly(true);
    display_->setPlaceholderText(tr("(no cover page)"));
    display_->setToolTip(tr("The cover is an image file or a page drawn in the Designer, printed as the first "
                            "page.\nLeave it empty for no cover."));
    layout->addWidget(display_, 0, 1);
    auto* clear = new QPushButton(QStringLiteral("✕"));
    clear->setObjectName(mode_prefix + QStringLiteral("_cover_clear_button"));
    clear->setFixedWidth(24);
    clear->setToolTip(tr("Clear — no cover page"));
    // An empty reference stands for no cover, so clearing takes the same path as choosing.
    connect(clear, &QPushButton::clicked, this, [this] { _change(QString()); });
    layout->addWidget(clear, 0, 2);

    // The buttons stand under the field, past the label.
    auto* buttons = new QHBoxLayout;
    auto* image = new QPushButton(tr("Image"));
    image->setObjectName(mode_prefix + QStringLiteral("_cover_image_button"));
    image->setToolTip(tr("Choose a cover from an image file"));
    connect(image, &QPushButton::clicked, this, &CoverPicker::_choose_image);
    buttons->addWidget(image);
    // Designer pages become covers once the Designer tab is built.
    auto* designer = new QPushButton(tr("Designer"));
    designer->setObjectName(mode_prefix + QStringLiteral("_cover_designer_button"));
    designer->setToolTip(tr("Choose a page from the designer as the cover"));
    designer->setEnabled(false);
    buttons->addWidget(designer);
    buttons->addStretch(1);
    // Row 1, from column 1 across two columns: under both the field and the clear button.
    layout->addLayout(buttons, 1, 1, 1, 2);
}

void CoverPicker::set_reference(const QString& reference)
{
    reference_ = reference;
    display_->setText(_cover_display_text(reference));
}

void CoverPicker::_choose_image()
{
    const QString path =
        prompts().open_file_name(this, tr("Choose cover image"), dialog_start_folder(dialog_kind::IMAGES),
                                 tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    remember_dialog_folder(dialog_kind::IMAGES, path);
    // A cancelled dialog gives an empty path, which _change would take as a wish to remove the
    // cover.
    if (!path.isEmpty())
        _change(path);
}

// The new value is stored before the signal goes out, so a listener that calls reference() already
// reads it. There is no comparison with the old value: choosing the same file again is announced
// again.
void CoverPicker::_change(const QString& reference)
{
    set_reference(reference);
    emit reference_changed(reference);
}

#include "moc_cover_picker.cpp"
