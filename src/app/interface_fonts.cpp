/*
 * Builds the table of shipped fonts, registers their files and turns a role into a chain of
 * families for the application font. Registration runs either in one go or in timed turns, and
 * both ways go through the same per-file step and leave each role's reported family in one shared
 * record. The role lookups read that record and fall back to the role's label while it has no
 * entry. Register the interface families before applying a font, since a font already applied does
 * not pick up a family recorded later.
 */
#include "app/interface_fonts.h"

#include "model/asset_folders.h"
#include "platform/application_fonts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QLoggingCategory>
#include <QMenu>
#include <QTimer>

Q_LOGGING_CATEGORY(lcFonts, "app.fonts")

namespace {

// The first face that loads names the role's family, so the regular face goes first.
constexpr const char* FACE_ORDER[] = {"regular", "bold", "italic", "bold_italic"};

// The keys must match the names in FACE_ORDER, since faces are looked up by them when they are
// registered.
FontFaces faces(const QString& regular, const QString& bold, const QString& italic, const QString& bold_italic)
{
    return {{"regular", regular}, {"bold", bold}, {"italic", italic}, {"bold_italic", bold_italic}};
}

FontTable interface_font_table()
{
    // The book families keep the folders and file names the book table gives them.
    FontTable table = builtin_font_tables().BOOK_FONTS;
    table.insert_or_replace(QStringLiteral("Nunito Sans"),
                            faces(QStringLiteral("fonts/book/Nunito Sans/NunitoSans-Regular.ttf"),
                                  QStringLiteral("fonts/book/Nunito Sans/NunitoSans-Bold.ttf"),
                                  QStringLiteral("fonts/book/Nunito Sans/NunitoSans-Italic.ttf"),
                                  QStringLiteral("fonts/book/Nunito Sans/NunitoSans-BoldItalic.ttf")));
    // The Medium weight serves as the regular face and SemiBold as the bold one. The table key
    // need not be the name the files report, which is why the reported family is recorded for each
    // role.
    table.insert_or_replace(QStringLiteral("Lora2"), faces(QStringLiteral("fonts/Lora/Lora-Medium.ttf"),
                                                           QStringLiteral("fonts/Lora/Lora-SemiBold.ttf"),
                                                           QStringLiteral("fonts/Lora/Lora-MediumItalic.ttf"),
                                                           QStringLiteral("fonts/Lora/Lora-SemiBoldItalic.ttf")));
    table.insert_or_replace(QStringLiteral("Source"),
                            faces(QStringLiteral("fonts/Source/SourceSerif4_18pt-Medium.ttf"),
                                  QStringLiteral("fonts/Source/SourceSerif4_18pt-Bold.ttf"),
                                  QStringLiteral("fonts/Source/SourceSerif4_18pt-MediumItalic.ttf"),
                                  QStringLiteral("fonts/Source/SourceSerif4_18pt-BoldItalic.ttf")));
    return table;
}

struct RegisteredFonts {
    QMap<QString, QString> resolved_families;  // role -> family the database reported
};

// One record for the whole run, made at the first call. Both ways of registering write to it and
// family_for_role reads it.
RegisteredFonts& registered_fonts()
{
    static RegisteredFonts fonts;
    return fonts;
}

const InterfaceFontRole* find_role(const QString& role)
{
    for (const InterfaceFontRole& entry : INTERFACE_FONT_ROLES) {
        if (entry.role == role)
            return &entry;
    }
    return nullptr;
}

// Null for a family that serves no role, such as "Source". Its files are still registered, but
// they name no role.
const InterfaceFontRole* role_of_family(const QString& family)
{
    for (const InterfaceFontRole& entry : INTERFACE_FONT_ROLES) {
        if (entry.family_label == family)
            return &entry;
    }
    return nullptr;
}

QString quoted(const QString& value) { return '\'' + value + '\''; }

// The id of the file in the font database, registering it on first use; none when it cannot be used.
std::optional<int> register_font_file(const QString& path, const QString& family, const QString& style)
{
    // Checked before Qt is asked, so that the log tells a missing file from a rejected one.
    if (!QFileInfo::exists(path)) {
        qCWarning(lcFonts).noquote() << QStringLiteral("Bundled font file missing: %1 (family=%2, style=%3). Will fall "
                                                       "back to system fonts for this role.")
                                            .arg(path, quoted(family), quoted(style));
        return std::nullopt;
    }
    const std::optional<int> id = add_application_font_once(path);
    if (!id)
        qCWarning(lcFonts).noquote() << QStringLiteral("QFontDatabase rejected bundled font: %1 (family=%2, "
                                                       "style=%3). Will fall back to system fonts for this role.")
                                            .arg(path, quoted(family), quoted(style));
    return id;
}

// Reports on the map it is given, not on the shared record, so a family left from an earlier pass
// does not hide a failure in this one.
void log_role_outcome(const InterfaceFontRole& role, const QMap<QString, QString>& resolved)
{
    const QString fallbacks = role.fallbacks.isEmpty() ? QStringLiteral("none") : role.fallbacks.join(", ");
    if (resolved.contains(role.role)) {
        qCInfo(lcFonts).noquote() << QStringLiteral("UI font %1 resolved to family %2 (fallbacks: %3)")
                                         .arg(quoted(role.role), quoted(resolved.value(role.role)), fallbacks);
    } else {
        qCWarning(lcFonts).noquote() << QStringLiteral(
                                            "No %1 font files loaded successfully — relying on fallback chain: %2")
                                            .arg(role.role, fallbacks);
    }
}

// Popups are windows of their own and keep the sheet Qt gives them while polishing, which paints
// bands of the window colour around a combo box's list.
class PopupFrameStripper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application and so sees the events of its widgets too; this cheap
        // test comes first to let nearly all of them through.
        if (event->type() != QEvent::Show)
            return false;
        // Menus are not frames, so only list popups (a combo box's, a completer's) get here.
        auto* frame = qobject_cast<QFrame*>(watched);
        if (frame && frame->windowType() == Qt::Popup) {
            // After Qt's own polish; a frame deleted meanwhile takes the timer with it.
            QTimer::singleShot(0, frame, [frame] { frame->setStyleSheet(POPUP_FRAME_QSS); });
        }
        // The event is only observed. Returning true would keep it from the popup.
        return false;
    }
};

}  // namespace

// Each family label must be a key of INTERFACE_FONTS; otherwise bundled_faces finds no file for
// the role, and it stays on its label and fallbacks.
const QList<InterfaceFontRole> INTERFACE_FONT_ROLES = {
    {QStringLiteral("sans"),
     QStringLiteral("Nunito Sans"),
     {"Segoe UI", "Helvetica Neue", "Helvetica", "DejaVu Sans", "Arial", "sans-serif"}},
    {QStringLiteral("serif"),
     QStringLiteral("Lora2"),
     {"Georgia", "Cambria", "DejaVu Serif", "Liberation Serif", "Times New Roman", "serif"}},
};

const FontTable INTERFACE_FONTS = interface_font_table();

namespace {

// The pointer leads into INTERFACE_FONTS, which is constant and lives for the whole run, so a face
// can wait across event-loop turns. This relies on entries() giving the table's own entries rather
// than copies.
struct BundledFace {
    const FontFamilyEntry* family = nullptr;
    QString style;
};

// Lists faces family by family, each in FACE_ORDER. With `ui_only` that is two families of four
// faces, eight entries.
QList<BundledFace> bundled_faces(bool ui_only)
{
    QList<BundledFace> faces;
    for (const FontFamilyEntry& entry : INTERFACE_FONTS.entries()) {
        if (ui_only && !role_of_family(entry.family))
            continue;
        for (const char* style : FACE_ORDER) {
            if (entry.faces.contains(QLatin1String(style)))
                faces.append({&entry, QLatin1String(style)});
        }
    }
    return faces;
}

// Registers the face's file; the first file of a role's family that loads names the role's family.
void register_bundled_face(const BundledFace& face, QMap<QString, QString>& resolved)
{
    const QString& family = face.family->family;
    const QString relative = face.family->faces.value(face.style);
    if (relative.isEmpty())
        return;
    const std::optional<int> id = register_font_file(resolve_asset(relative), family, face.style);
    const InterfaceFontRole* role = role_of_family(family);
    // Only the first face to load gets past here. If the regular file is rejected and the bold one
    // loads, the bold file's family names the role, and the italic then changes nothing.
    if (!id || !role || resolved.contains(role->role))
        return;
    const QStringList families = QFontDatabase::applicationFontFamilies(*id);
    if (!families.isEmpty())
        resolved.insert(role->role, families.first());
}

// The time is checked after each file, so a turn can overrun by part of one file: with a budget of
// 8 ms and files of 3 ms each, it stops after the third, at 9 ms. Results go straight into the
// shared record, where a role that already has a family keeps it.
void register_faces_in_turns(QObject* context, QList<BundledFace> pending, int turn_budget_ms,
                             std::function<void()> done)
{
    QElapsedTimer turn;
    turn.start();
    // At least one file a turn, however small the budget.
    do {
        // An empty list skips this and goes straight to `done`.
        if (!pending.isEmpty())
            register_bundled_face(pending.takeFirst(), registered_fonts().resolved_families);
    } while (!pending.isEmpty() && turn.elapsed() < turn_budget_ms);
    if (pending.isEmpty()) {
        // When everything fits into the first turn, this runs before the caller gets control back.
        // `done` must hold a function, as calling an empty one throws.
        done();
        return;
    }
    // The remaining faces and `done` move from turn to turn, which is why the lambda is mutable.
    // If `context` is deleted, the timer is dropped and `done` is never called.
    QTimer::singleShot(0, context, [=, pending = std::move(pending)]() mutable {
        register_faces_in_turns(context, std::move(pending), turn_budget_ms, std::move(done));
    });
}

}  // namespace

void register_bundled_fonts(bool ui_only)
{
    // Starts empty so that this pass names the roles afresh, whatever an earlier one recorded.
    QMap<QString, QString> resolved;
    for (const BundledFace& face : bundled_faces(ui_only))
        register_bundled_face(face, resolved);
    // Merged rather than assigned: a role for which nothing loaded this time keeps its earlier
    // family.
    for (auto it = resolved.cbegin(); it != resolved.cend(); ++it)
        registered_fonts().resolved_families.insert(it.key(), it.value());
    if (ui_only) {
        for (const InterfaceFontRole& role : INTERFACE_FONT_ROLES)
            log_role_outcome(role, resolved);
    }
}

void register_bundled_fonts_in_turns(QObject* context, int turn_budget_ms, std::function<void()> done)
{
    register_faces_in_turns(context, bundled_faces(false), turn_budget_ms, std::move(done));
}

QString family_for_role(const QString& role)
{
    const InterfaceFontRole* entry = find_role(role);
    if (!entry)
        return QStringLiteral("Serif");
    return registered_fonts().resolved_families.value(role, entry->family_label);
}

QStringList families_for_role(const QString& role)
{
    QStringList chain{family_for_role(role)};
    if (const InterfaceFontRole* entry = find_role(role)) {
        for (const QString& fallback : entry->fallbacks) {
            // A family already in the chain is not repeated: were "sans" resolved to "Arial", it
            // would stand first and be left out further down.
            if (!chain.contains(fallback))
                chain.append(fallback);
        }
    }
    return chain;
}

void apply_ui_font(const QString& role, int point_size)
{
    QFont font;
    font.setFamilies(families_for_role(role));
    // Must be above zero; Qt refuses other point sizes.
    font.setPointSize(point_size);
    font.setStyleStrategy(QFont::PreferAntialias);
    QApplication::setFont(font);
    force_font_on_popup_widgets(font);
}

void force_font_on_popup_widgets(const QFont& font)
{
    // The list is a copy, so a popup view that combo->view() creates on the way does not disturb
    // the loop. Widgets made later are not covered until the next call.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            combo->setFont(font);
            combo->view()->setFont(font);
        } else if (qobject_cast<QMenu*>(widget) || qobject_cast<QAbstractItemView*>(widget)) {
            widget->setFont(font);
        }
    }
}

void install_popup_frame_stripper()
{
    static bool installed = false;
    // A call made before the application exists leaves the flag unset, so a later call can still
    // install the filter.
    if (installed || !QCoreApplication::instance())
        return;
    // The application is the filter's parent and deletes it.
    QCoreApplication::instance()->installEventFilter(new PopupFrameStripper(QCoreApplication::instance()));
    installed = true;
}
