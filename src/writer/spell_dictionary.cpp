/*
 * Opens Enchant dictionaries on demand and answers word checks from a cache.
 * SpellDictionary::open() looks in a table kept for the process, then asks the broker, whose first
 * use prepares the environment before Enchant starts. Each dictionary holds a share of the broker,
 * which therefore lives until the last of them is gone. The table and the verdict caches have no
 * lock, so calls belong on one thread.
 */
#include "writer/spell_dictionary.h"

#include "model/asset_folders.h"
#include "platform/executable_path.h"
#include "platform/guarded.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <enchant.h>

Q_LOGGING_CATEGORY(lcSpell, "writer.spell")

namespace {

const QString ENCHANT_PREFIX_VARIABLE = QStringLiteral("ENCHANT_PREFIX_DIR");
const QString ENCHANT_DICTIONARIES_VARIABLE = QStringLiteral("ENCHANT_DICTIONARIES_PATH");
const QString SEARCH_PATH_VARIABLE = QStringLiteral("PATH");
// Where the packaged program keeps its own Enchant, below the folder that holds the program.
const QString BUNDLED_ENCHANT_DIR = QStringLiteral("enchant/data/mingw64");

// Pasting a large foreign text should not grow the cache without bound; starting afresh costs one
// Enchant call per word seen again.
constexpr qsizetype MAX_CACHED_VERDICTS = 200000;

#ifdef Q_OS_WIN
// Windows ignores case in file names, so two spellings of one folder must count as equal there.
constexpr Qt::CaseSensitivity SEARCH_PATH_CASE = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity SEARCH_PATH_CASE = Qt::CaseSensitive;
#endif

// Drops trailing and doubled slashes, so that two ways of writing a folder compare equal.
QString clean_search_folder(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// Preparing twice (at start-up and when Enchant first starts) must not grow PATH.
bool search_path_starts_with(const QString& search_path, const QString& folder)
{
    // Only the first entry counts: with the folder further back, an earlier entry could supply
    // another Enchant.
    const QStringList entries = search_path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    return !entries.isEmpty()
           && clean_search_folder(entries.first()).compare(clean_search_folder(folder), SEARCH_PATH_CASE) == 0;
}

// The folder the shipped Enchant is looked for in: beside the program, or beside the .app bundle.
QString enchant_base_dir(const QString& executable_dir)
{
    // For /Apps/X.app/Contents/MacOS the three cdUp() calls lead to Contents, X.app and then
    // /Apps. They change `dir` even when a later test fails, so the last return starts again from
    // the argument.
    QDir dir(clean_search_folder(executable_dir));
    if (dir.dirName() == QLatin1String("MacOS") && dir.cdUp() && dir.dirName() == QLatin1String("Contents")
        && dir.cdUp() && dir.cdUp())
        return dir.path();
    return clean_search_folder(executable_dir);
}

void apply_spell_environment(const QHash<QString, QString>& changes)
{
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        qCInfo(lcSpell).noquote() << "setting" << change.key() << "for Enchant:" << change.value();
        qputenv(change.key().toLocal8Bit().constData(), change.value().toLocal8Bit());
    }
}

QHash<QString, QString> current_spell_environment(std::initializer_list<QString> names)
{
    QHash<QString, QString> environment;
    // A variable that is not set is left out, and looking it up later yields an empty string.
    for (const QString& name : names)
        if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
            environment.insert(name, qEnvironmentVariable(name.toLocal8Bit().constData()));
    return environment;
}

std::shared_ptr<EnchantBroker> spell_broker()
{
    // Passes without an application object, when there is no GUI thread to compare with.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    // Runs once for the process, so a failed start is kept as null and not tried again.
    static const std::shared_ptr<EnchantBroker> broker = [] {
        guarded(lcSpell(), "Could not prepare the spell checker's environment:", prepare_spell_environment);
        EnchantBroker* started = enchant_broker_init();
        if (!started)
            qCWarning(lcSpell) << "Enchant did not start; spell checking is off";
        // A shared_ptr made from a null pointer with a deleter still calls that deleter, hence the
        // test inside.
        return std::shared_ptr<EnchantBroker>(started, [](EnchantBroker* b) {
            if (b)
                enchant_broker_free(b);
        });
    }();
    return broker;
}

// Opened dictionaries stay for the process: loading one reads a large word list.
QHash<QString, std::shared_ptr<SpellDictionary>>& open_dictionaries()
{
    static QHash<QString, std::shared_ptr<SpellDictionary>> dictionaries;
    return dictionaries;
}

}  // namespace

std::shared_ptr<SpellDictionary> SpellDictionary::open(const QString& lang)
{
    if (lang.isEmpty())
        return nullptr;
    auto& dictionaries = open_dictionaries();
    if (const auto found = dictionaries.constFind(lang); found != dictionaries.cend())
        return *found;
    std::shared_ptr<EnchantBroker> broker = spell_broker();
    if (!broker)
        return nullptr;
    EnchantDict* dict = enchant_broker_request_dict(broker.get(), lang.toUtf8().constData());
    // A failure is not stored in the table, so a later open() for the same language asks Enchant
    // again.
    if (!dict) {
        qCInfo(lcSpell).noquote() << "no dictionary for" << lang;
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<SpellDictionary> opened(new SpellDictionary(std::move(broker), dict, lang));
    dictionaries.insert(lang, opened);
    return opened;
}

SpellDictionary::SpellDictionary(std::shared_ptr<EnchantBroker> broker, EnchantDict* dict, QString lang)
    : broker_(std::move(broker)), dict_(dict), lang_(std::move(lang))
{
}

// Needs a live broker. At exit the static table, created first, is destroyed after the static
// broker pointer; broker_ keeps the broker alive until this body has run.
SpellDictionary::~SpellDictionary() { enchant_broker_free_dict(broker_.get(), dict_); }

bool SpellDictionary::check(const QString& word) const
{
    if (word.isEmpty())
        return true;
    if (const auto known = verdicts_.constFind(word); known != verdicts_.cend())
        return *known;
    // Enchant takes the length in bytes, so the size comes from the UTF-8 form and not from
    // `word`.
    const QByteArray utf8 = word.toUtf8();
    // Negative is Enchant's error: a word it cannot judge is left unmarked.
    const bool correct = enchant_dict_check(dict_, utf8.constData(), utf8.size()) <= 0;
    // Emptied before the insert, so the cache never holds more than MAX_CACHED_VERDICTS words.
    if (verdicts_.size() >= MAX_CACHED_VERDICTS)
        verdicts_.clear();
    // The verdict after an Enchant error is kept as well, and stands until the cache is emptied.
    verdicts_.insert(word, correct);
    return correct;
}

QStringList SpellDictionary::suggest(const QString& word) const
{
    if (word.isEmpty())
        return {};
    const QByteArray utf8 = word.toUtf8();
    size_t count = 0;
    const auto free_list = [this](char** list) {
        if (list)
            enchant_dict_free_string_list(dict_, list);
    };
    // Enchant allocated the list and must free it; the unique_ptr sees to that on every return,
    // after the strings have been copied.
    const std::unique_ptr<char*, decltype(free_list)> list(
        enchant_dict_suggest(dict_, utf8.constData(), utf8.size(), &count), free_list);
    QStringList suggestions;
    if (!list)
        return suggestions;
    suggestions.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        suggestions.append(QString::fromUtf8(list.get()[i]));
    return suggestions;
}

QHash<QString, QString> bundled_enchant_environment(const QString& executable_dir,
                                                    const QHash<QString, QString>& environment)
{
    QHash<QString, QString> changes;
    const QDir prefix(QDir(enchant_base_dir(executable_dir)).filePath(BUNDLED_ENCHANT_DIR));
    if (!QFileInfo(prefix.path()).isDir())
        return changes;
    const QString native_prefix = QDir::toNativeSeparators(prefix.path());
    // Compared in native form, the form in which it is written, so a second run finds nothing to
    // change.
    if (environment.value(ENCHANT_PREFIX_VARIABLE) != native_prefix)
        changes.insert(ENCHANT_PREFIX_VARIABLE, native_prefix);
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString search_path = environment.value(SEARCH_PATH_VARIABLE);
    // A PATH of /usr/bin becomes the bin folder, a separator and /usr/bin; the next run finds bin
    // in front and leaves it. An empty PATH gets no separator, as that would add an empty entry.
    if (QFileInfo(bin).isDir() && !search_path_starts_with(search_path, bin))
        changes.insert(SEARCH_PATH_VARIABLE, search_path.isEmpty()
                                                 ? QDir::toNativeSeparators(bin)
                                                 : QDir::toNativeSeparators(bin) + QDir::listSeparator() + search_path);
    return changes;
}

void prepare_spell_environment()
{
    // Runs before the application object exists, so the program's folder does not come from Qt.
    apply_spell_environment(
        bundled_enchant_environment(QFileInfo(executable_path()).absolutePath(),
                                    current_spell_environment({ENCHANT_PREFIX_VARIABLE, SEARCH_PATH_VARIABLE})));
    // Independent of whether a packaged Enchant was found. The value is replaced and not extended,
    // so it can be written again on each run without a comparison.
    const QString dictionaries = QDir(_resource_dir()).filePath(QStringLiteral("dictionaries"));
    if (QFileInfo(dictionaries).isDir())
        apply_spell_environment({{ENCHANT_DICTIONARIES_VARIABLE, QDir::toNativeSeparators(dictionaries)}});
}
