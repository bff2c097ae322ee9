#include "model/project_container.h"

#include "platform/digest.h"

#include "platform/json_text.h"

#include <QBuffer>
#include <QFile>
#include <QLoggingCategory>

#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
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

// Every entry gets the same time and attributes, so unchanged content gives unchanged bytes.
// 1980-01-01 00:00:00 is the earliest time a ZIP entry can hold.
constexpr zip_uint16_t ENTRY_DOS_TIME = 0;
constexpr zip_uint16_t ENTRY_DOS_DATE = (1 << 5) | 1;  // year 1980 + 0, month 1, day 1
constexpr zip_uint32_t ENTRY_ATTRIBUTES = 0644 << 16;  // rw-r--r--, no file-type bits

// Sorted keys and no blanks: equal content is equal bytes, which is how a save recognises an
// unchanged section by its hash.
const JsonFormat CANONICAL_JSON{.item_separator = ",", .key_separator = ":", .ensure_ascii = false, .sort_keys = true};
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
    const char* record_key;     // nullptr: the project section, which holds every key the others do not
    bool holds_list;            // what a record without the key stores: [] rather than {}
    const ImagePlaces* images;  // nullptr: the section holds no images
};

// In the order they are written and listed in the manifest.
constexpr std::array<Section, 4> SECTIONS{{
    {"project", "project.json", nullptr, false, nullptr},
    {"writing", "writing/books.json", "books", true, nullptr},
    {"designer", "designer/state.json", "designer", false, &DESIGNER_IMAGES},
    {"gallery", "gallery/albums.json", "gallery_albums", false, &SOURCES_IMAGES},
}};
const Section& PROJECT_SECTION = SECTIONS[0];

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

    void insert(const std::string& text, const std::string& hash)
    {
        if (text.size() > BUDGET_BYTES)
            return;
        std::lock_guard lock(mutex_);
        if (held_bytes_ + text.size() > BUDGET_BYTES) {
            hashes_.clear();
            held_bytes_ = 0;
        }
        if (hashes_.emplace(text, hash).second)
            held_bytes_ += text.size();
    }

private:
    static constexpr size_t BUDGET_BYTES = 64 * 1024 * 1024;
    std::mutex mutex_;
    std::unordered_map<std::string, std::string> hashes_;
    size_t held_bytes_ = 0;
};

std::string_view as_view(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

[[noreturn]] void throw_unreadable_file(const QString& path, const QFile& file)
{
    throw ContainerError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw_unreadable_file(path, file);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw_unreadable_file(path, file);
    return bytes;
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

struct ZipFree {
    void operator()(zip_t* archive) const { zip_discard(archive); }
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

class ZipErrorText {
public:
    ZipErrorText() { zip_error_init(&error_); }
    ~ZipErrorText() { zip_error_fini(&error_); }
    ZipErrorText(const ZipErrorText&) = delete;
    ZipErrorText& operator=(const ZipErrorText&) = delete;
    zip_error_t* get() { return &error_; }
    std::string text() { return zip_error_strerror(&error_); }

private:
    zip_error_t error_;
};

// An archive file open for reading; libzip reads only the entries asked for.
class ZipReader {
public:
    // Throws ContainerError when the file is not a readable archive.
    explicit ZipReader(const QString& path)
    {
        ZipErrorText error;
        zip_source_t* source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, error.get());
        if (source) {
            archive_.reset(zip_open_from_source(source, ZIP_RDONLY, error.get()));
            if (!archive_)
                zip_source_free(source);  // a failed open leaves the source with us
        }
        if (!archive_)
            throw ContainerError("Malformed .tvl container: not a readable ZIP archive (" + error.text() + ")");
    }

    // The entry's bytes, or no value when there is no such entry. Throws ContainerError when the
    // entry is there but does not read back intact.
    std::optional<QByteArray> read(const std::string& name)
    {
        const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
        if (index < 0)
            return std::nullopt;
        zip_stat_t stat;
        zip_stat_init(&stat);
        std::unique_ptr<zip_file_t, ZipFree> file;
        if (zip_stat_index(archive_.get(), zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            file.reset(zip_fopen_index(archive_.get(), zip_uint64_t(index), 0));
        if (!file)
            throw_unreadable(name, zip_strerror(archive_.get()));
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, zip_uint64_t(bytes.size() - got));
            if (n <= 0)
                break;
            got += qsizetype(n);
        }
        // libzip checks the CRC only when a read reaches the end of the entry.
        char past_end = 0;
        if (got != bytes.size() || zip_fread(file.get(), &past_end, 1) != 0)
            throw_unreadable(name, zip_file_strerror(file.get()));
        return bytes;
    }

private:
    [[noreturn]] static void throw_unreadable(const std::string& name, const char* reason)
    {
        throw ContainerError("Malformed .tvl container: cannot read " + name + " (" + reason + ")");
    }

    std::unique_ptr<zip_t, ZipFree> archive_;
};

// Where libzip writes an archive: straight into a device (the save file itself, or a buffer), so
// the archive is never held whole in memory. libzip writes each entry's header again once the
// entry's data is written, so the device must be able to seek back.
class DeviceOutput {
public:
    explicit DeviceOutput(QIODevice& out) : out_(out), start_(out.pos()) { zip_error_init(&error_); }
    ~DeviceOutput() { zip_error_fini(&error_); }
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    // What the device said when it refused to write or seek; empty when it never did.
    const QString& device_error() const { return device_error_; }

    static zip_int64_t command(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        return static_cast<DeviceOutput*>(state)->run(data, length, cmd);
    }

private:
    zip_int64_t run(void* data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT:
            // There is no archive to read yet: libzip then starts a new one.
            zip_error_set(&error_, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:  // the caller discards what was written
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_WRITE:
            if (out_.write(static_cast<const char*>(data), qint64(length)) != qint64(length))
                return device_failed(ZIP_ER_WRITE);
            return zip_int64_t(length);
        case ZIP_SOURCE_TELL_WRITE:
            return out_.pos() - start_;
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t offset = zip_source_seek_compute_offset(
                zip_uint64_t(out_.pos() - start_), zip_uint64_t(out_.size() - start_), data, length, &error_);
            if (offset < 0)
                return -1;
            return out_.seek(start_ + offset) ? 0 : device_failed(ZIP_ER_SEEK);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        default:  // reading: never asked of an archive that is only written
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t device_failed(int zip_error)
    {
        device_error_ = out_.errorString();
        zip_error_set(&error_, zip_error, 0);
        return -1;
    }

    QIODevice& out_;
    const qint64 start_;
    zip_error_t error_;
    QString device_error_;
};

// Writes an archive to a device: every entry stored, with the fixed time and attributes.
class ZipWriter {
    static constexpr qint64 LOCAL_HEADER_BYTES = 30;
    static constexpr qint64 DIRECTORY_ENTRY_BYTES = 46;
    static constexpr qint64 END_RECORD_BYTES = 22;

public:
    explicit ZipWriter(QIODevice& out) : output_(out)
    {
        ZipErrorText error;
        zip_source_t* source = zip_source_function_create(&DeviceOutput::command, &output_, error.get());
        if (source) {
            archive_.reset(zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, error.get()));
            if (!archive_)
                zip_source_free(source);  // a failed open leaves the source with us
        }
        if (!archive_)
            throw ContainerError("Cannot build the .tvl archive: " + error.text());
    }

    // The bytes are read when the archive is closed: data wrapped with fromRawData must live
    // until then.
    void add(const std::string& name, const QByteArray& bytes)
    {
        held_.push_back(bytes);
        expected_size_ += bytes.size() + LOCAL_HEADER_BYTES + DIRECTORY_ENTRY_BYTES + 2 * qint64(name.size());
        zip_t* archive = archive_.get();
        zip_source_t* source = zip_source_buffer(archive, held_.back().constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, 0) : -1;
        if (source && index < 0)
            zip_source_free(source);
        // Stored rather than deflated: images are compressed already, and saves must stay fast.
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0
            || zip_file_set_dostime(archive, zip_uint64_t(index), ENTRY_DOS_TIME, ENTRY_DOS_DATE, 0) != 0
            || zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, ENTRY_ATTRIBUTES) != 0)
            throw ContainerError("Cannot add " + name + " to the .tvl archive: " + zip_strerror(archive));
    }

    // What the archive will take once written: stored entries make no extra fields.
    qint64 expected_size() const { return expected_size_ + END_RECORD_BYTES; }

    // Writes the whole archive to the device.
    void close()
    {
        if (zip_close(archive_.get()) != 0) {
            const QString& device_error = output_.device_error();
            throw ContainerError(device_error.isEmpty()
                                     ? std::string("Cannot build the .tvl archive: ") + zip_strerror(archive_.get())
                                     : device_error.toStdString());
        }
        archive_.release();  // zip_close freed it
        held_.clear();
    }

private:
    DeviceOutput output_;  // declared first: outlives the archive that writes to it
    std::unique_ptr<zip_t, ZipFree> archive_;
    std::vector<QByteArray> held_;  // libzip reads the entries' bytes only when the archive closes
    qint64 expected_size_ = 0;
};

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

// The assets one save references, in ascending hash order, each with the first Base64 text seen
// for it. A marker already in the record has no text: only an earlier archive can hold its bytes.
// The texts are the caller's, which outlive the save.
class ReferencedAssets {
public:
    // What an image field holds in its section: the marker of an inline Base64 image, else the
    // field as it is. The hash is over the Base64 text, not the image, so finding out whether the
    // previous archive holds an image never decodes it.
    ordered_json marker_for(const ordered_json& field)
    {
        if (is_marker(field)) {
            assets_.try_emplace(marker_hash(field));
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
            assets_[*hash] = &text;
            known = hash_by_text_.emplace(text, std::move(*hash)).first;
        }
        return ASSET_MARKER_PREFIX + known->second;
    }

    const std::map<std::string, const std::string*>& by_hash() const { return assets_; }

private:
    std::map<std::string, const std::string*> assets_;  // a null text: a marker without its image
    // An image used in several places is hashed once: comparing texts is far cheaper than SHA-256.
    std::unordered_map<std::string_view, std::string> hash_by_text_;
};

// Puts the Base64 text back for the markers of one read; each image is encoded once however often
// it is used.
class AssetResolver {
public:
    explicit AssetResolver(ZipReader& archive) : archive_(archive) {}

    // What an image field reads as: the Base64 text of a marker's image, else the field as it is.
    // A missing image keeps its marker, so a later save carries it on.
    ordered_json resolved(const ordered_json& field)
    {
        if (!is_marker(field))
            return field;
        const auto [text, first_use] = texts_.try_emplace(field.get_ref<const std::string&>());
        if (first_use) {
            if (const std::optional<QByteArray> bytes = archive_.read(ASSET_FOLDER + marker_hash(field)))
                text->second = bytes->toBase64().toStdString();
            else
                qCCritical(lcContainer).noquote() << QStringLiteral("tvl: missing asset entry for reference %1")
                                                         .arg(QString::fromStdString(text->first));
        }
        return text->second ? ordered_json(*text->second) : field;
    }

private:
    ZipReader& archive_;
    std::map<std::string, std::optional<std::string>> texts_;  // by marker; no value: no entry
};

const ordered_json& section_value(const ordered_json& data, const Section& section)
{
    static const ordered_json EMPTY_LIST = ordered_json::array();
    static const ordered_json EMPTY_OBJECT = ordered_json::object();
    const ordered_json* value = json_find(data, section.record_key);
    return value ? *value : section.holds_list ? EMPTY_LIST : EMPTY_OBJECT;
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
            const std::optional<QByteArray> manifest = archive.read(MANIFEST_ENTRY);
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

    // The previous bytes of a section whose content has not changed since.
    std::optional<QByteArray> unchanged_section(const Section& section, const std::string& hash)
    {
        const auto previous = hashes_.find(section.name);
        if (previous == hashes_.end() || previous->second != hash)
            return std::nullopt;
        return entry(section.entry);
    }

    std::optional<QByteArray> asset(const std::string& hash) { return entry(ASSET_FOLDER + hash); }

private:
    PreviousArchive(ZipReader archive, std::map<ordered_json, ordered_json> hashes)
        : archive_(std::move(archive)), hashes_(std::move(hashes))
    {
    }

    // A damaged entry only costs the reuse: the caller writes fresh bytes instead.
    std::optional<QByteArray> entry(const std::string& name)
    {
        try {
            return archive_.read(name);
        } catch (const ContainerError& e) {
            qCWarning(lcContainer).noquote() << QStringLiteral("tvl: writing %1 afresh: %2")
                                                    .arg(QString::fromStdString(name), QString::fromUtf8(e.what()));
            return std::nullopt;
        }
    }

    ZipReader archive_;
    std::map<ordered_json, ordered_json> hashes_;  // section name -> hash, as the manifest held them
};

void write_assets(ZipWriter& zip, const ReferencedAssets& assets, std::optional<PreviousArchive>& previous)
{
    for (const auto& [hash, text] : assets.by_hash()) {
        std::optional<QByteArray> bytes = previous ? previous->asset(hash) : std::nullopt;
        if (!bytes && text)
            read_base64(*text, &bytes.emplace());
        if (!bytes) {
            qCCritical(lcContainer).noquote()
                << QStringLiteral("tvl: asset %1 referenced but no bytes available to write (neither in previous "
                                  "archive nor new images)")
                       .arg(QString::fromStdString(hash));
            continue;
        }
        zip.add(ASSET_FOLDER + hash, *bytes);
    }
}

std::optional<ordered_json> read_json_entry(ZipReader& archive, const std::string& name)
{
    const std::optional<QByteArray> bytes = archive.read(name);
    if (!bytes)
        return std::nullopt;
    try {
        return loads(as_view(*bytes));
    } catch (const JsonError& e) {
        throw ContainerError("Malformed .tvl container: " + name + " is not valid JSON (" + e.what() + ")");
    }
}

// The layout is fixed, so the manifest only tells whether a newer program wrote the file.
void check_manifest(ZipReader& archive)
{
    ordered_json manifest;
    try {
        std::optional<ordered_json> stored = read_json_entry(archive, MANIFEST_ENTRY);
        if (!stored)
            return;
        manifest = std::move(*stored);
    } catch (const ContainerError&) {
        // A damaged entry or broken JSON: unusable like a manifest that is not an object.
    }
    if (!manifest.is_object()) {
        qCWarning(lcContainer) << "tvl manifest unreadable; proceeding with fixed layout.";
        return;
    }
    const std::optional<qint64> version = json_optional_int(manifest, "version");
    if (version && *version > FORMAT_VERSION)
        qCWarning(lcContainer).noquote()
            << QStringLiteral("tvl container version %1 is newer than supported %2; attempting best-effort read.")
                   .arg(*version)
                   .arg(FORMAT_VERSION);
}

// The section texts of a record, in section order, with images replaced by their markers.
std::array<std::string, SECTIONS.size()> section_texts(const ordered_json& data, ReferencedAssets& assets)
{
    std::array<std::string, SECTIONS.size()> texts;
    for (size_t i = 0; i < SECTIONS.size(); ++i) {
        const Section& section = SECTIONS[i];
        if (!section.record_key)
            texts[i] = dumps(project_section(data), CANONICAL_JSON);
        else if (!section.images)
            texts[i] = dumps(section_value(data, section), CANONICAL_JSON);
        else
            texts[i] = dumps(with_images_replaced(section_value(data, section), *section.images,
                                                  [&](const ordered_json& field) { return assets.marker_for(field); }),
                             CANONICAL_JSON);
    }
    return texts;
}

ordered_json read_archive(const QString& path)
{
    ZipReader archive(path);
    check_manifest(archive);
    std::optional<ordered_json> record = read_json_entry(archive, PROJECT_SECTION.entry);
    if (!record)
        throw ContainerError("Malformed .tvl container: missing " + std::string(PROJECT_SECTION.entry));
    if (!record->is_object())
        throw ContainerError("Malformed .tvl container: project.json is not a JSON object");

    // An entry of its own wins; an older archive keeps books and images inline in project.json.
    // The split-out keys end the record in section order, so both layouts read to the same record.
    AssetResolver assets(archive);
    const auto resolve = [&](const ordered_json& field) { return assets.resolved(field); };
    for (const Section& section : SECTIONS) {
        if (!section.record_key)
            continue;
        std::optional<ordered_json> stored = read_json_entry(archive, section.entry);
        ordered_json value = stored ? std::move(*stored) : section_value(*record, section);
        record->erase(section.record_key);
        (*record)[section.record_key] =
            section.images ? with_images_replaced(value, *section.images, resolve) : std::move(value);
    }
    return std::move(*record);
}

// Writes the archive of `data` to `out`; `before_writing` learns its size just before.
void build_archive(const ordered_json& data, const std::optional<QString>& previous_path, QIODevice& out,
                   const std::function<void(qint64 size)>& before_writing)
{
    if (!data.is_object())
        throw ContainerError("Cannot save: the project record is not a JSON object");
    ReferencedAssets assets;
    const std::array<std::string, SECTIONS.size()> texts = section_texts(data, assets);

    std::optional<PreviousArchive> previous = previous_path ? PreviousArchive::open(*previous_path) : std::nullopt;
    ZipWriter zip(out);  // reads the section texts only when it closes, below
    ordered_json manifest_sections = ordered_json::array();
    int reused = 0;
    for (size_t i = 0; i < SECTIONS.size(); ++i) {
        const Section& section = SECTIONS[i];
        const std::string hash = sha256_hex(texts[i]);
        const std::optional<QByteArray> copied = previous ? previous->unchanged_section(section, hash) : std::nullopt;
        reused += copied ? 1 : 0;
        zip.add(section.entry, copied.value_or(QByteArray::fromRawData(texts[i].data(), qsizetype(texts[i].size()))));
        manifest_sections.push_back({{"entry", section.entry}, {"hash", hash}, {"name", section.name}});
    }
    write_assets(zip, assets, previous);
    const ordered_json manifest{{"asset_count", assets.by_hash().size()},
                                {"format", FORMAT_NAME},
                                {"sections", std::move(manifest_sections)},
                                {"version", FORMAT_VERSION}};
    const std::string manifest_text = dumps(manifest, CANONICAL_JSON);
    zip.add(MANIFEST_ENTRY, QByteArray::fromRawData(manifest_text.data(), qsizetype(manifest_text.size())));
    if (before_writing)
        before_writing(zip.expected_size());
    zip.close();
    if (previous)
        qCDebug(lcContainer, "tvl incremental save: reused %d/%d sections verbatim", reused, int(SECTIONS.size()));
}

}  // namespace

QByteArray write_bytes(const ordered_json& data, const std::optional<QString>& previous_path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Grown once to its final size rather than doubling from empty.
    build_archive(data, previous_path, buffer, [&](qint64 size) { bytes.reserve(size); });
    return bytes;
}

void write_archive(const ordered_json& data, const std::optional<QString>& previous_path, QIODevice& out)
{
    build_archive(data, previous_path, out, {});
}

std::optional<ordered_json> read_container(const QString& path)
{
    if (!has_zip_magic(path))
        return std::nullopt;
    return read_archive(path);
}

ordered_json read_tvl_dict(const QString& path)
{
    if (has_zip_magic(path))
        return read_archive(path);
    return loads(as_view(read_file(path)));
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
