#include "designer/fonts_browser.h"

#include "designer/designer_assets.h"
#include "platform/application_fonts.h"
#include "platform/sliced_steps.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int ENTRY_SPACING = 5;
constexpr int SCROLL_MARGIN = 20;
const char* const FONT_PATH_PROPERTY = "path";
const char* const HIGHLIGHTED_PROPERTY = "highlighted";

// Family and size are the button's own font; the style sheet only makes the marked one bold.
const QString BUTTON_STYLE =
    QStringLiteral("QPushButton { text-align: left; padding-left: 8px;"
                   " border: 1px solid #ccc; background: #f8f9fa; color: #333; border-radius: 8px; }"
                   "QPushButton:hover { background: #e9ecef; color: black; }"
                   "QPushButton:pressed { background: #dee2e6; }"
                   "QPushButton[highlighted=\"true\"] { border: 2px solid #0c634f; background: #d1e0ce;"
                   " color: #0c634f; font-weight: bold; }"
                   "QPushButton[highlighted=\"true\"]:hover { background: #c4d6c0; }");

void set_highlighted(QPushButton& button, bool on)
{
    button.setProperty(HIGHLIGHTED_PROPERTY, on);
    // A property selector is matched when the style is applied, so apply it again.
    button.style()->unpolish(&button);
    button.style()->polish(&button);
}

}  // namespace

QString family_from_file_stem(const QString& file_name)
{
    QString stem = QFileInfo(file_name).completeBaseName().toLower();
    for (const QString& suffix : {QStringLiteral(".regular"), QStringLiteral("-regular")})
        if (stem.endsWith(suffix))
            stem.chop(suffix.size());
    bool word_start = true;
    for (QChar& c : stem) {
        if (word_start && c.isLetter())
            c = c.toUpper();
        word_start = !c.isLetterOrNumber();
    }
    return stem;
}

std::optional<QString> font_browser_family(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const std::optional<int> id = add_application_font_once(path);
    if (!id)
        return std::nullopt;
    // Without a family name of its own, fontconfig lists a font under its file's base name: that
    // is no name a writer would know the font by.
    const QString made_up = QFileInfo(path).completeBaseName();
    for (const QString& family : QFontDatabase::applicationFontFamilies(*id))
        if (!family.isEmpty() && family != made_up)
            return family;
    return family_from_file_stem(path);
}

FontsBrowser::FontsBrowser(QWidget* parent, const QString& root)
    : QWidget(parent), root_(root.isEmpty() ? _bundle({"fonts", "general"}) : root),
      category_list_(new QListWidget(this)), scroll_(new QScrollArea(this)), column_host_(new QWidget),
      column_(new QVBoxLayout(column_host_))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Categories:"), this));
    category_list_->setMinimumWidth(200);
    category_list_->setMaximumSize(400, 325);
    layout->addWidget(category_list_);
    auto* title = new QLabel(QStringLiteral("Fonts:"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    column_->setSpacing(ENTRY_SPACING);
    // One sheet for every button: parsed once, not once per button.
    column_host_->setStyleSheet(BUTTON_STYLE);
    column_->setAlignment(Qt::AlignTop);
    scroll_->setWidgetResizable(true);
    scroll_->setMaximumHeight(450);
    scroll_->setWidget(column_host_);
    layout->addWidget(scroll_, 1);  // grows to its 450 pixels before the space below does
    layout->addStretch();

    connect(category_list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* row) { choose_category(row->data(Qt::UserRole).toString()); });
    _rebuild_category_list();
}

void FontsBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensure_buttons();
}

void FontsBrowser::ensure_buttons()
{
    if (!default_font_done_) {
        default_font_done_ = true;
        // The glob finds the user's copy in place of the shipped one.
        for (const QString& path : _merged_glob(QDir(root_).filePath(DEFAULT_FONT_CATEGORY), DEFAULT_FONT_FILE))
            if (font_browser_family(path))
                last_chosen_ = path;
    }
    // A highlight asked for by the canvas may have built a category already.
    if (!built_)
        _rebuild_entries();
}

void FontsBrowser::_rebuild_category_list()
{
    category_list_->clear();
    if (!_merged_is_dir(root_)) {
        category_list_->addItem(FONTS_FOLDER_MISSING);
        return;
    }
    for (const QString& name : _merged_subdirs(root_)) {
        auto* row = new QListWidgetItem(name, category_list_);
        row->setData(Qt::UserRole, name);
        if (name == current_category_)
            category_list_->setCurrentItem(row);
    }
}

void FontsBrowser::choose_category(const QString& name)
{
    if (name.isEmpty())
        return;
    current_category_ = name;
    const QList<QListWidgetItem*> rows = category_list_->findItems(name, Qt::MatchExactly);
    if (!rows.isEmpty())
        category_list_->setCurrentItem(rows.first());
    _rebuild_entries();
}

QStringList FontsBrowser::_font_files(const QString& category) const
{
    return _merged_glob_by_name(QDir(root_).filePath(category), QStringLiteral("*.ttf"));
}

void FontsBrowser::_rebuild_entries()
{
    built_ = true;
    delete entry_steps_;
    buttons_.clear();
    highlighted_family_.clear();
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Registering a font file can take a few milliseconds: one file per step, a few per turn.
    // Every file is registered before any entry is made: registering and looking fonts up by
    // turns (each new button looks its family up) took twice as long as registering them all
    // first.
    entry_steps_ = new SlicedSteps(this);
    const QStringList files = _font_files(current_category_);
    const auto families = std::make_shared<QList<std::optional<QString>>>(files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        entry_steps_->add([families, i, path = files[i]] { (*families)[i] = font_browser_family(path); });
    for (qsizetype i = 0; i < files.size(); ++i)
        entry_steps_->add([this, families, i, path = files[i]] { _add_entry(path, (*families)[i]); });
    connect(entry_steps_, &SlicedSteps::finished, this, &FontsBrowser::_after_step);
    entry_steps_->start();
}

void FontsBrowser::_add_entry(const QString& path, const std::optional<QString>& family)
{
    const QString file_name = QFileInfo(path).fileName();
    if (!family) {
        auto* label = new QLabel(QStringLiteral("\u2753\n") + file_name, column_host_);
        label->setFixedSize(200, 40);
        label->setStyleSheet(
            QStringLiteral("QLabel { color: orange; background: #fff3cd; border: 1px dashed orange; }"));
        label->setProperty(FONT_PATH_PROPERTY, path);
        column_->addWidget(label);
        if (column_host_->isVisible())
            label->show();
        return;
    }
    auto* button = new QPushButton(*family, column_host_);
    button->setFixedSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    button->setFont(QFont(*family, 18));
    button->setToolTip(QStringLiteral("%1 (%2)\nClick to apply to selected text").arg(*family, file_name));
    button->setProperty(FONT_PATH_PROPERTY, path);
    connect(button, &QPushButton::clicked, this, [this, path, family = *family] { _choose_font(path, family); });
    column_->addWidget(button);
    // Shown and styled within this step: left to the layout, every button made so far would be
    // shown and styled together in one later turn.
    if (column_host_->isVisible())
        button->show();
    buttons_.insert(family->toLower(), button);
}

QList<QWidget*> FontsBrowser::entries() const
{
    QList<QWidget*> widgets;
    for (int i = 0; i < column_->count(); ++i)
        if (QWidget* widget = column_->itemAt(i)->widget())
            widgets.append(widget);
    return widgets;
}

QPushButton* FontsBrowser::button_for(const QString& family) const { return buttons_.value(family.toLower()); }

bool FontsBrowser::settled() const
{
    return built_ && (!entry_steps_ || entry_steps_->done()) && (!search_steps_ || search_steps_->done())
           && pending_highlight_.isEmpty() && found_family_.isEmpty();
}

void FontsBrowser::_choose_font(const QString& path, const QString& family)
{
    last_chosen_ = path;
    emit font_selected(path);
    highlight_family(family);
}

void FontsBrowser::_clear_highlight()
{
    if (QPushButton* previous = button_for(highlighted_family_))
        set_highlighted(*previous, false);
    highlighted_family_.clear();
}

void FontsBrowser::_mark(QPushButton* button)
{
    set_highlighted(*button, true);
    highlighted_family_ = button->text();
    scroll_->ensureWidgetVisible(button, 0, SCROLL_MARGIN);
}

void FontsBrowser::highlight_family(const QString& family)
{
    delete search_steps_;
    pending_highlight_.clear();
    found_family_.clear();
    _clear_highlight();
    if (family.isEmpty())
        return;
    if (entry_steps_ && !entry_steps_->done()) {
        pending_highlight_ = family;  // done when the last entry is made
        return;
    }
    if (QPushButton* button = button_for(family)) {
        _mark(button);
        emit settled_down();
        return;
    }
    _search_categories(family);
}

void FontsBrowser::_search_categories(const QString& family)
{
    // Every category's files are registered in turn, one per step, until one names the family.
    search_steps_ = new SlicedSteps(this);
    for (const QString& category : _merged_subdirs(root_))
        for (const QString& path : _font_files(category))
            search_steps_->add([this, category, path, family] {
                const std::optional<QString> found = font_browser_family(path);
                if (!found || found->compare(family, Qt::CaseInsensitive) != 0)
                    return;
                search_steps_->drop();
                found_family_ = family;
                choose_category(category);
            });
    connect(search_steps_, &SlicedSteps::finished, this, &FontsBrowser::_after_step);
    search_steps_->start();
}

void FontsBrowser::_after_step()
{
    if ((entry_steps_ && !entry_steps_->done()) || (search_steps_ && !search_steps_->done()))
        return;
    if (!pending_highlight_.isEmpty()) {
        highlight_family(std::exchange(pending_highlight_, QString()));
        return;
    }
    if (!found_family_.isEmpty())
        if (QPushButton* button = button_for(std::exchange(found_family_, QString())))
            _mark(button);
    emit settled_down();
}

#include "moc_fonts_browser.cpp"
