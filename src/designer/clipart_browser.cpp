/*
 * Shows folders of SVG drawings as a category list and a grid of thumbnail buttons. Choosing a row
 * changes the current folder and rebuilds the grid: buttons are made in slices on the GUI thread
 * while a small thread pool renders the images. An icon that arrives before its button waits in
 * early_icons_ until the button is made. Each rebuild raises a generation number, and icons from
 * an earlier one are dropped. Clicking a thumbnail emits its path with the two flip settings.
 */
#include "designer/clipart_browser.h"

#include "designer/designer_assets.h"
#include "platform/sliced_steps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr int COLUMNS = 2;
constexpr int GRID_SPACING = 5;
// Files rendered per job on the thread pool: enough to keep the queued answers few, few enough
// that the first icons appear at once and every core gets work.
constexpr int FILES_PER_RENDER_JOB = 12;
const char* const THUMBNAIL_PATH_PROPERTY = "path";
const int BACK_ROLE = Qt::UserRole + 1;  // marks the "(Back)" row, whatever the folders are called

// Draws on a QImage rather than a QPixmap because it is called on the pool's threads through
// clipart_thumbnail.
QImage placeholder(const QColor& background, const QColor& mark_colour, const QString& mark)
{
    const int size = ClipartBrowser::THUMBNAIL_ICON_SIZE;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(size / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(mark_colour);
    painter.drawText(image.rect(), Qt::AlignCenter, mark);
    return image;
}

QStringList svg_files_sorted(const QString& folder) { return _merged_glob_by_name(folder, QStringLiteral("*.svg")); }

}  // namespace

// Gives an image in every case, so each path has an icon to count: a red X for a file that cannot
// be opened, a grey question mark for one that is not valid SVG.
QImage clipart_thumbnail(const QString& svg_path)
{
    QFile file(svg_path);
    if (!file.open(QIODevice::ReadOnly))
        return placeholder(QColor(255, 200, 200), QColor(200, 0, 0), QStringLiteral("X"));
    QSvgRenderer renderer(file.readAll());
    if (!renderer.isValid())
        return placeholder(QColor(200, 200, 200), QColor(100, 100, 100), QStringLiteral("?"));
    const int size = ClipartBrowser::THUMBNAIL_ICON_SIZE;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF drawn = renderer.viewBoxF().size();
    // A drawing with an empty view box has no proportions to keep and fills the whole square.
    if (drawn.isEmpty())
        drawn = QSizeF(size, size);
    // The drawing is fitted and centred: one of 200 by 100 takes the full width and half the
    // height, leaving a quarter of the icon clear above and below.
    drawn.scale(size, size, Qt::KeepAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF((size - drawn.width()) / 2, (size - drawn.height()) / 2), drawn));
    return image;
}

QString clipart_ready_message(const QString& svg_path, bool flip_h, bool flip_v)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    // Passing all three values in one arg call fills the places in a single pass, so a file name
    // that contains "%2" is left as it is.
    return QStringLiteral("Ready to insert '%1' (H=%2, V=%3). Click canvas.")
        .arg(QFileInfo(svg_path).fileName(), flag(flip_h), flag(flip_v));
}

// Only the folder list is filled here; thumbnails wait for the first showEvent, so a browser that
// is never shown renders nothing unless ensure_thumbnails is called.
ClipartBrowser::ClipartBrowser(QWidget* parent, const QString& clipart_dir)
    : QWidget(parent), clipart_dir_(clipart_dir.isEmpty() ? _bundle({"designer", "clipart"}) : clipart_dir),
      top_folder_(clipart_dir_), current_folder_(top_folder_), folder_list_(new QListWidget(this)),
      grid_host_(new QWidget), grid_(new QGridLayout(grid_host_))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Categories:"), this));
    folder_list_->setMinimumSize(200, 180);
    folder_list_->setMaximumSize(400, 200);
    layout->addWidget(folder_list_);
    layout->addWidget(_flip_row());
    // Two threads: enough to fill the grid quickly, few enough to leave the GUI thread a core.
    render_pool_.setMaxThreadCount(2);
    grid_->setSpacing(GRID_SPACING);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(600);
    // The scroll area takes ownership of grid_host_, which was made without a parent.
    scroll->setWidget(grid_host_);
    layout->addWidget(scroll, 1);

    connect(folder_list_, &QListWidget::itemClicked, this, &ClipartBrowser::choose_row);
    // Activation also covers choosing a row from the keyboard.
    connect(folder_list_, &QListWidget::itemActivated, this, &ClipartBrowser::choose_row);
    _rebuild_folder_list();
}

QWidget* ClipartBrowser::_flip_row()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Clipart:"), row);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // Each button writes to the flag given as a member pointer, so one helper serves both
    // directions. The inner lambda copies that pointer, since it outlives this function.
    const auto toggle = [&](const QString& text, bool ClipartBrowser::*flag) {
        auto* button = new QToolButton(row);
        button->setText(text);
        button->setCheckable(true);
        connect(button, &QToolButton::toggled, this, [this, flag](bool on) { this->*flag = on; });
        layout->addWidget(button);
        return button;
    };
    flip_h_button_ = toggle(QStringLiteral("flipH"), &ClipartBrowser::flip_h_);
    flip_v_button_ = toggle(QStringLiteral("flipV"), &ClipartBrowser::flip_v_);
    layout->addStretch();
    return row;
}

void ClipartBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensure_thumbnails();
}

void ClipartBrowser::ensure_thumbnails()
{
    if (!thumbnails_built_)
        _rebuild_thumbnails();
}

void ClipartBrowser::_rebuild_folder_list()
{
    folder_list_->clear();
    if (!_merged_is_dir(current_folder_)) {
        // This row carries no folder path, so choose_row ignores it.
        folder_list_->addItem(CLIPART_FOLDER_MISSING);
        return;
    }
    const QDir current(current_folder_);
    for (const QString& name : _merged_subdirs(current_folder_)) {
        auto* row = new QListWidgetItem(name, folder_list_);
        row->setData(Qt::UserRole, QDir::cleanPath(current.filePath(name)));
    }
    auto* back = new QListWidgetItem(CLIPART_BACK_ROW, folder_list_);
    // cleanPath resolves the "..", so from "art/animals" the row leads to "art".
    back->setData(Qt::UserRole, QDir::cleanPath(current.filePath(QStringLiteral(".."))));
    back->setData(BACK_ROLE, true);
    // At the top folder the row is hidden, which keeps the user from climbing out of the clipart
    // tree.
    back->setHidden(QDir::cleanPath(current_folder_) == QDir::cleanPath(top_folder_));
}

void ClipartBrowser::choose_row(QListWidgetItem* row)
{
    const QString folder = row ? row->data(Qt::UserRole).toString() : QString();
    if (folder.isEmpty())
        return;
    // A folder of drawings is shown without leaving the list; a folder of folders is entered, and
    // so is the parent, even one that holds drawings itself, or the list could never go back up.
    const bool back = row->data(BACK_ROLE).toBool();
    // Here current_folder_ moves on while the list still shows the parent's rows, so a sibling
    // category can be chosen directly.
    if (!back && !_merged_glob(folder, QStringLiteral("*.svg")).isEmpty()) {
        current_folder_ = folder;
        _rebuild_thumbnails();
    } else if (_merged_is_dir(folder)) {
        current_folder_ = folder;
        _rebuild_folder_list();
        _rebuild_thumbnails();
    }
}

// A folder without drawings of its own shows those of the clipart folder the browser was opened
// on.
QStringList ClipartBrowser::_drawings() const
{
    const QStringList own = svg_files_sorted(current_folder_);
    return own.isEmpty() ? svg_files_sorted(clipart_dir_) : own;
}

void ClipartBrowser::_rebuild_thumbnails()
{
    thumbnails_built_ = true;
    // Jobs still running for the previous folder cannot be called back; the new number makes
    // _apply_icon ignore their results.
    ++generation_;
    // Steps not yet run would add the old folder's buttons to the new grid, so they go before it
    // is emptied.
    delete button_steps_;
    buttons_by_path_.clear();
    early_icons_.clear();
    while (QLayoutItem* item = grid_->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted.
        delete item->widget();
        delete item;
    }
    const QStringList paths = _drawings();
    // Set before rendering starts, so each arriving icon counts down from the full number.
    icons_waiting_ = static_cast<int>(paths.size());
    // Buttons are widgets and must be made here, a few per turn; the drawings render meanwhile on
    // the thread pool, each icon arriving when its file is done.
    button_steps_ = new SlicedSteps(this);
    for (int i = 0; i < paths.size(); ++i)
        button_steps_->add([this, path = paths[i], i] { _add_thumbnail(path, i); });
    // Buttons or icons may be finished last, so both this handler and _apply_icon check for
    // completion.
    connect(button_steps_, &SlicedSteps::finished, this, [this] {
        if (thumbnails_complete())
            emit thumbnails_ready();
    });
    _render_icons(paths, generation_);
    button_steps_->start();
}

void ClipartBrowser::_add_thumbnail(const QString& path, int index)
{
    auto* button = new QToolButton(grid_host_);
    button->setFixedSize(THUMBNAIL_BUTTON_SIZE, THUMBNAIL_BUTTON_SIZE);
    button->setIconSize(QSize(THUMBNAIL_ICON_SIZE, THUMBNAIL_ICON_SIZE));
    button->setToolTip(QFileInfo(path).fileName()
                       + QStringLiteral("\nClick to select; double-click acts as quick select"));
    button->setProperty(THUMBNAIL_PATH_PROPERTY, path);
    connect(button, &QToolButton::clicked, this, [this, path] { _choose_thumbnail(path); });
    // Fills row by row: with two columns, index 5 lands in row 2, column 1.
    grid_->addWidget(button, index / COLUMNS, index % COLUMNS);
    // Shown within this step: left to the layout, every button made so far would be shown
    // together in one later turn.
    if (grid_host_->isVisible())
        button->show();
    buttons_by_path_.insert(path, button);
    // take removes the image as it is used, so the map holds only icons still without a button.
    if (early_icons_.contains(path))
        button->setIcon(QIcon(QPixmap::fromImage(early_icons_.take(path))));
}

void ClipartBrowser::_render_icons(const QStringList& paths, quint64 generation)
{
    // The workers hold this shared guard, never the browser itself: only the GUI thread reads it.
    auto guard = std::make_shared<QPointer<ClipartBrowser>>(this);
    // Thirty paths make three jobs, of 12, 12 and 6 files.
    for (qsizetype first = 0; first < paths.size(); first += FILES_PER_RENDER_JOB) {
        const QStringList chunk = paths.mid(first, FILES_PER_RENDER_JOB);
        render_pool_.start([guard, chunk, generation] {
            QList<QImage> icons;
            for (const QString& path : chunk)
                icons.append(clipart_thumbnail(path));
            // The result is posted to the application object, which lives on the GUI thread,
            // because the browser may be gone by then.
            QMetaObject::invokeMethod(
                qApp,
                [guard, chunk, icons, generation] {
                    // The guard is read again for each icon, since a slot on thumbnails_ready
                    // could delete the browser between two of them.
                    for (qsizetype i = 0; i < chunk.size(); ++i)
                        if (ClipartBrowser* browser = *guard)
                            browser->_apply_icon(chunk[i], icons[i], generation);
                },
                Qt::QueuedConnection);
        });
    }
}

void ClipartBrowser::_apply_icon(const QString& path, const QImage& icon, quint64 generation)
{
    // A stale icon returns before the countdown, because icons_waiting_ already counts the new
    // folder's files.
    if (generation != generation_)
        return;
    // The change from QImage to QPixmap happens here because pixmaps belong to the GUI thread.
    if (QToolButton* button = buttons_by_path_.value(path))
        button->setIcon(QIcon(QPixmap::fromImage(icon)));
    else
        early_icons_.insert(path, icon);  // its button is made on a later turn
    --icons_waiting_;
    if (thumbnails_complete())
        emit thumbnails_ready();
}

// Follows the grid's order and, while a build is under way, gives only the buttons made so far.
QList<QToolButton*> ClipartBrowser::thumbnails() const
{
    QList<QToolButton*> buttons;
    for (int i = 0; i < grid_->count(); ++i)
        if (auto* button = qobject_cast<QToolButton*>(grid_->itemAt(i)->widget()))
            buttons.append(button);
    return buttons;
}

// Needs both halves: no icon still awaited and no button step left. Before the first build it is
// false.
bool ClipartBrowser::thumbnails_complete() const
{
    return thumbnails_built_ && icons_waiting_ == 0 && (!button_steps_ || button_steps_->done());
}

void ClipartBrowser::_choose_thumbnail(const QString& path)
{
    // Stored before the signal, so a slot already finds the new choice.
    last_chosen_ = path;
    emit svg_selected(path, flip_h_, flip_v_);
}

#include "moc_clipart_browser.cpp"
