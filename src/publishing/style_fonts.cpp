/*
 * Makes the book fonts known to Qt's font database and keeps a two-way map between table names and
 * registered names. Loading passes each table entry to load_book_family, either in one loop or in
 * slices chained by zero-delay timers, and each success is recorded in one process-wide
 * StyleFontState. The name lookups and the cache of @font-face rules use that same state. Loading
 * returns the available families without publishing them: available_fonts stays empty until
 * set_available_fonts gets a list.
 */
#include "publishing/style_fonts.h"

#include "model/asset_folders.h"
#include "model/font_tables.h"
#include "platform/application_fonts.h"
#include "publishing/font_face_css.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QTimer>

#include <optional>

Q_LOGGING_CATEGORY(lcStyleFonts, "publishing.styles.fonts")

namespace {

const QString TORVEL_FAMILY_PREFIX = QStringLiteral("Torvel ");
const char* const FACE_KEYS[] = {"regular", "bold", "italic", "bold_italic"};

// Shared by the GUI and publish runs on pool threads, hence the lock.
class StyleFontState {
public:
    // Returns a copy, so callers can walk the list without holding the lock.
    QStringList available() const
    {
        QMutexLocker lock(&mutex_);
        return available_;
    }
    void set_available(const QStringList& families)
    {
        QMutexLocker lock(&mutex_);
        available_ = families;
    }
    // Both directions change under one lock, so no reader can come between the two inserts.
    void remember(const QString& key, const QString& registered)
    {
        QMutexLocker lock(&mutex_);
        registered_by_key_.insert(key, registered);
        key_by_registered_.insert(registered, key);
    }
    QString registered_name(const QString& key) const
    {
        QMutexLocker lock(&mutex_);
        // A name that was never recorded comes back unchanged, so callers need no separate case
        // for it.
        return registered_by_key_.value(key, key);
    }
    QString key_of(const QString& registered) const
    {
        QMutexLocker lock(&mutex_);
        return key_by_registered_.value(registered, registered);
    }
    // The cached rules of a family, building them once.
    template <typename Build>
    QString font_face_css(const QString& family, Build&& build)
    {
        {
            QMutexLocker lock(&mutex_);
            const auto known = font_face_css_.constFind(family);
            if (known != font_face_css_.cend())
                return known.value();
        }
        // The lock is released while building: style_font_face_css passes a build that calls
        // key_of, which takes this same non-recursive mutex and would deadlock. Two threads may
        // therefore both miss and build the same family; the later insert replaces the earlier
        // one. An empty result is cached too.
        const QString css = build();
        QMutexLocker lock(&mutex_);
        font_face_css_.insert(family, css);
        return css;
    }

private:
    mutable QMutex mutex_;
    QStringList available_;
    QHash<QString, QString> registered_by_key_;
    QHash<QString, QString> key_by_registered_;
    QHash<QString, QString> font_face_css_;
};

StyleFontState& state()
{
    // Constructed on first use; C++ guarantees that concurrent first calls construct it only once.
    static StyleFontState instance;
    return instance;
}

// Registers one family's face files; the name the regular face declares, when it loaded.
std::optional<QString> register_family(const FontFamilyEntry& entry)
{
    // Stays empty unless the regular face loads. Other faces are still registered, but do not make
    // the family count on their own.
    std::optional<QString> registered;
    for (const char* face : FACE_KEYS) {
        const QString relative = entry.faces.value(QString::fromLatin1(face));
        if (relative.isEmpty())
            continue;
        const QString file = resolve_asset(relative);
        if (!QFileInfo::exists(file)) {
            qCWarning(lcStyleFonts).noquote()
                << QStringLiteral("BOOK font file missing: %1 (%2, %3)").arg(file, entry.family, QLatin1String(face));
            continue;
        }
        // Each file once per process: the interface fonts and the Writer may have added it already.
        const std::optional<int> id = add_application_font_once(file);
        if (!id) {
            qCWarning(lcStyleFonts).noquote() << QStringLiteral("Font file refused: %1 (%2)").arg(file, entry.family);
            continue;
        }
        if (qstrcmp(face, "regular") != 0)
            continue;
        // The font file decides its own name, and the entry's name stands in if Qt reports none.
        // An entry "Asap" whose file declares "Torvel Asap" is logged and returns the latter.
        const QString declared = QFontDatabase::applicationFontFamilies(*id).value(0, entry.family);
        if (declared != entry.family)
            qCWarning(lcStyleFonts).noquote()
                << QStringLiteral("Font family '%1' registered as '%2'").arg(entry.family, declared);
        registered = declared;
    }
    return registered;
}

// Makes one family available; true when it is.
bool load_book_family(const FontFamilyEntry& entry)
{
    // Families registered at start-up are not registered again: that would parse every file anew.
    // (hasFamily, not families(): the list names a family that two foundries offer "Name [Foundry]".)
    std::optional<QString> registered;
    if (QFontDatabase::hasFamily(entry.family))
        registered = entry.family;
    else if (QFontDatabase::hasFamily(TORVEL_FAMILY_PREFIX + entry.family))
        registered = TORVEL_FAMILY_PREFIX + entry.family;
    else
        registered = register_family(entry);
    // Families found already registered are recorded as well; otherwise registered_font_name would
    // not know about the prefixed ones.
    if (registered)
        state().remember(entry.family, *registered);
    return registered.has_value();
}

void load_families_in_turns(QObject* context, qsizetype next, QStringList loaded, int turn_budget_ms,
                            std::function<void(const QStringList&)> done)
{
    const QList<FontFamilyEntry>& entries = font_tables().BOOK_FONTS.entries();
    QElapsedTimer turn;
    turn.start();
    // At least one family a turn, however small the budget.
    do {
        // The bounds check covers an empty table: the first pass loads nothing, and done then gets
        // an empty list.
        if (next < entries.size() && load_book_family(entries[next]))
            loaded.append(entries[next].family);
        // Advances after a failure too, so a family that cannot load is passed over rather than
        // tried again.
        ++next;
    } while (next < entries.size() && turn.elapsed() < turn_budget_ms);
    // When everything fits into the first turn, done runs before the original call returns.
    if (next >= entries.size()) {
        done(loaded);
        return;
    }
    // The zero timer lets the event loop run between turns, and Qt drops the call if context is
    // destroyed first. The lambda is mutable so that it can move the list and callback onwards
    // instead of copying them.
    QTimer::singleShot(0, context, [=, loaded = std::move(loaded), done = std::move(done)]() mutable {
        load_families_in_turns(context, next, std::move(loaded), turn_budget_ms, std::move(done));
    });
}

}  // namespace

QStringList load_book_fonts()
{
    QStringList loaded;
    for (const FontFamilyEntry& entry : font_tables().BOOK_FONTS.entries())
        if (load_book_family(entry))
            loaded.append(entry.family);
    return loaded;
}

void load_book_fonts_in_turns(QObject* context, int turn_budget_ms, std::function<void(const QStringList&)> done)
{
    load_families_in_turns(context, 0, {}, turn_budget_ms, std::move(done));
}

QStringList available_fonts() { return state().available(); }

void set_available_fonts(const QStringList& families) { state().set_available(families); }

QString registered_font_name(const QString& key) { return state().registered_name(key); }

QString book_key_of_registered(const QString& registered_name) { return state().key_of(registered_name); }

QString style_font_face_css(const QString& family)
{
    // The key finds the font files, while the rules are declared under the name as given. The
    // cache uses the given name, so a table name and a differing registered name have separate
    // entries.
    return state().font_face_css(family,
                                 [&] { return build_book_font_face_css(book_key_of_registered(family), family); });
}
