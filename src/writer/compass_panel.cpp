/*
 * Builds the sidebar of one scene as a column of section widgets and writes the user's edits back
 * into the model. The project's compass settings drive rebuild, which stores waiting edits, clears
 * the column and asks _build_section for each visible section; a builder returns null when it has
 * nothing to show. Text editors write through callbacks into the model and then tell the host,
 * while version and status choices go to the host directly. The section list, the last focused
 * card and the progress widget describe the current build, so they are reset together with it.
 */
#include "writer/compass_panel.h"

#include "widgets/tag_pill_bar.h"
#include "model/html_text.h"
#include "model/project.h"
#include "model/source_items.h"
#include "model/version_slots.h"
#include "widgets/flow_layout.h"
#include "widgets/source_tile.h"
#include "writer/compass_card.h"
#include "writer/compass_host.h"
#include "writer/compass_section_labels.h"
#include "writer/compass_text_edit.h"
#include "writer/inserts_controller.h"
#include "writer/scene_ancestry.h"
#include "writer/writing_progress_widget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCompass, "writer.compass")

namespace {

// Object name given to the section titles here and searched for by CompassPanel::section_header,
// so both sides must use this constant.
const QString HEADER_NAME = QStringLiteral("compass_section_header");
constexpr int SECTION_SPACING = 10;
constexpr int SUMMARY_LINES = 2;
constexpr int NOTES_LINES = 4;
constexpr int FLOW_SPACING = 4;
constexpr int TILE_SPACING = 5;
// Serves as the choices of the status box and as the test for a stored status; a value outside
// this list is shown as "Final".
const QStringList STATUSES{"Idea", "Draft", "Revision", "Final"};

QString status_background(const QString& status)
{
    static const QHash<QString, QString> colours{{"Idea", "#c2dee4"}, {"Draft", "#f6d9af"}, {"Revision", "#bed6b4"}};
    // "Final" has no entry, so it gets the white default, as does an unknown status.
    return colours.value(status, QStringLiteral("#ffffff"));
}

QString status_box_style(const QString& status)
{
    return QStringLiteral("QFrame#compass_status_box { background: %1; border: 1px solid #c0c5b8; border-radius: 6px; }")
        .arg(status_background(status));
}

// A plain widget of the panel, drawn on the panel's paper.
template <typename Widget>
Widget* compass_part(Widget* widget)
{
    // Matches the [compass_part="true"] rule of the panel's style sheet. It is set right after
    // construction because Qt does not restyle a widget by itself when a property changes later.
    widget->setProperty("compass_part", true);
    return widget;
}

QLabel* section_header(const QString& text)
{
    auto* header = new QLabel(text);
    header->setObjectName(HEADER_NAME);
    header->setStyleSheet(QStringLiteral("font-size: 9pt; font-weight: bold; color: #3b4a44; background: transparent;"));
    return header;
}

// A section: its header above its content.
QWidget* titled(const QString& title, QWidget* content, QWidget* header_row = nullptr)
{
    auto* section = compass_part(new QWidget);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // A given header_row replaces the title entirely, which is why the cards section can pass an
    // empty title.
    layout->addWidget(header_row ? header_row : section_header(title));
    layout->addWidget(content);
    return section;
}

}  // namespace

CompassPanel::CompassPanel(std::shared_ptr<Scene> scene, CompassHost& host, QWidget* parent)
    : QWidget(parent), scene_(std::move(scene)), host_(host)
{
    setObjectName(QStringLiteral("compass_panel"));
    setAttribute(Qt::WA_StyledBackground);
    // Its own light paper under either theme: every colour inside is chosen against it, so the
    // theme's backgrounds must not reach the plain widgets that hold the sections.
    setStyleSheet(QStringLiteral("QWidget#compass_panel { background: #f5f4ee; } "
                                 "QWidget#compass_panel QLabel { color: #3b4a44; } "
                                 "QWidget[compass_part=\"true\"], QWidget#compass_card QTextEdit, "
                                 "QWidget#compass_card QTextEdit > QWidget { background: transparent; }"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(8, 8, 8, 8);
    layout_->setSpacing(SECTION_SPACING);
    rebuild();
}

void CompassPanel::rebuild()
{
    // Has to come before the clearing, while the editors still hold their text and can be found as
    // children of the panel.
    commit_edits();
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, so a rebuild started from a signal of one of
            // these widgets does not destroy it under its own handler. Hiding it keeps the old
            // section from showing in the meantime.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // These are plain pointers to the widgets just scheduled for deletion, so the list must be
    // emptied before new sections are added.
    sections_.clear();
    last_card_.clear();
    progress_.clear();
    for (const CompassSectionChoice& section : ordered_compass_sections(host_.compass_project().compass_settings)) {
        if (!section.visible)
            continue;
        // Each section is built under its own handler: one that throws is logged and left out, and
        // the sections after it still appear.
        try {
            if (QWidget* widget = _build_section(section)) {
                layout_->addWidget(widget);
                sections_.append({section.key, widget});
            }
        } catch (const std::exception& e) {
            qCWarning(lcCompass, "Compass section %s failed: %s", qUtf8Printable(section.key), e.what());
        }
    }
    layout_->addStretch(1);
}

QWidget* CompassPanel::_build_section(const CompassSectionChoice& section)
{
    const QString& key = section.key;
    if (key == QLatin1String("cards"))
        return _build_cards();
    if (key == QLatin1String("notes"))
        return _build_notes();
    if (key == QLatin1String("tags"))
        return _build_tags();
    if (key == QLatin1String("status_version"))
        return _build_status_version();
    if (key == QLatin1String("writing_progress"))
        return _build_writing_progress();
    // Any key with this suffix goes to _build_summary, which itself returns null for a level it
    // does not know or the scene does not have.
    if (key.endsWith(QLatin1String("_summary")))
        return _build_summary(key);
    if (key == QLatin1String("sources"))
        return _build_sources();
    // An unknown key in the settings yields no widget and is skipped by rebuild without a message.
    return nullptr;
}

QWidget* CompassPanel::_build_status_version()
{
    // A current version that is not a valid slot is treated as version 1, which also keeps the
    // status lookup and the combo index below in range.
    const int version = is_version_slot(scene_->current_version) ? scene_->current_version : 1;
    const QString stored = scene_->version_statuses[version];
    const QString status = STATUSES.contains(stored) ? stored : QStringLiteral("Final");

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("compass_status_box"));
    box->setStyleSheet(status_box_style(status));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    // The global qualifier is needed because the member section_header, which takes a section key,
    // hides the free function inside this class.
    layout->addWidget(::section_header(tr("Status & Version")));
    auto* row = new QHBoxLayout;
    auto* versions = new QComboBox;
    versions->setObjectName(QStringLiteral("compass_version_choice"));
    for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot)
        versions->addItem(tr("Version %1").arg(slot));
    // Slots count from 1 and combo entries from 0: version 3 sits at index 2, and the handler
    // below adds the 1 back.
    versions->setCurrentIndex(version - 1);
    auto* statuses = new QComboBox;
    statuses->setObjectName(QStringLiteral("compass_status_choice"));
    statuses->addItems(STATUSES);
    statuses->setCurrentText(status);
    row->addWidget(versions);
    row->addWidget(statuses);
    layout->addLayout(row);

    // QComboBox::activated fires only on a user's choice, so filling the boxes above does not call
    // the host. After a switch the status box and the frame colour are read again, since each
    // version has its own status.
    connect(versions, &QComboBox::activated, this, [this, box, statuses](int index) {
        host_.choose_version(index + 1);
        const QString now = scene_->version_statuses[index + 1];
        const QSignalBlocker block(statuses);
        statuses->setCurrentText(STATUSES.contains(now) ? now : QStringLiteral("Final"));
        box->setStyleSheet(status_box_style(statuses->currentText()));
    });
    connect(statuses, &QComboBox::activated, this, [this, box, statuses] {
        host_.choose_status(statuses->currentText());
        box->setStyleSheet(status_box_style(statuses->currentText()));
    });
    return box;
}

QWidget* CompassPanel::_build_summary(const QString& key)
{
    const SceneAncestry ancestry = scene_ancestry(host_.compass_project(), *scene_);
    QString* summary = nullptr;
    // Shares ownership of whichever object holds the summary. The editor's callback writes through
    // a raw pointer into that object, so the captured copy keeps it alive as long as the callback
    // exists.
    std::shared_ptr<void> keep;
    if (key == QLatin1String("scene_summary")) {
        summary = &scene_->summary;
        keep = scene_;
    } else if (key == QLatin1String("chapter_summary") && ancestry.chapter) {
        summary = &ancestry.chapter->summary;
        keep = ancestry.chapter;
    } else if (key == QLatin1String("act_summary") && ancestry.act) {
        summary = &ancestry.act->summary;
        keep = ancestry.act;
    } else if (key == QLatin1String("book_summary") && ancestry.book) {
        summary = &ancestry.book->summary;
        keep = ancestry.book;
    }
    // Reached for an unknown summary key or when the scene has no such ancestor; the section is
    // then left out.
    if (!summary)
        return nullptr;
    auto* editor = new CompassTextEdit(SUMMARY_LINES, host_.pending_edits(), [this, summary, keep](CompassTextEdit& edited) {
        *summary = edited.toPlainText();
        host_.compass_changed_project();
    });
    editor->setObjectName(key);
    editor->setAcceptRichText(false);
    editor->setStyleSheet(QStringLiteral("QTextEdit { background: #ffffff; color: #2c352f; border: 1px solid #cfd6cf; "
                                         "border-radius: 6px; padding: 6px; }"));
    editor->setPlainText(plain_form(*summary));
    // Comes after setPlainText so that the mark is taken with the loaded text already in the
    // editor.
    editor->mark_loaded();
    return titled(compass_section_label({key, {}, true}, [this](const QString& level) {
                      return host_.get_structure_label(level);
                  }),
                  editor);
}

QWidget* CompassPanel::_build_notes()
{
    // A local copy of the shared pointer goes into the callback, so the scene stays alive for as
    // long as the editor may still store its notes.
    const std::shared_ptr<Scene> scene = scene_;
    auto* editor = new CompassTextEdit(NOTES_LINES, host_.pending_edits(), [this, scene](CompassTextEdit& edited) {
        scene->notes = edited.toPlainText();
        host_.compass_changed_project();
    });
    editor->setObjectName(QStringLiteral("notes"));
    editor->setAcceptRichText(false);
    editor->setStyleSheet(QStringLiteral("QTextEdit { background: #fff7c2; color: #2c352f; border: 1px solid #e6d77a; "
                                         "border-radius: 6px; padding: 8px; }"));
    editor->setPlainText(plain_form(scene_->notes));
    editor->mark_loaded();
    return titled(host_.get_structure_label(QStringLiteral("Scene")) + tr(" Notes"), editor);
}

QWidget* CompassPanel::_build_cards()
{
    // Only a scene without cards drops the section. When the filter rejects every card, the header
    // and its buttons still show above an empty list.
    if (scene_->cards.isEmpty())
        return nullptr;
    auto* header = compass_part(new QWidget);
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(0, 0, 0, 0);
    header_row->addWidget(::section_header(host_.get_structure_label(QStringLiteral("Scene")) + tr(" Cards")), 1);
    const std::pair<const char*, const char*> formats[] = {{"bold", "B"}, {"italic", "I"}};
    for (const auto& [format, caption] : formats) {
        auto* button = new QPushButton(QString::fromLatin1(caption));
        button->setObjectName(QStringLiteral("compass_format_") + QString::fromLatin1(format));
        button->setFixedSize(24, 22);
        // Clicking the button must not take the keyboard focus away from the card being formatted.
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("font-size: 9pt;"));
        const QString name = QString::fromLatin1(format);
        // The key appears only in the tooltip; no shortcut is registered here.
        const QString key = name == QLatin1String("bold") ? QStringLiteral("Ctrl+B") : QStringLiteral("Ctrl+I");
        button->setToolTip(tr("Toggle %1 on the focused card (%2)").arg(name, key));
        connect(button, &QPushButton::clicked, this, [this, name] { _apply_card_format(name); });
        header_row->addWidget(button);
    }
    auto* cards = compass_part(new QWidget);
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    for (const std::shared_ptr<Card>& card : scene_->cards) {
        if (!host_.card_passes_filter(*card))
            continue;
        auto* shown = new CompassCard(card, host_);
        // Remembers the card that last had the focus, which is the one the format buttons act on.
        connect(shown, &CompassCard::focused, this, [this](CompassCard* focused) { last_card_ = focused; });
        list->addWidget(shown);
    }
    return titled({}, cards, header);
}

void CompassPanel::_apply_card_format(const QString& format)
{
    // Null until a card has been focused, after a rebuild, or once the card is destroyed, because
    // QPointer clears itself. The format buttons then do nothing.
    if (!last_card_)
        return;
    last_card_->apply_format(format);
    last_card_->editor()->setFocus();
}

QWidget* CompassPanel::_build_tags()
{
    // Tags are gathered when the section is built, so a later change of the cards shows only after
    // a rebuild.
    const QStringList tags = collect_scene_tags(*scene_);
    if (tags.isEmpty())
        return nullptr;
    auto* pills = compass_part(new TagPillBar);
    pills->setObjectName(QStringLiteral("compass_tags"));
    pills->set_palette(QColor(QStringLiteral("#dfe5dc")), QColor(QStringLiteral("#3b4a44")));
    pills->set_tags(tags);
    return titled(tr("Tags"), pills);
}

QWidget* CompassPanel::_build_writing_progress()
{
    WritingProgressWidget* progress = build_writing_progress_widget(host_.goals_tracker(), scene_);
    if (!progress)
        return nullptr;
    // Kept in a QPointer so refresh_writing_progress can reach the widget without searching, and
    // skip it when the section is not shown.
    progress_ = compass_part(progress);
    progress->refresh();
    return progress;
}

QWidget* CompassPanel::_build_sources()
{
    // Without a Sources tab a tile would have nowhere to jump to, so the section is left out even
    // when the scene has linked sources.
    if (!host_.has_sources_tab())
        return nullptr;
    const QList<LinkedSource> sources = sources_linked_to_scene(host_.compass_project(), *scene_);
    if (sources.isEmpty())
        return nullptr;
    auto* tiles = compass_part(new QWidget);
    auto* flow = new FlowLayout(tiles);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(TILE_SPACING);
    for (const LinkedSource& source : sources)
        flow->addWidget(make_compass_source_tile(source, host_));
    return titled(tr("Sources (%1)").arg(sources.size()), tiles);
}

void CompassPanel::refresh_writing_progress()
{
    if (progress_)
        progress_->refresh();
}

void CompassPanel::commit_edits()
{
    // findChildren searches the whole tree below the panel, which is needed because the editors
    // sit inside section widgets rather than directly under it.
    for (CompassTextEdit* editor : findChildren<CompassTextEdit*>())
        editor->commit_if_changed();
}

QStringList CompassPanel::shown_sections() const
{
    QStringList keys;
    for (const auto& [key, widget] : sections_)
        keys.append(key);
    return keys;
}

QWidget* CompassPanel::section(const QString& key) const
{
    for (const auto& [shown, widget] : sections_)
        if (shown == key)
            return widget;
    return nullptr;
}

QString CompassPanel::section_header(const QString& key) const
{
    QWidget* widget = section(key);
    if (!widget)
        return {};
    // The search is recursive, so it also finds the cards title, which lies one level deeper
    // inside its own header row.
    if (auto* header = widget->findChild<QLabel*>(HEADER_NAME))
        return header->text();
    return {};
}

// The callbacks keep a reference to the host, so the host must outlive the tile.
SourceTile* make_compass_source_tile(LinkedSource source, CompassHost& host)
{
    const auto open = [&host](const LinkedSource& item) { host.open_source(item.album, item.id); };
    const auto add_insert_entry = [&host](QMenu& menu, const LinkedSource& item) {
        static const QHash<QString, const char*> type_labels{
            {SOURCE_IMAGE, QT_TRANSLATE_NOOP("CompassPanel", "Insert Image")},
            {SOURCE_NOTE, QT_TRANSLATE_NOOP("CompassPanel", "Insert Note")},
            {SOURCE_TABLE, QT_TRANSLATE_NOOP("CompassPanel", "Insert Table")},
            {SOURCE_STYLED_BOX, QT_TRANSLATE_NOOP("CompassPanel", "Insert Styled Box")}};
        // A type missing from the table gives a null label; the host is then not asked for its
        // inserts and the menu gets no entry.
        const char* label = type_labels.value(item.type);
        InsertsController* inserts = label ? host.book_inserts() : nullptr;
        if (!inserts)
            return;
        // Using inserts as the context object makes Qt drop the connection if it is destroyed
        // while the menu is open. The id and type are copied because the item is only a reference
        // passed to this call.
        QObject::connect(menu.addAction(CompassPanel::tr(label)), &QAction::triggered, inserts,
                         [inserts, id = item.id, type = item.type] { inserts->insert_source(id, type); });
        menu.addSeparator();
    };
    return new SourceTile(std::move(source), open, add_insert_entry);
}

#include "moc_compass_panel.cpp"
