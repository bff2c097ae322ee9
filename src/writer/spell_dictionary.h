// Spell checking through Enchant: one broker for the process, one shared dictionary per language,
// and a verdict cache per dictionary so that re-checking a long document is hash lookups.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

typedef struct str_enchant_broker EnchantBroker;
typedef struct str_enchant_dict EnchantDict;

class SpellDictionary {
public:
    // The dictionary of `lang` ("en_US"), shared by every caller; none when Enchant has no
    // dictionary for it. The first call prepares the environment and starts Enchant. GUI thread only.
    static std::shared_ptr<SpellDictionary> open(const QString& lang);

    ~SpellDictionary();
    SpellDictionary(const SpellDictionary&) = delete;
    SpellDictionary& operator=(const SpellDictionary&) = delete;

    const QString& lang() const { return lang_; }
    // True when the dictionary accepts `word` (an empty word is accepted). Each word is asked of
    // Enchant once; later checks are a lookup.
    bool check(const QString& word) const;
    // Enchant's suggestions for `word`, in Enchant's order.
    QStringList suggest(const QString& word) const;
    // How many verdicts are remembered.
    qsizetype cached_verdicts() const { return verdicts_.size(); }

private:
    SpellDictionary(std::shared_ptr<EnchantBroker> broker, EnchantDict* dict, QString lang);

    std::shared_ptr<EnchantBroker> broker_;  // outlives every dictionary it handed out
    EnchantDict* dict_;
    QString lang_;
    mutable QHash<QString, bool> verdicts_;
};

// What the program changes in the environment so that Enchant uses the copy packaged beside it
// (Windows and macOS packages): ENCHANT_PREFIX_DIR points at that copy, and its `bin`, when it
// has one, comes first on PATH. `executable_dir` is the program's folder; inside a macOS bundle
// (…/Contents/MacOS) the folder holding the bundle is searched instead. Returns only the
// variables to change, with their new values; empty when no copy is shipped.
QHash<QString, QString> bundled_enchant_environment(const QString& executable_dir,
                                                    const QHash<QString, QString>& environment);

// Runs before Enchant starts, also before any Qt application exists: applies
// bundled_enchant_environment() for the running program's folder and points
// ENCHANT_DICTIONARIES_PATH at the resource folder's `dictionaries` when it has one.
void prepare_spell_environment();
