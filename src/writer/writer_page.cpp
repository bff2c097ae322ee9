#include "writer/writer_page.h"

#include "model/app_settings.h"
#include "platform/svg_tint.h"
#include "widgets/tool_bar_overflow.h"
#include "writer/oversized_text_view.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/scene_status.h"
#include "writer/screenplay_edit.h"
#include "writer/screenplay_tool_binding.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int COMPASS_START_WIDTH = 350;
// The drawing's own size: the ">>" button is only a few pixels wider.
constexpr QSize OVERFLOW_ICON_SIZE(10, 16);

// A small checkable bar button showing an SVG icon, or a short text when the icon is missing.
QToolButton* toggle_button(const QString& icon_path, const QString& fallback_text, const QString& tooltip,
                           QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setFixedSize(40, 28);
    button->setToolTip(tooltip);
    if (QFileInfo::exists(icon_path)) {
        button->setIcon(QIcon(icon_path));
        button->setIconSize(QSize(18, 18));
    } else {
        button->setText(fallback_text);
    }
    return button;
}

// The icons are drawn dark, for light bars; a dark theme's bars need them in its light icon colour.
void tint_tool_icons(const QList<QToolBar*>& bars, const QList<QToolButton*>& buttons, const QColor& colour)
{
    for (QToolBar* bar : bars)
        for (QAction* action : bar->actions())
            if (!action->icon().isNull())
                action->setIcon(tinted_icon(action->icon(), bar->iconSize(), colour));
    for (QToolButton* button : buttons)
        if (!button->icon().isNull())
            button->setIcon(tinted_icon(button->icon(), button->iconSize(), colour));
}

// The ">>" button a bar shows when its pane is too narrow for its tools, in the bars' icon colour
// (the icon as drawn when `colour` is invalid).
void give_overflow_buttons_icons(const QList<QToolBar*>& bars, const QColor& colour)
{
    QIcon icon(QStringLiteral("writer/more.svg"));
    if (colour.isValid())
        icon = tinted_icon(icon, OVERFLOW_ICON_SIZE, colour);
    for (QToolBar* bar : bars)
        set_overflow_button_icon(*bar, icon, OVERFLOW_ICON_SIZE);
}

QComboBox* combo_of(const QStringList& items, int minimum_width, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setMinimumWidth(minimum_width);
    return combo;
}

}  // namespace

// Every part is made inside the widget it ends in, from the page down: a part built on its own and
// then put into its parent is restyled there with all its controls, once for every level it is
// moved up, which made this page most of the window's construction. A part made inside a splitter
// takes its place there in the order made, while still empty: adding it again once built would
// have the splitter measure everything in it anew.
WriterPage::WriterPage(WriterHost& host, AppSettings& settings, const WriterPageLook& look, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_build_stats_bar());

    writer_splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(writer_splitter, 1);
    editor_area = new QSplitter(Qt::Vertical, writer_splitter);
    editor_area->setChildrenCollapsible(false);
    book_editor = new SceneEditor(&host, editor_area);
    _build_screenplay_pane(host, settings, look.zoom_level);
    oversized_view = new OversizedTextView(editor_area);
    // The page opens on the book editor. The other two are hidden as they are made: the splitters
    // measure every pane not hidden whenever a pane joins them, which would polish and lay out
    // both for a first window that shows neither.
    oversized_view->hide();
    _build_compass_pane(look.compass_header);
    writer_splitter->setStretchFactor(0, 1);
    writer_splitter->setStretchFactor(1, 0);
    writer_splitter->setSizes({std::max(1, look.initial_width - COMPASS_START_WIDTH), COMPASS_START_WIDTH});

    if (look.toolbar_icon.isValid())
        tint_tool_icons({book_editor->format_toolbar, screenplay_toolbar}, {spell_toggle, typewriter_toggle},
                        look.toolbar_icon);
    give_overflow_buttons_icons({book_editor->format_toolbar, screenplay_toolbar}, look.toolbar_icon);
    book_editor->show();
}

QWidget* WriterPage::_build_stats_bar()
{
    stats_bar = new QWidget(this);
    stats_bar->setMaximumHeight(48);
    auto* bar = new QHBoxLayout(stats_bar);
    bar->setSpacing(8);
    bar->setContentsMargins(8, 4, 8, 4);

    scene_title_label = new QLabel(stats_bar);
    scene_title_label->setStyleSheet(QStringLiteral("background: #cee4d0; color: #5d5d5d; font-size: 17px; "
                                                    "font-style: italic; padding: 6px 10px; border-radius: 4px;"));
    scene_title_label->setMinimumWidth(220);
    bar->addWidget(scene_title_label);

    mode_combo = combo_of({tr("Book"), tr("Script")}, 150, stats_bar);
    mode_combo->setFixedWidth(150);
    bar->addWidget(mode_combo);
    version_combo = combo_of({tr("Version 1"), tr("Version 2"), tr("Version 3"), tr("Version 4")}, 115, stats_bar);
    bar->addWidget(version_combo);
    status_combo = combo_of({tr("Idea"), tr("Draft"), tr("Revision"), tr("Final")}, 105, stats_bar);
    status_combo->setCurrentIndex(3);
    // The choice and its list draw each status in its colours.
    status_combo->setItemDelegate(new StatusDelegate(status_combo));
    connect(status_combo, &QComboBox::currentTextChanged, status_combo,
            [this] { apply_status_combo_style(*status_combo); });
    apply_status_combo_style(*status_combo);
    bar->addWidget(status_combo);

    spell_toggle =
        toggle_button(QStringLiteral("icons/spell.svg"), tr("Spell"), tr("Toggle Spell Check (en_US)"), stats_bar);
    bar->addWidget(spell_toggle);
    typewriter_toggle = toggle_button(
        QStringLiteral("icons/typewriter.svg"), QStringLiteral("TW"),
        tr("Typewriter mode (ON: cursor stays at target ratio; OFF: snap-scroll when near bottom)"), stats_bar);
    bar->addWidget(typewriter_toggle);

    zoom_combo = new QComboBox(stats_bar);
    zoom_combo->setEditable(true);
    zoom_combo->setFixedWidth(80);
    zoom_combo->lineEdit()->setAlignment(Qt::AlignCenter);
    for (int percent : {50, 75, 90, 100, 110, 125, 150, 175, 200})
        zoom_combo->addItem(QStringLiteral("%1%").arg(percent), percent);
    zoom_combo->setCurrentIndex(zoom_combo->findData(100));
    zoom_combo->setToolTip(
        tr("Zoom level — scales the preview page (does NOT change font size). Ctrl+=, Ctrl+-, Ctrl+0"));
    // A typed zoom is applied, never added to the list of presets.
    zoom_combo->setInsertPolicy(QComboBox::NoInsert);
    bar->addWidget(zoom_combo);

    publish_check = new QCheckBox(tr("Publish"), stats_bar);
    publish_check->setChecked(true);
    bar->addWidget(publish_check);

    bar->addStretch(1);
    stats_right_group = new QWidget(stats_bar);
    auto* figures = new QHBoxLayout(stats_right_group);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(0);
    stats_right_group->hide();
    bar->addWidget(stats_right_group);
    return stats_bar;
}

void WriterPage::_build_compass_pane(const QColor& header_colour)
{
    cards_pane = new QWidget(writer_splitter);
    auto* layout = new QVBoxLayout(cards_pane);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget(cards_pane);
    auto* header_row = new QHBoxLayout(header);
    auto* icon = new QLabel(header);
    icon->setPixmap(tinted_svg_pixmap(QStringLiteral("icons/compass.svg"), QSize(30, 30), header_colour));
    auto* title = new QLabel(tr("Compass"), header);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 15pt;").arg(header_colour.name()));
    header_row->addWidget(icon);
    header_row->addWidget(title);
    header_row->addStretch(1);
    header->setCursor(Qt::PointingHandCursor);
    header->setToolTip(tr("Click to edit Compass sections"));
    layout->addWidget(header);
    compass_header = header;

    cards_scroll = new QScrollArea(cards_pane);
    cards_scroll->setFrameShape(QFrame::NoFrame);
    cards_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cards_scroll->setWidgetResizable(true);
    cards_panel_container = new QWidget(cards_scroll->viewport());
    cards_panel_container->setProperty("class", QStringLiteral("writepanel"));
    new QVBoxLayout(cards_panel_container);
    cards_scroll->setWidget(cards_panel_container);
    layout->addWidget(cards_scroll, 1);
}

void WriterPage::_build_screenplay_pane(WriterHost& host, AppSettings& settings, int zoom_level)
{
    screenplay_pane = new QWidget(editor_area);
    screenplay_pane->hide();
    auto* layout = new QVBoxLayout(screenplay_pane);
    layout->setContentsMargins(0, 0, 0, 0);

    screenplay_toolbar = new QToolBar(tr("Screenplay"), screenplay_pane);
    screenplay_toolbar->setIconSize(QSize(24, 24));
    screenplay_toolbar->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    retreat_scene_label = new QLabel;
    retreat_scene_label_action = screenplay_toolbar->addWidget(retreat_scene_label);
    retreat_scene_label_action->setVisible(false);
    retreat_scene_label_separator = screenplay_toolbar->addSeparator();
    retreat_scene_label_separator->setVisible(false);

    screenplay_font_combo = new QComboBox;
    screenplay_font_combo->setFixedWidth(160);
    screenplay_font_combo->setToolTip(tr("Screenplay font family"));
    ToolBarWidgetEntry::add_choice_box(*screenplay_toolbar, screenplay_font_combo, tr("Font"));

    auto* elements = new QActionGroup(this);
    elements->setExclusive(true);
    const std::pair<const char*, const char*> ELEMENTS[]{
        {"Scene Heading", "scene.svg"},         {"Action", "action.svg"},
        {"Character", "character.svg"},         {"Dialogue", "dialogue.svg"},
        {"Parenthetical", "parenthetical.svg"}, {"Transition", "transition.svg"},
    };
    for (const auto& [name, icon] : ELEMENTS) {
        QAction* action = screenplay_toolbar->addAction(QIcon(QStringLiteral("writer/") + icon), tr(name));
        action->setCheckable(true);
        action->setChecked(QLatin1String(name) == QLatin1String("Action"));
        action->setData(QLatin1String(name));
        elements->addAction(action);
        element_actions.append(action);
    }
    scene_autofill_action =
        screenplay_toolbar->addAction(QIcon(QStringLiteral("writer/scene-autofill.svg")), tr("Scene Autofill"));
    scene_autofill_action->setToolTip(tr("Scene Autofill — suggest scene locations as you type"));
    scene_autofill_action->setCheckable(true);
    scene_autofill_action->setChecked(settings.flag("scene_autofill_enabled", true));
    character_autofill_action =
        screenplay_toolbar->addAction(QIcon(QStringLiteral("writer/character-autofill.svg")), tr("Character Autofill"));
    character_autofill_action->setToolTip(tr("Character Autofill — suggest character names as you type"));
    character_autofill_action->setCheckable(true);
    character_autofill_action->setChecked(settings.flag("character_autofill_enabled", true));
    screenplay_tools = new ScreenplayToolBinding(element_actions, scene_autofill_action, character_autofill_action,
                                                 screenplay_font_combo, settings, this);

    auto* spacer = new QWidget;
    // The tool bar's own background shows through, in either theme.
    spacer->setStyleSheet(QStringLiteral("background: transparent;"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    exit_retreat_spacer_action = screenplay_toolbar->addWidget(spacer);
    exit_retreat_spacer_action->setVisible(false);
    exit_retreat_button = new QToolButton;
    exit_retreat_button->setText(tr("Exit Retreat Mode"));
    exit_retreat_button->setToolTip(tr("Leave Retreat mode (Ctrl+R)"));
    exit_retreat_button_action = screenplay_toolbar->addWidget(exit_retreat_button);
    exit_retreat_button_action->setVisible(false);
    layout->addWidget(screenplay_toolbar);

    screenplay_scroll = new QScrollArea(screenplay_pane);
    // The page keeps its columns: a pane narrower than the page scrolls sideways instead of
    // cutting the page's right side off.
    screenplay_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    screenplay_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    screenplay_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    screenplay_scroll->setWidgetResizable(true);
    screenplay_container = new QWidget(screenplay_scroll->viewport());
    // Fixed in width: the editor sizes its page for every zoom.
    screenplay_container->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* container_layout = new QVBoxLayout(screenplay_container);
    container_layout->setContentsMargins(0, 0, 0, 0);
    screenplay_editor = new ScreenplayEdit(&host, screenplay_container);
    container_layout->addWidget(screenplay_editor);
    screenplay_editor->set_zoom_level(zoom_level);
    screenplay_tools->set_target(screenplay_editor);
    screenplay_scroll->setWidget(screenplay_container);
    layout->addWidget(screenplay_scroll, 1);
    connect(screenplay_editor, &QTextEdit::cursorPositionChanged, this,
            [editor = screenplay_editor, scroll = screenplay_scroll] { editor->reveal_caret_sideways(*scroll); });
}

#include "moc_writer_page.cpp"
