#include "model/project_container.h"

#include "model/scene_text_cache.h"
#include "platform/digest.h"
#include "platform/file_limits.h"
#include "platform/json_text.h"
#include "platform/zip_archive.h"

#include <QBuffer>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcContainer, "model.container")

constexpr QByteArrayView ZIP_MAGIC("PK\x03\x04", 4);
constexpr const char* FORMAT_NAME = "tvl-zip";
constexpr int FORMAT_VERSION = 2;
const std::string MANIFEST_ENTRY = "manifest.json";
const std::string ASSET_FOLDER = "assets/";
const std::string ASSET_MARKER_PREFIX = "asset:";
constexpr size_t SHA256_HEX_DIGITS = 64;

const JsonFormat PLAIN_JSON{.indent = 2};

// Where a section keeps images: in the object items of its lists (the list under `list_key`, or
// every list in the object when that is null), under the item keys `keys`.
struct ImagePlaces {
    const char* list_key;
    std::array<const char*, 2> keys;  // unused slots are nullptr
};

// Atlas pictures are Sources items, so these two places hold every image of a project.
constexpr ImagePlaces DESIGNER_IMAGES{"items", {"pixmap_b64", nullptr}};
constexpr ImagePlaces SOURCES_IMAGES{nullptr, {"b64", "thumb_b64"}};

struct Section {
    const char* name;
    const char* entry;
    const char* description;    // what the writer knows the section as
    const char* record_key;     // nullptr: the project section, which holds every key the others do not
    bool holds_list;            // what a record without the key stores: [] rather than {}
    bool needed_for_story;      // a file whose section cannot be read does not open
    const ImagePlaces* images;  // nullptr: the section holds no images
};

// In the order they are written and listed in the manifest.
constexpr std::array<Section, 4> SECTIONS{{
    {"project", "project.json", "the project's settings and cards", nullptr, false, true, nullptr},
    {"writing", "writing/books.json", "the story text", "books", true, true, nullptr},
    {"designer", "designer/state.json", "the designer pages", "designer", false, false, &DESIGNER_IMAGES},
    {"gallery", "gallery/albums.json", "the Sources folders", "gallery_albums", false, false, &SOURCES_IMAGES},
}};
const Section& PROJECT_SECTION = SECTIONS[0];
const Section& STORY_SECTION = SECTIONS[1];

// A hash of an image text from its length and a few stretches spread over it: hashing the whole
// text, hundreds of kilobytes, for every lookup costs more than the rest of a save's image work.
// Texts are still compared whole, so two that share the stretches only share a bucket.
struct SampledTextHash {
    size_t operator()(std::string_view text) const
    {
        constexpr size_t STRETCHES = 16;
        constexpr size_t STRETCH_BYTES = 64;
        size_t hash = std::hash<size_t>{}(text.size());
        const auto mix = [&](std::string_view stretch) {
            hash ^= std::hash<std::string_view>{}(stretch) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        };
        if (text.size() <= STRETCHES * STRETCH_BYTES) {
            mix(text);
            return hash;
        }
        const size_t step = (text.size() - STRETCH_BYTES) / (STRETCHES - 1);
        for (size_t i = 0; i < STRETCHES; ++i)
            mix(text.substr(i * step, STRETCH_BYTES));
        return hash;
    }
};

// The hashes of image texts saved before in this run. Every save (autosave included) must name each
// image by the SHA-256 of its Base64 text; hashing all of a project's images again on each save
// costs more than the rest of the archive, while finding a text here costs one ordinary hash and
// one comparison. Keyed by the whole text, so a hit is always exact; the texts it holds are copies,
// so it is emptied whenever they would exceed a modest budget (a project with more images than
// that simply hashes them anew). Shared by every thread that saves, hence the lock.
class ImageHashCache {
public:
    static ImageHashCache& instance()
    {
        static ImageHashCache cache;
        return cache;
    }

    std::optional<std::string> find(const std::string& text)
    {
        std::lock_guard lock(mutex_);
        const auto it = hashes_.find(text);
        return it == hashes_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    // Takes a text given as an rvalue rather than copying it.
    template <typename Text>
    void insert(Text&& text, const std::string& hash)
    {
        const size_t size = text.size();
        if (size > BUDGET_BYTES)
            return;
        std::lock_guard lock(mutex_);
        if (held_bytes_ + size > BUDGET_BYTES) {
            hashes_.clear();
            held_bytes_ = 0;
        }
        if (hashes_.emplace(std::forward<Text>(text), hash).second)
            held_bytes_ += size;
    }

private:
    static constexpr size_t BUDGET_BYTES = 64 * 1024 * 1024;
    std::mutex mutex_;
    std::unordered_map<std::string, std::string, SampledTextHash> hashes_;
    size_t held_bytes_ = 0;
};

// The entries known in this run to hold what their SHA-256 says, by the checksum and size of their
// bytes: an image's bytes made from the project's own text, found equal to it in a file being
// replaced, or read from a file as it opened and found to be their name's image; a section found
// equal to the text a save made. A save over a file holding such an entry copies it without
// reading it first to compare, which on a project with many pictures costs more than the rest of
// the save; the copy still checks the bytes against their checksum on the way. Shared by every
// thread that saves or opens, hence the lock.
class CheckedEntries {
public:
    static CheckedEntries& instance()
    {
        static CheckedEntries entries;
        return entries;
    }

    void remember(const std::string& hash, const QByteArray& bytes)
    {
        std::lock_guard lock(mutex_);
        stamps_.insert_or_assign(hash, Stamp{zip_checksum(bytes), bytes.size()});
    }

    bool holds(const std::string& hash, const ZipEntryInfo& entry)
    {
        std::lock_guard lock(mutex_);
        const auto known = stamps_.find(hash);
        return known != stamps_.end() && entry.crc == known->second.crc && entry.size == known->second.size;
    }

private:
    struct Stamp {
        quint32 crc;
        qint64 size;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Stamp> stamps_;
};

std::string_view as_view(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

[[noreturn]] void throw_unreadable_file(const QString& path, const QFile& file)
{
    throw ContainerError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
}

QByteArray read_plain_project(const QString& path)
{
    try {
        return read_file_capped(path, MAX_PLAIN_PROJECT_BYTES, QStringLiteral("The project file"));
    } catch (const TooLargeError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw ContainerError(e.what());
    }
}

// Throws ContainerError when the file cannot be opened.
bool has_zip_magic(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw_unreadable_file(path, file);
    return file.read(ZIP_MAGIC.size()).startsWith(ZIP_MAGIC);
}

constexpr int BASE64_PAD = -2;
constexpr int BASE64_SKIPPED = -1;
constexpr std::array<int, 256> BASE64_VALUES = [] {
    std::array<int, 256> table{};
    table.fill(BASE64_SKIPPED);
    const std::string_view alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = int(i);
    table['='] = BASE64_PAD;
    return table;
}();

// Reads Base64 as image fields hold it: characters outside the alphabet (line breaks in mailed or
// pasted images) are skipped, and the padding that completes a group ends the text. False when
// the data characters end in an unpadded partial group. With `out`, also decodes into it: Qt's
// decoder knows neither rule, and is several times slower on images of this size.
bool read_base64(std::string_view text, QByteArray* out = nullptr)
{
    char* write = nullptr;
    if (out) {
        out->resize(qsizetype(text.size() / 4 * 3 + 2));
        write = out->data();
    }
    quint32 bits = 0;
    int group = 0;  // data characters so far in the current group of four
    int pads = 0;
    bool padded = false;
    for (const char c : text) {
        const int value = BASE64_VALUES[static_cast<unsigned char>(c)];
        if (value == BASE64_PAD) {
            // A pad only counts after two data characters; enough of them end the text.
            if (group >= 2 && group + ++pads >= 4) {
                padded = true;
                break;
            }
            continue;
        }
        if (value == BASE64_SKIPPED)
            continue;
        pads = 0;
        bits = (bits << 6) | quint32(value);
        if (++group == 4) {
            if (write) {
                *write++ = char(bits >> 16);
                *write++ = char(bits >> 8);
                *write++ = char(bits);
            }
            group = 0;
            bits = 0;
        }
    }
    if (group != 0 && !padded)
        return false;
    if (write) {
        if (group == 2) {
            *write++ = char(bits >> 4);
        } else if (group == 3) {
            *write++ = char(bits >> 10);
            *write++ = char(bits >> 2);
        }
        out->resize(write - out->constData());
    }
    return true;
}

// A copy of a section value in which every image field holds `replace(field)`. Images are looked
// for only at their fixed places, never by a search of the whole record, so a text elsewhere that
// happens to look like Base64 is never touched; the image texts themselves are never copied.
template <typename Replace>
ordered_json with_images_replaced(const ordered_json& value, const ImagePlaces& places, Replace replace)
{
    const auto is_image_key = [&](const std::string& key) {
        return std::any_of(places.keys.begin(), places.keys.end(), [&](const char* k) { return k && key == k; });
    };
    const auto item_copy = [&](const ordered_json& item) {
        if (!item.is_object())
            return item;
        ordered_json copy = ordered_json::object();
        for (auto it = item.begin(); it != item.end(); ++it)
            copy[it.key()] = is_image_key(it.key()) ? replace(it.value()) : it.value();
        return copy;
    };
    const auto list_copy = [&](const ordered_json& list) {
        if (!list.is_array())
            return list;
        ordered_json copy = ordered_json::array();
        for (const ordered_json& item : list)
            copy.push_back(item_copy(item));
        return copy;
    };
    if (!value.is_object())
        return value;
    ordered_json copy = ordered_json::object();
    for (auto it = value.begin(); it != value.end(); ++it)
        copy[it.key()] = !places.list_key || it.key() == places.list_key ? list_copy(it.value()) : it.value();
    return copy;
}

// "asset:" and the 64 lowercase hexadecimal digits of a SHA-256, nothing else: the hash becomes an
// entry name, so a text such as "asset:../x" from an outside file must stay plain text.
bool is_marker(const ordered_json& field)
{
    if (!field.is_string())
        return false;
    const std::string_view text = field.get_ref<const std::string&>();
    if (!text.starts_with(ASSET_MARKER_PREFIX))
        return false;
    const std::string_view hash = text.substr(ASSET_MARKER_PREFIX.size());
    return hash.size() == SHA256_HEX_DIGITS && std::all_of(hash.begin(), hash.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string marker_hash(const ordered_json& field)
{
    return field.get_ref<const std::string&>().substr(ASSET_MARKER_PREFIX.size());
}

// "An image of the Sources folders (assets/1f0c2a3b4d5e)": one image as the writer is told of it.
QString image_what(const std::string& hash, const Section& section)
{
    return QStringLiteral("An image of %1 (%2)")
        .arg(QLatin1String(section.description), QString::fromStdString((ASSET_FOLDER + hash).substr(0, 19)));
}

// One image a save references: the first Base64 text seen for it (none for a marker already in
// the record: only an earlier archive can hold its bytes) and the section that first uses it.
struct ImageUse {
    const std::string* text = nullptr;
    const Section* section = nullptr;
};

// The assets one save references, in ascending hash order. The texts are the caller's, which
// outlive the save.
class ReferencedAssets {
public:
    // What an image field of `section` holds there: the marker of an inline Base64 image, else the
    // field as it is. The hash is over the Base64 text, not the image, so finding out whether the
    // previous archive holds an image never decodes it.
    ordered_json marker_for(const ordered_json& field, const Section& section)
    {
        if (is_marker(field)) {
            assets_.try_emplace(marker_hash(field), ImageUse{nullptr, &section});
            return field;
        }
        if (!field.is_string())
            return field;
        const std::string& text = field.get_ref<const std::string&>();
        // A colon never occurs in Base64: a text that only looks like a marker is kept as it is.
        if (text.empty() || text.starts_with(ASSET_MARKER_PREFIX))
            return field;
        auto known = hash_by_text_.find(text);
        if (known == hash_by_text_.end()) {
            std::optional<std::string> hash = ImageHashCache::instance().find(text);
            if (!hash) {
                if (!read_base64(text))
                    return field;  // not an image we can store; kept inline as it is
                hash = sha256_hex(text);
                ImageHashCache::instance().insert(text, *hash);
            }
            ImageUse& use = assets_[*hash];
            if (!use.text)
                use = {&text, &section};
            known = hash_by_text_.emplace(text, std::move(*hash)).first;
        }
        return ASSET_MARKER_PREFIX + known->second;
    }

    const std::map<std::string, ImageUse>& by_hash() const { return assets_; }

private:
    std::map<std::string, ImageUse> assets_;
    // An image used in several places is hashed once: comparing texts is far cheaper than SHA-256.
    std::unordered_map<std::string_view, std::string, SampledTextHash> hash_by_text_;
};

// What the writer is told about a part that could not be read: a size refusal gives both sizes,
// anything else `otherwise`.
QString damage_note(const std::runtime_error& error, const QString& otherwise)
{
    return dynamic_cast<const TooLargeError*>(&error) ? QString::fromUtf8(error.what()) : otherwise;
}

// Puts the Base64 text back for the markers of one read; each image is encoded once however often
// it is used. An image that is missing, damaged or too large keeps its marker, so a later save
// carries it on, and is noted in `damage`.
class AssetResolver {
public:
    AssetResolver(ZipReader& archive, QStringList& damage) : archive_(archive), damage_(damage) {}

    // What an image field of `section` reads as: the Base64 text of a marker's image, else the
    // field as it is.
    ordered_json resolved(const ordered_json& field, const Section& section)
    {
        if (!is_marker(field))
            return field;
        const auto [text, first_use] = texts_.try_emplace(field.get_ref<const std::string&>());
        if (first_use)
            text->second = image_text(marker_hash(field), section);
        return text->second ? ordered_json(*text->second) : field;
    }

    // The images read, each once; the resolver forgets them.
    ImageTexts take_texts()
    {
        ImageTexts texts;
        for (auto& [marker, text] : texts_)
            if (text)
                texts.emplace_back(marker.substr(ASSET_MARKER_PREFIX.size()), std::move(*text));
        texts_.clear();
        return texts;
    }

private:
    std::optional<std::string> image_text(const std::string& hash, const Section& section)
    {
        const std::string entry = ASSET_FOLDER + hash;
        const QString what = image_what(hash, section);
        try {
            if (const std::optional<QByteArray> bytes = archive_.read(entry, MAX_IMAGE_BYTES, what))
                return bytes->toBase64().toStdString();
            qCCritical(lcContainer).noquote() << QStringLiteral("tvl: missing asset entry for reference %1")
                                                     .arg(QString::fromStdString(ASSET_MARKER_PREFIX + hash));
            // Only a cut-off archive loses entries: in a whole one, the image was never saved.
            if (archive_.salvaged())
                damage_.append(what + QStringLiteral(" is missing: the file ends before it"));
        } catch (const std::runtime_error& e) {
            qCCritical(lcContainer).noquote() << "tvl: unreadable image" << QString::fromStdString(entry) << e.what();
            damage_.append(damage_note(e, what + QStringLiteral(" is damaged")));
        }
        return std::nullopt;
    }

    ZipReader& archive_;
    QStringList& damage_;
    std::map<std::string, std::optional<std::string>> texts_;  // by marker; no value: not readable
};

const ordered_json& section_value(const ordered_json& data, const Section& section)
{
    static const ordered_json EMPTY_LIST = ordered_json::array();
    static const ordered_json EMPTY_OBJECT = ordered_json::object();
    const ordered_json* value = json_find(data, section.record_key);
    return value ? *value : section.holds_list ? EMPTY_LIST : EMPTY_OBJECT;
}

const ordered_json& section_value(const RecordToWrite& data, const Section& section)
{
    const auto aside = data.aside.find(section.record_key);
    return aside != data.aside.end() ? *aside->second : section_value(data.dict, section);
}

ordered_json project_section(const ordered_json& data)
{
    ordered_json project = ordered_json::object();
    for (auto it = data.begin(); it != data.end(); ++it) {
        const bool split_out = std::any_of(SECTIONS.begin(), SECTIONS.end(), [&](const Section& section) {
            return section.record_key && it.key() == section.record_key;
        });
        if (!split_out)
            project[it.key()] = it.value();
    }
    return project;
}

// The file a save replaces, with its manifest's section hashes: unchanged sections and images it
// already stores are copied from it rather than made again.
class PreviousArchive {
public:
    // No value when the file cannot serve: missing, not an archive, or no usable manifest.
    static std::optional<PreviousArchive> open(const QString& path)
    {
        try {
            if (!has_zip_magic(path))
                return std::nullopt;
            ZipReader archive(path);
            const std::optional<QByteArray> manifest =
                archive.read(MANIFEST_ENTRY, MAX_MANIFEST_BYTES, QStringLiteral("The previous manifest"));
            if (!manifest)
                return std::nullopt;
            const ordered_json parsed = loads(as_view(*manifest));
            std::map<ordered_json, ordered_json> hashes;
            for (const ordered_json& section : json_array(parsed, "sections"))
                if (section.is_object() && section.contains("name") && section.contains("hash"))
                    hashes[section.at("name")] = section.at("hash");
            if (hashes.empty())
                return std::nullopt;
            return PreviousArchive(std::move(archive), std::move(hashes));
        } catch (const std::runtime_error& e) {
            qCDebug(lcContainer).noquote() << QStringLiteral("tvl: not reusing %1: %2").arg(path, e.what());
            return std::nullopt;
        }
    }

    // Copies the previous entry of a section whose content has not changed since: its manifest
    // gives the section the hash of `text`, and its bytes are `text`. A file from elsewhere may
    // list one hash beside other bytes, and copying them would save what the screen never showed.
    // False when it changed or the previous file cannot serve it.
    bool copy_unchanged_section(ZipWriter& zip, const Section& section, const std::string& text,
                                const std::string& hash)
    {
        const auto previous = hashes_.find(section.name);
        return previous != hashes_.end() && previous->second == hash && holds_section(section.entry, text, hash)
               && copy(zip, section.entry);
    }

    // Copies the previous entry of an image only when its bytes are the image its name claims: a
    // file from elsewhere may hold one picture under another's hash, and copying it would swap the
    // pictures. False when they are not, or the previous file cannot serve it.
    bool copy_asset(ZipWriter& zip, const std::string& hash, const ImageUse& use, qint64 max_image_bytes)
    {
        const std::string name = ASSET_FOLDER + hash;
        return !refused_.count(name) && holds_image(name, hash, use.text, max_image_bytes) && copy(zip, name);
    }

    // After a write failed because a copied entry did not read back intact: finds the damaged
    // entries, which later writes make afresh, and forgets the copies. False when none of them is.
    bool refuse_damaged_copies()
    {
        bool any = false;
        for (const std::string& name : std::exchange(copied_, {})) {
            try {
                archive_.read(name, MAX_SECTION_BYTES, QString::fromStdString(name));
            } catch (const std::runtime_error& e) {
                qCWarning(lcContainer).noquote() << QStringLiteral("tvl: writing %1 afresh: %2")
                                                        .arg(QString::fromStdString(name), QString::fromUtf8(e.what()));
                refused_.insert(name);
                any = true;
            }
        }
        return any;
    }

private:
    PreviousArchive(ZipReader archive, std::map<ordered_json, ordered_json> hashes)
        : archive_(std::move(archive)), hashes_(std::move(hashes))
    {
    }

    // Whether the entry holds the image: the bytes of `text`, the image as the project holds it,
    // or, for a marker without its text, bytes whose Base64 text has the SHA-256 `hash`.
    bool holds_image(const std::string& name, const std::string& hash, const std::string* text, qint64 max_image_bytes)
    {
        const ZipEntryInfo* entry = archive_.entry(name);
        if (entry && CheckedEntries::instance().holds(hash, *entry))
            return true;
        try {
            const std::optional<QByteArray> bytes = archive_.read(name, max_image_bytes, QString::fromStdString(name));
            if (!bytes)
                return false;
            QByteArray image;
            if (text ? read_base64(*text, &image) && image == *bytes : sha256_hex(as_view(bytes->toBase64())) == hash) {
                CheckedEntries::instance().remember(hash, *bytes);
                return true;
            }
            return refuse(name, QStringLiteral("its bytes are not the image its name claims"));
        } catch (const std::runtime_error& e) {
            return refuse(name, QString::fromUtf8(e.what()));
        }
    }

    // Whether the entry holds the section text `text`, whose SHA-256 is `hash`.
    bool holds_section(const std::string& name, const std::string& text, const std::string& hash)
    {
        const ZipEntryInfo* entry = archive_.entry(name);
        if (!entry || refused_.count(name))
            return false;
        if (CheckedEntries::instance().holds(hash, *entry))
            return true;
        try {
            // No larger than the text: an entry of another size is another text.
            const std::optional<QByteArray> bytes =
                archive_.read(name, qint64(text.size()), QString::fromStdString(name));
            if (bytes && as_view(*bytes) == text) {
                CheckedEntries::instance().remember(hash, *bytes);
                return true;
            }
            return refuse(name, QStringLiteral("its bytes are not the section its manifest names"));
        } catch (const std::runtime_error& e) {
            return refuse(name, QString::fromUtf8(e.what()));
        }
    }

    // An entry found wanting is never reused in this save: it is written afresh.
    bool refuse(const std::string& name, const QString& why)
    {
        qCWarning(lcContainer).noquote() << QStringLiteral("tvl: not reusing %1: %2").arg(QString::fromStdString(name), why);
        refused_.insert(name);
        return false;
    }

    bool copy(ZipWriter& zip, const std::string& name)
    {
        if (refused_.count(name) || !zip.add_copy(name, archive_))
            return false;
        copied_.push_back(name);
        return true;
    }

    ZipReader archive_;
    std::map<ordered_json, ordered_json> hashes_;  // section name -> hash, as the manifest held them
    std::vector<std::string> copied_;              // by the write under way
    std::set<std::string> refused_;                // found damaged: written afresh
};

void write_assets(ZipWriter& zip, const ReferencedAssets& assets, std::optional<PreviousArchive>& previous,
                  qint64 max_image_bytes)
{
    for (const auto& [hash, use] : assets.by_hash()) {
        if (previous && previous->copy_asset(zip, hash, use, max_image_bytes))
            continue;
        std::optional<QByteArray> bytes;
        if (use.text)
            read_base64(*use.text, &bytes.emplace());
        if (bytes && bytes->size() > max_image_bytes)
            throw_too_large(image_what(hash, *use.section), bytes->size(), max_image_bytes);
        if (!bytes) {
            qCCritical(lcContainer).noquote()
                << QStringLiteral("tvl: asset %1 referenced but no bytes available to write (neither in previous "
                                  "archive nor new images)")
                       .arg(QString::fromStdString(hash));
            continue;
        }
        CheckedEntries::instance().remember(hash, *bytes);
        zip.add(ASSET_FOLDER + hash, *bytes);
    }
}

// The bytes of an entry of at most `max_bytes`; none when the archive has no such entry. Throws
// ContainerError or TooLargeError naming the entry.
std::optional<QByteArray> read_entry_bytes(ZipReader& archive, const std::string& name, qint64 max_bytes,
                                           const QString& what)
{
    try {
        return archive.read(name, max_bytes, what);
    } catch (const ZipError& e) {
        throw ContainerError("Malformed .tvl container: " + std::string(e.what()));
    }
}

// Throws ContainerError naming the entry.
ordered_json parse_entry(const QByteArray& bytes, const std::string& name)
{
    try {
        return loads(as_view(bytes));
    } catch (const JsonError& e) {
        throw ContainerError("Malformed .tvl container: " + name + " is not valid JSON (" + e.what() + ")");
    }
}

// A JSON entry of at most `max_bytes`; no value when the archive has no such entry.
std::optional<ordered_json> read_json_entry(ZipReader& archive, const std::string& name, qint64 max_bytes,
                                            const QString& what)
{
    const std::optional<QByteArray> bytes = read_entry_bytes(archive, name, max_bytes, what);
    if (!bytes)
        return std::nullopt;
    return parse_entry(*bytes, name);
}

// The layout is fixed, so the manifest only tells whether a newer program wrote the file, and
// which sections it wrote: one of those that is missing was lost, not left out by an older
// version. Returns the entry names of the sections listed.
std::set<std::string> check_manifest(ZipReader& archive)
{
    ordered_json manifest;
    try {
        std::optional<ordered_json> stored =
            read_json_entry(archive, MANIFEST_ENTRY, MAX_MANIFEST_BYTES, QStringLiteral("The manifest"));
        if (!stored)
            return {};
        manifest = std::move(*stored);
    } catch (const std::runtime_error&) {
        // A damaged entry or broken JSON: unusable like a manifest that is not an object.
    }
    if (!manifest.is_object()) {
        qCWarning(lcContainer) << "tvl manifest unreadable; proceeding with fixed layout.";
        return {};
    }
    const std::optional<qint64> version = json_optional_int(manifest, "version");
    if (version && *version > FORMAT_VERSION)
        qCWarning(lcContainer).noquote()
            << QStringLiteral("tvl container version %1 is newer than supported %2; attempting best-effort read.")
                   .arg(*version)
                   .arg(FORMAT_VERSION);
    std::set<std::string> listed;
    for (const ordered_json& section : json_array(manifest, "sections"))
        if (const std::optional<QString> entry = json_optional_string(section, "entry"))
            listed.insert(entry->toStdString());
    return listed;
}

using SectionTexts = std::array<std::string, SECTIONS.size()>;

// The text of one section of a record, with images replaced by their markers.
std::string section_text(const RecordToWrite& data, const Section& section, ReferencedAssets& assets)
{
    if (!section.record_key)
        return dumps(project_section(data.dict), CANONICAL_JSON);
    if (&section == &STORY_SECTION)
        return SceneTextCache::instance().story_text(section_value(data, section), data.story.get());
    if (!section.images)
        return dumps(section_value(data, section), CANONICAL_JSON);
    return dumps(with_images_replaced(section_value(data, section), *section.images,
                                      [&](const ordered_json& field) { return assets.marker_for(field, section); }),
                 CANONICAL_JSON);
}

// The section texts of a record and their hashes, in section order.
struct MadeSections {
    SectionTexts texts;
    SectionTexts hashes;
};

MadeSections made_sections(const RecordToWrite& data, ReferencedAssets& assets)
{
    MadeSections made;
    // The story is by far the largest section: it is hashed on a thread of its own while the
    // others are made.
    const size_t story = size_t(&STORY_SECTION - SECTIONS.data());
    made.texts[story] = section_text(data, STORY_SECTION, assets);
    std::future<std::string> story_hash =
        std::async(std::launch::async, [&text = made.texts[story]] { return sha256_hex(text); });
    for (size_t i = 0; i < SECTIONS.size(); ++i) {
        if (i == story)
            continue;
        made.texts[i] = section_text(data, SECTIONS[i], assets);
        made.hashes[i] = sha256_hex(made.texts[i]);
    }
    made.hashes[story] = story_hash.get();
    return made;
}

// "The story text (writing/books.json)".
QString section_what(const Section& section)
{
    QString text = QString::fromUtf8(section.description);
    text[0] = text[0].toUpper();
    return text + QStringLiteral(" (%1)").arg(QLatin1String(section.entry));
}

// Refuses sections the reader would not take back: their parts would open empty.
void check_section_sizes(const MadeSections& made, qint64 max_section_bytes)
{
    for (size_t i = 0; i < SECTIONS.size(); ++i)
        if (const qint64 size = qint64(made.texts[i].size()); size > max_section_bytes)
            throw_too_large(section_what(SECTIONS[i]), size, max_section_bytes);
}

[[noreturn]] void throw_missing(const Section& section)
{
    throw ContainerError("Malformed .tvl container: " + std::string(section.entry) + " is missing from the file");
}

// A section of the archive; no value when it has none. One the story needs throws when it cannot
// be read; any other is noted in `damage` and reads as empty. `lost_if_missing`: the archive was
// written with the section, so its absence is damage rather than an older layout.
std::optional<ordered_json> read_section(ZipReader& archive, const Section& section, bool lost_if_missing,
                                         QStringList& damage)
{
    const QString what = section_what(section);
    std::optional<ordered_json> value;
    try {
        value = read_json_entry(archive, section.entry, MAX_SECTION_BYTES, what);
        if (!value && lost_if_missing)
            throw_missing(section);
    } catch (const std::runtime_error& e) {
        if (section.needed_for_story)
            throw;
        qCCritical(lcContainer).noquote() << "tvl: unreadable section" << section.entry << e.what();
        damage.append(damage_note(e, what + QStringLiteral(" could not be read")));
        return section.holds_list ? ordered_json::array() : ordered_json::object();
    }
    return value;
}

// The story section, by far the largest: read at once and parsed on a thread of its own while the
// other sections are read. It is needed for the story, so whatever fails throws.
class StoryReading {
public:
    explicit StoryReading(ZipReader& archive)
        : bytes_(read_entry_bytes(archive, STORY_SECTION.entry, MAX_SECTION_BYTES, section_what(STORY_SECTION))),
          parsed_(std::async(std::launch::async, [this]() -> std::optional<ordered_json> {
              if (!bytes_)
                  return std::nullopt;
              return parse_entry(*bytes_, STORY_SECTION.entry);
          }))
    {
    }

    std::optional<ordered_json> section(bool lost_if_missing)
    {
        std::optional<ordered_json> value = parsed_.get();
        if (!value && lost_if_missing)
            throw_missing(STORY_SECTION);
        return value;
    }

    // The section's bytes, once `section` has been taken; empty when the archive has none.
    QByteArray take_text() { return bytes_ ? std::move(*bytes_) : QByteArray(); }

private:
    std::optional<QByteArray> bytes_;
    std::future<std::optional<ordered_json>> parsed_;  // declared after bytes_, so it ends first
};

ProjectRead read_archive(const QString& path)
{
    std::optional<ZipReader> opened;
    try {
        opened.emplace(path);
    } catch (const ZipError& e) {
        throw ContainerError("Malformed .tvl container: " + std::string(e.what()));
    }
    ZipReader& archive = *opened;
    const std::set<std::string> listed = check_manifest(archive);
    ProjectRead read;
    StoryReading story(archive);
    std::optional<ordered_json> record = read_section(archive, PROJECT_SECTION, false, read.damage);
    if (!record)
        throw ContainerError("Malformed .tvl container: missing " + std::string(PROJECT_SECTION.entry));
    if (!record->is_object())
        throw ContainerError("Malformed .tvl container: project.json is not a JSON object");

    // An entry of its own wins; an older archive keeps books and images inline in project.json.
    // The split-out keys end the record in section order, so both layouts read to the same record.
    AssetResolver assets(archive, read.damage);
    for (const Section& section : SECTIONS) {
        if (!section.record_key)
            continue;
        // A manifest that lists the section, or a cut-off archive whose project.json does not hold
        // it inline as older versions did, says it was written and lost.
        const bool lost_if_missing =
            listed.count(section.entry) || (archive.salvaged() && !record->contains(section.record_key));
        std::optional<ordered_json> stored = &section == &STORY_SECTION
                                                 ? story.section(lost_if_missing)
                                                 : read_section(archive, section, lost_if_missing, read.damage);
        ordered_json value = stored ? std::move(*stored) : section_value(*record, section);
        record->erase(section.record_key);
        const auto resolve = [&](const ordered_json& field) { return assets.resolved(field, section); };
        (*record)[section.record_key] =
            section.images ? with_images_replaced(value, *section.images, resolve) : std::move(value);
    }
    read.record = std::move(*record);
    read.story_text = story.take_text();
    read.image_texts = assets.take_texts();
    return read;
}

// Writes the archive of the section texts and assets to `out`, copying what `previous` holds;
// `before_writing` learns its size just before.
void write_entries(const MadeSections& made, const ReferencedAssets& assets, std::optional<PreviousArchive>& previous,
                   const ContainerLimits& limits, QIODevice& out,
                   const std::function<void(qint64 size)>& before_writing)
{
    ZipWriter zip(out);  // reads the section texts only when it closes, below
    ordered_json manifest_sections = ordered_json::array();
    int reused = 0;
    for (size_t i = 0; i < SECTIONS.size(); ++i) {
        const Section& section = SECTIONS[i];
        if (previous && previous->copy_unchanged_section(zip, section, made.texts[i], made.hashes[i])) {
            ++reused;
        } else {
            const std::string& text = made.texts[i];
            zip.add(section.entry, QByteArray::fromRawData(text.data(), qsizetype(text.size())));
        }
        manifest_sections.push_back({{"entry", section.entry}, {"hash", made.hashes[i]}, {"name", section.name}});
    }
    write_assets(zip, assets, previous, limits.image_bytes);
    const ordered_json manifest{{"asset_count", assets.by_hash().size()},
                                {"format", FORMAT_NAME},
                                {"sections", std::move(manifest_sections)},
                                {"version", FORMAT_VERSION}};
    const std::string manifest_text = dumps(manifest, CANONICAL_JSON);
    if (const qint64 size = qint64(manifest_text.size()); size > limits.manifest_bytes)
        throw_too_large(QStringLiteral("The manifest (%1)").arg(QString::fromStdString(MANIFEST_ENTRY)), size,
                        limits.manifest_bytes);
    zip.add(MANIFEST_ENTRY, QByteArray::fromRawData(manifest_text.data(), qsizetype(manifest_text.size())));
    if (before_writing)
        before_writing(zip.stored_size());
    zip.close();
    if (previous)
        qCDebug(lcContainer, "tvl incremental save: reused %d/%d sections verbatim", reused, int(SECTIONS.size()));
}

// Writes the archive of `data` to `out`; `before_writing` learns its size just before. Every size
// is checked before the first byte is written.
void write_sections_and_assets(const RecordToWrite& data, const std::optional<QString>& previous_path,
                               const ContainerLimits& limits, QIODevice& out,
                               const std::function<void(qint64 size)>& before_writing)
{
    if (!data.dict.is_object())
        throw ContainerError("Cannot save: the project record is not a JSON object");
    for (const auto& record : data.aside) {
        const std::string& key = record.first;
        if (std::none_of(SECTIONS.begin(), SECTIONS.end(),
                         [&](const Section& section) { return section.record_key && key == section.record_key; }))
            throw ContainerError("Cannot save: the record \"" + key + "\" has no section of its own");
    }
    ReferencedAssets assets;
    const MadeSections made = made_sections(data, assets);
    check_section_sizes(made, limits.section_bytes);
    std::optional<PreviousArchive> previous = previous_path ? PreviousArchive::open(*previous_path) : std::nullopt;
    const qint64 start = out.pos();
    // Copied entries are only checked as they are written: a damaged one costs a second write
    // that makes it afresh, never the save.
    for (;;) {
        try {
            write_entries(made, assets, previous, limits, out, before_writing);
            return;
        } catch (const ZipEntryDamagedError&) {
            if (!previous || !previous->refuse_damaged_copies())
                throw;
            if (!out.seek(start))
                throw ContainerError("Cannot write the archive again: " + out.errorString().toStdString());
        }
    }
}

void build_archive(const RecordToWrite& data, const std::optional<QString>& previous_path,
                   const ContainerLimits& limits, QIODevice& out,
                   const std::function<void(qint64 size)>& before_writing)
{
    try {
        write_sections_and_assets(data, previous_path, limits, out, before_writing);
    } catch (const ZipError& e) {
        throw ContainerError(e.what());
    }
}

}  // namespace

QByteArray write_bytes(const RecordToWrite& data, const std::optional<QString>& previous_path,
                       const ContainerLimits& limits)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Grown once to its final size rather than doubling from empty.
    build_archive(data, previous_path, limits, buffer, [&](qint64 size) { bytes.reserve(size); });
    return bytes;
}

void write_archive(const RecordToWrite& data, const std::optional<QString>& previous_path, QIODevice& out,
                   const ContainerLimits& limits)
{
    build_archive(data, previous_path, limits, out, {});
}

std::optional<ordered_json> read_container(const QString& path)
{
    if (!has_zip_magic(path))
        return std::nullopt;
    return read_archive(path).record;
}

ProjectRead read_project_file(const QString& path)
{
    if (has_zip_magic(path))
        return read_archive(path);
    return {loads(as_view(read_plain_project(path))), {}};
}

ordered_json read_tvl_dict(const QString& path) { return read_project_file(path).record; }

void learn_story_text(const QByteArray& story_text, const QList<std::shared_ptr<const Scene>>& scenes)
{
    ordered_json books;
    try {
        books = loads(as_view(story_text));
    } catch (const JsonError& e) {
        qCDebug(lcContainer) << "tvl: story text not learnt:" << e.what();
        return;
    }
    SceneTextCache::instance().learn(books, scenes);
}

void learn_image_texts(ImageTexts texts)
{
    for (auto& [hash, text] : texts) {
        if (sha256_hex(text) == hash) {
            // The text was made from the entry's bytes as the file opened.
            QByteArray bytes;
            read_base64(text, &bytes);
            CheckedEntries::instance().remember(hash, bytes);
            ImageHashCache::instance().insert(std::move(text), hash);
        } else
            qCDebug(lcContainer).noquote()
                << "tvl: image" << QString::fromStdString(hash) << "not learnt: its name is not its hash";
    }
}

void write_tvl_dict(const QString& path, const ordered_json& data, bool as_container)
{
    const QByteArray bytes = as_container ? write_bytes(data) : QByteArray::fromStdString(dumps(data, PLAIN_JSON));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw ContainerError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

bool is_container_file(const QString& path)
{
    try {
        return has_zip_magic(path);
    } catch (const ContainerError&) {
        return false;  // an unreadable file is no container
    }
}
