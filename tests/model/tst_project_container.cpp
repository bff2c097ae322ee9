// Objective: the project container writes a project record as a deterministic archive of
// canonical sections and hash-named image entries, reuses what the file it replaces already
// holds, and reads every layout (current archive, older archive, plain JSON) back to the record.
// Archives are real: libzip writes them, and the tests inspect the entries with libzip directly.
#include "model/project_container.h"
#include "model/project_file.h"
#include "platform/file_limits.h"
#include "platform/json_text.h"
#include "support/fixture_file.h"
#include "support/foreign_archive.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <functional>

class tst_ProjectContainer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shared_image_stored_once();
    void images_one_character_apart_stored_apart_data();
    void images_one_character_apart_stored_apart();
    void unchanged_saves_differ_only_in_seal();
    void unused_image_dropped();
    void incremental_save_reuses_sections_data();
    void incremental_save_reuses_sections();
    void previous_entries_copied_verbatim();
    void section_under_a_false_hash_written_afresh();
    void previous_image_reused_only_as_itself_data();
    void previous_image_reused_only_as_itself();
    void crossed_image_names_keep_each_picture();
    void parts_larger_than_the_reader_takes_refused_data();
    void parts_larger_than_the_reader_takes_refused();
    void marker_bytes_come_from_previous_archive();
    void damaged_previous_entries_written_afresh();
    void checked_image_damaged_under_its_checksum_written_afresh();
    void unusable_previous_file_data();
    void unusable_previous_file();
    void missing_asset_keeps_marker();
    void malformed_markers_read_as_text_data();
    void malformed_markers_read_as_text();
    void malformed_archive_fails_data();
    void malformed_archive_fails();
    void lenient_base64_decoding_data();
    void lenient_base64_decoding();
    void image_fields_kept_inline_data();
    void image_fields_kept_inline();
    void places_outside_the_walk_untouched_data();
    void places_outside_the_walk_untouched();
    void manifest_warnings_data();
    void manifest_warnings();
    void older_layout_reads_like_current_data();
    void older_layout_reads_like_current();
    void plain_json_written_and_read();
    void unreadable_files_fail();
    void entry_layout_and_attributes();
    void canonical_section_bytes();
    void story_text_follows_every_scene_change_data();
    void story_text_follows_every_scene_change();
    void learnt_images_keep_their_true_names_data();
    void learnt_images_keep_their_true_names();
    void is_container_file_data();
    void is_container_file();
    void caller_record_unchanged();
    void damaged_parts_open_as_missing_data();
    void damaged_parts_open_as_missing();
    void damaged_story_refuses_the_file_data();
    void damaged_story_refuses_the_file();
    void cut_off_archive_keeps_what_is_whole();
    void oversized_plain_file_refused_before_reading();

private:
    QString save(const QString& name, const QByteArray& bytes) const;
    ordered_json read_back(const QByteArray& archive) const;

    QTemporaryDir dir_;
};

namespace {

// The one wording of a size refusal, with the figures `size` and `limit`.
QString refusal_of(const QString& what, qint64 size, qint64 limit)
{
    try {
        throw_too_large(what, size, limit);
    } catch (const TooLargeError& e) {
        return QString::fromUtf8(e.what());
    }
}

const QStringList SECTION_ENTRIES{"project.json", "writing/books.json", "designer/state.json", "gallery/albums.json"};
const JsonFormat SORTED_JSON{.ensure_ascii = false, .sort_keys = true};

// Collects what the container logs, as "<level>: <text>", while the object lives.
class LogCapture {
public:
    LogCapture()
    {
        captured().clear();
        previous() = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous()); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages() const { return captured(); }
    QStringList messages_starting(const QString& prefix) const
    {
        return captured().filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
    }

private:
    static QStringList& captured()
    {
        static QStringList messages;
        return messages;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (QByteArrayView(context.category) != "model.container") {
            if (previous())
                previous()(type, context, text);
            return;
        }
        static const QHash<QtMsgType, QString> LEVELS{
            {QtDebugMsg, "debug"}, {QtInfoMsg, "info"}, {QtWarningMsg, "warning"}, {QtCriticalMsg, "error"}};
        captured().append(LEVELS.value(type, "fatal") + ": " + text);
    }
};

// The container never looks inside an image: distinct bytes behind a PNG signature will do.
std::string image_base64(const QByteArray& body)
{
    return (QByteArray("\x89PNG\r\n\x1a\n") + body.repeated(40)).toBase64().toStdString();
}

const std::string IMAGE_A = image_base64("cyan");
const std::string IMAGE_B = image_base64("magenta");
const std::string IMAGE_C = image_base64("yellow");

std::string sha256_hex(std::string_view text)
{
    return QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string marker(const std::string& base64) { return "asset:" + sha256_hex(base64); }
QString asset_entry(const std::string& base64) { return QString::fromStdString("assets/" + sha256_hex(base64)); }
QByteArray decoded(const std::string& base64) { return QByteArray::fromBase64(QByteArray::fromStdString(base64)); }

ordered_json parse(const QByteArray& text) { return loads(text.toStdString()); }
QString text_of(const ordered_json& value) { return QString::fromStdString(dumps(value, SORTED_JSON)); }
// The record's text with its key order kept, for checks where order matters.
QString ordered_text_of(const ordered_json& value)
{
    return QString::fromStdString(dumps(value, {.ensure_ascii = false}));
}

// A project record as the main window hands it over: model keys, view state, a designer item and
// Sources items with images, and text that is not ASCII.
ordered_json record_with_images(const ordered_json& designer_image, const ordered_json& sources_image,
                                const std::optional<ordered_json>& thumbnail = std::nullopt)
{
    ordered_json record;
    record["books"] = ordered_json::array(
        {ordered_json{{"name", "Café Book"}, {"id", "book-1"}, {"summary", ""}, {"acts", ordered_json::array()}}});
    record["uncategorized_cards"] = ordered_json::array();
    ordered_json item{{"name", "Ada"}, {"b64", sources_image}};
    if (thumbnail)
        item["thumb_b64"] = *thumbnail;
    record["gallery_albums"] =
        ordered_json{{"Characters", ordered_json::array({item})}, {"Empty", ordered_json::array()}};
    record["integrity_blob"] = "c2VhbC0x";
    record["created_at"] = 1700000000;
    record["designer"] =
        ordered_json{{"items", ordered_json::array({ordered_json{{"id", "d1"}, {"pixmap_b64", designer_image}},
                                                    ordered_json{{"id", "d2"}, {"text", "Title — ünï"}}})},
                     {"page", "A4"}};
    record["book_font_size"] = 12;
    record["ui_state"] = ordered_json{{"tab", 2}};
    record["embedded_styles"] = ordered_json::object();
    return record;
}

ordered_json sample_record() { return record_with_images(IMAGE_A, IMAGE_A, IMAGE_B); }

struct ArchiveEntry {
    QString name;
    QByteArray bytes;
    zip_uint16_t method = 0;
    zip_uint64_t size = 0;
    zip_uint64_t stored_size = 0;
    time_t mtime = 0;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
};

// Every entry of an archive in archive order, read with libzip.
QList<ArchiveEntry> entries_of(const QByteArray& archive)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!zip)
        qFatal("not a readable archive: %s", zip_error_strerror(&error));
    zip_error_fini(&error);
    QList<ArchiveEntry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        ArchiveEntry entry{QString::fromUtf8(stat.name),
                           QByteArray(qsizetype(stat.size), '\0'),
                           stat.comp_method,
                           stat.size,
                           stat.comp_size,
                           stat.mtime};
        zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &entry.opsys, &entry.attributes);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file || zip_fread(file, entry.bytes.data(), stat.size) != zip_int64_t(stat.size))
            qFatal("cannot read %s", stat.name);
        zip_fclose(file);
        entries.append(entry);
    }
    zip_discard(zip);
    return entries;
}

QStringList names_of(const QList<ArchiveEntry>& entries)
{
    QStringList names;
    for (const ArchiveEntry& entry : entries)
        names.append(entry.name);
    return names;
}

QStringList asset_names(const QByteArray& archive)
{
    return names_of(entries_of(archive)).filter(QRegularExpression("^assets/"));
}

std::optional<QByteArray> entry_bytes(const QByteArray& archive, const QString& name)
{
    for (const ArchiveEntry& entry : entries_of(archive))
        if (entry.name == name)
            return entry.bytes;
    return std::nullopt;
}

ordered_json entry_json(const QByteArray& archive, const QString& name)
{
    return parse(entry_bytes(archive, name).value());
}

// The archive's entries with some replaced, added (`replace` names a new entry) or removed (null bytes).
QByteArray with_entries(const QByteArray& archive, const NamedBytes& replace)
{
    NamedBytes entries;
    for (const ArchiveEntry& entry : entries_of(archive))
        entries.append({entry.name, entry.bytes});
    for (const auto& [name, bytes] : replace) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
        if (found == entries.end())
            entries.append({name, bytes});
        else if (bytes.isNull())
            entries.erase(found);
        else
            found->second = bytes;
    }
    return make_archive(entries);
}

QByteArray canonical(const ordered_json& value)
{
    return QByteArray::fromStdString(
        dumps(value, {.item_separator = ",", .key_separator = ":", .ensure_ascii = false, .sort_keys = true}));
}

// The archive with one byte changed inside the first copy of `inside`.
QByteArray with_flipped_byte(QByteArray archive, const QByteArray& inside)
{
    const qsizetype at = archive.indexOf(inside);
    if (at < 0)
        qFatal("no %s in the archive", inside.constData());
    archive[at + inside.size() / 2] = char(archive[at + inside.size() / 2] ^ 0x20);
    return archive;
}

// The archive with the size its directory declares for `entry` replaced, as a hostile file would.
QByteArray with_declared_size(QByteArray archive, const QByteArray& entry, quint32 size)
{
    const qsizetype directory = archive.indexOf(QByteArray("PK\x01\x02", 4) );
    const qsizetype name = archive.indexOf(entry, directory);
    const qsizetype header = name - 46;
    if (directory < 0 || name < 0 || archive.mid(header, 4) != QByteArray("PK\x01\x02", 4))
        qFatal("no directory entry for %s", entry.constData());
    for (int i = 0; i < 4; ++i)
        archive[header + 24 + i] = char((size >> (8 * i)) & 0xFF);
    return archive;
}

QString reuse_line(int reused)
{
    return QStringLiteral("debug: tvl incremental save: reused %1/4 sections verbatim").arg(reused);
}

}  // namespace

QString tst_ProjectContainer::save(const QString& name, const QByteArray& bytes) const
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

ordered_json tst_ProjectContainer::read_back(const QByteArray& archive) const
{
    const std::optional<ordered_json> record = read_container(save("read_back.tvl", archive));
    if (!record)
        qFatal("read_container did not see an archive");
    return *record;
}

void tst_ProjectContainer::initTestCase()
{
    QVERIFY(dir_.isValid());
    QLoggingCategory::setFilterRules(QStringLiteral("model.container.debug=true"));
}

// Objective: one Base64 image used by a designer item and a Sources item is stored once, both
// fields hold its marker in the sections, and both read back as the same Base64 text.
// Objective: two large images whose texts differ in a single character anywhere are two assets,
// each read back as itself, in one save and in the next (when their hashes are remembered).
void tst_ProjectContainer::images_one_character_apart_stored_apart_data()
{
    QTest::addColumn<double>("where");  // the changed character's place, as a share of the text
    QTest::newRow("near the start") << 0.01;
    QTest::newRow("a third in") << 0.33;
    QTest::newRow("the middle") << 0.5;
    QTest::newRow("near the end") << 0.97;
}

void tst_ProjectContainer::images_one_character_apart_stored_apart()
{
    QFETCH(double, where);
    const std::string first = image_base64(QByteArray("ochre and umber ").repeated(200));
    std::string second = first;
    char& changed = second[size_t(double(second.size()) * where)];
    changed = changed == 'A' ? 'B' : 'A';
    const ordered_json record = record_with_images(first, second);
    for (int save = 1; save <= 2; ++save) {
        const QByteArray archive = write_bytes(record);
        QStringList assets{asset_entry(first), asset_entry(second)};
        assets.sort();
        QCOMPARE(asset_names(archive), assets);
        const ordered_json read = read_back(archive);
        QCOMPARE(read["designer"]["items"][0]["pixmap_b64"], first);
        QCOMPARE(read["gallery_albums"]["Characters"][0]["b64"], second);
    }
}

void tst_ProjectContainer::shared_image_stored_once()
{
    const ordered_json record = sample_record();
    const QByteArray archive = write_bytes(record);

    QStringList assets{asset_entry(IMAGE_A), asset_entry(IMAGE_B)};
    assets.sort();
    QCOMPARE(asset_names(archive), assets);
    QCOMPARE(entry_bytes(archive, asset_entry(IMAGE_A)).value(), decoded(IMAGE_A));
    QCOMPARE(entry_bytes(archive, asset_entry(IMAGE_B)).value(), decoded(IMAGE_B));
    const ordered_json designer = entry_json(archive, "designer/state.json");
    const ordered_json gallery = entry_json(archive, "gallery/albums.json");
    QCOMPARE(designer["items"][0]["pixmap_b64"], marker(IMAGE_A));
    QCOMPARE(gallery["Characters"][0]["b64"], marker(IMAGE_A));
    QCOMPARE(gallery["Characters"][0]["thumb_b64"], marker(IMAGE_B));
    QCOMPARE(entry_json(archive, "manifest.json")["asset_count"], 2);

    const ordered_json read = read_back(archive);
    QCOMPARE(read["designer"]["items"][0]["pixmap_b64"], IMAGE_A);
    QCOMPARE(read["gallery_albums"]["Characters"][0]["b64"], IMAGE_A);
    QCOMPARE(text_of(read), text_of(record));
}

// Objective: saving unchanged content twice changes only "project.json" (the seal is new on
// every save) and that section's hash in the manifest; a save without a previous file is
// deterministic down to the byte.
void tst_ProjectContainer::unchanged_saves_differ_only_in_seal()
{
    ordered_json first_record = sample_record();
    ordered_json second_record = sample_record();
    second_record["integrity_blob"] = "c2VhbC0y";

    const QByteArray first = write_bytes(first_record);
    QCOMPARE(write_bytes(first_record), first);
    const QByteArray second = write_bytes(second_record, save("first.tvl", first));

    const QList<ArchiveEntry> before = entries_of(first);
    const QList<ArchiveEntry> after = entries_of(second);
    QCOMPARE(names_of(after), names_of(before));
    for (qsizetype i = 0; i < before.size(); ++i) {
        const bool changes = before[i].name == "project.json" || before[i].name == "manifest.json";
        QVERIFY2((after[i].bytes != before[i].bytes) == changes, qPrintable(before[i].name));
    }
    ordered_json first_manifest = entry_json(first, "manifest.json");
    ordered_json second_manifest = entry_json(second, "manifest.json");
    QCOMPARE(second_manifest["sections"][0]["hash"],
             QCryptographicHash::hash(entry_bytes(second, "project.json").value(), QCryptographicHash::Sha256)
                 .toHex()
                 .toStdString());
    first_manifest["sections"][0].erase("hash");
    second_manifest["sections"][0].erase("hash");
    QCOMPARE(text_of(second_manifest), text_of(first_manifest));
}

// Objective: a save after the only use of an image is removed writes no entry for it, even when
// the previous archive still holds it.
void tst_ProjectContainer::unused_image_dropped()
{
    const ordered_json record = record_with_images(IMAGE_A, IMAGE_B);
    const QString previous = save("previous.tvl", write_bytes(record));

    ordered_json edited = record;
    edited["designer"]["items"].erase(0);
    const QByteArray archive = write_bytes(edited, previous);

    QCOMPARE(asset_names(archive), QStringList{asset_entry(IMAGE_B)});
    QCOMPARE(entry_json(archive, "manifest.json")["asset_count"], 1);
    QCOMPARE(text_of(read_back(archive)), text_of(edited));
}

// Objective: a save with the previous file copies the sections whose hash its manifest gives,
// logs how many, and still writes an archive that reads back as the new record.
void tst_ProjectContainer::incremental_save_reuses_sections_data()
{
    QTest::addColumn<QStringList>("changed_keys");
    QTest::addColumn<int>("reused");
    QTest::newRow("unchanged") << QStringList{} << 4;
    QTest::newRow("new seal") << QStringList{"integrity_blob"} << 3;
    QTest::newRow("edited books") << QStringList{"books"} << 3;
    QTest::newRow("edited designer and Sources") << QStringList{"designer", "gallery_albums"} << 2;
    QTest::newRow("everything edited") << QStringList{"integrity_blob", "books", "designer", "gallery_albums"} << 0;
}

void tst_ProjectContainer::incremental_save_reuses_sections()
{
    QFETCH(QStringList, changed_keys);
    QFETCH(int, reused);
    const ordered_json record = sample_record();
    const QString previous = save("previous.tvl", write_bytes(record));
    ordered_json edited = record;
    for (const QString& key : changed_keys) {
        ordered_json& value = edited[key.toStdString()];
        if (value.is_string())
            value = "ZWRpdGVk";
        else if (value.is_array())
            value.push_back(ordered_json{{"name", "Book 2"}});
        else
            value["items"] = ordered_json::array({ordered_json{{"pixmap_b64", IMAGE_C}}});
    }

    LogCapture log;
    const QByteArray archive = write_bytes(edited, previous);
    QCOMPARE(log.messages(), QStringList{reuse_line(reused)});
    QCOMPARE(text_of(read_back(archive)), text_of(edited));
}

// Objective: reuse copies the previous entries' bytes as they are: an unchanged section is taken
// from the previous archive rather than from the new serialisation, and a stored image is never
// decoded again. Another program's archive deflates every entry; the copies stay deflated, where
// entries made afresh are stored.
void tst_ProjectContainer::previous_entries_copied_verbatim()
{
    const ordered_json record = sample_record();
    const QByteArray fresh = write_bytes(record);
    const QString previous = save("previous.tvl", with_entries(fresh, {}));
    LogCapture log;
    const QByteArray archive = write_bytes(record, previous);
    QCOMPARE(log.messages(), QStringList{reuse_line(4)});
    for (const QString& name : {QStringLiteral("writing/books.json"), asset_entry(IMAGE_A), asset_entry(IMAGE_B)}) {
        const QList<ArchiveEntry> entries = entries_of(archive);
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [&](const ArchiveEntry& e) { return e.name == name; });
        QVERIFY(entry != entries.end());
        QCOMPARE(entry->method, zip_uint16_t(ZIP_CM_DEFLATE));
    }
    QCOMPARE(entry_bytes(archive, "writing/books.json"), entry_bytes(fresh, "writing/books.json"));
    QCOMPARE(entry_bytes(archive, "manifest.json"), entry_bytes(fresh, "manifest.json"));
}

// Objective: a section is copied only when the previous entry's bytes are the text its manifest
// names. A file whose manifest gives the hash of the project's own text beside other bytes is
// written with the project's text, which the screen shows, not with the bytes it holds.
void tst_ProjectContainer::section_under_a_false_hash_written_afresh()
{
    const ordered_json record = sample_record();
    const QByteArray fresh = write_bytes(record);
    const QByteArray planted_books = R"([{"name":"Planted"}])";
    const QString previous = save("previous.tvl", with_entries(fresh, {{"writing/books.json", planted_books}}));
    LogCapture log;
    const QByteArray archive = write_bytes(record, previous);
    QCOMPARE(log.messages_starting("debug:"), QStringList{reuse_line(3)});
    QCOMPARE(log.messages_starting("warning: tvl: not reusing writing/books.json: its bytes are not the section its "
                                   "manifest names"),
             QStringList{"warning: tvl: not reusing writing/books.json: its bytes are not the section its manifest "
                         "names"});
    QCOMPARE(entry_bytes(archive, "writing/books.json"), entry_bytes(fresh, "writing/books.json"));
    QCOMPARE(text_of(read_back(archive)), text_of(record));
}

// Objective: an image entry of the previous file is copied only when its bytes are the image its
// name claims: the image the project holds, or for a marker without its image, bytes whose Base64
// has the hash of the name. Otherwise the image is written from the project's own text or, when
// the project holds only its marker, left out rather than replaced by another picture. The
// previous file is another program's: every entry it holds is deflated, so a copy shows as a
// deflated entry.
void tst_ProjectContainer::previous_image_reused_only_as_itself_data()
{
    std::string broken_lines = IMAGE_A;
    for (size_t at = 76; at < broken_lines.size(); at += 77)
        broken_lines.insert(at, "\n");
    QTest::addColumn<ordered_json>("image");  // the field as the project holds it
    QTest::addColumn<QByteArray>("planted");  // under its name in the previous file
    QTest::addColumn<QByteArray>("written");  // under that name in the new file; null: no entry
    QTest::addColumn<bool>("copied");
    QTest::newRow("its own bytes") << ordered_json(IMAGE_A) << decoded(IMAGE_A) << decoded(IMAGE_A) << true;
    QTest::newRow("another picture") << ordered_json(IMAGE_A) << decoded(IMAGE_C) << decoded(IMAGE_A) << false;
    QTest::newRow("no picture at all") << ordered_json(IMAGE_A) << QByteArray("planted") << decoded(IMAGE_A) << false;
    QTest::newRow("its own bytes, text with line breaks")
        << ordered_json(broken_lines) << decoded(IMAGE_A) << decoded(IMAGE_A) << true;
    QTest::newRow("its own bytes, marker only")
        << ordered_json(marker(IMAGE_A)) << decoded(IMAGE_A) << decoded(IMAGE_A) << true;
    QTest::newRow("another picture, marker only")
        << ordered_json(marker(IMAGE_A)) << decoded(IMAGE_C) << QByteArray() << false;
}

void tst_ProjectContainer::previous_image_reused_only_as_itself()
{
    QFETCH(ordered_json, image);
    QFETCH(QByteArray, planted);
    QFETCH(QByteArray, written);
    QFETCH(bool, copied);
    const std::string& field = image.get_ref<const std::string&>();
    const QString entry =
        field.starts_with("asset:") ? QString::fromStdString("assets/" + field.substr(6)) : asset_entry(field);
    const QString previous =
        save("previous.tvl", with_entries(write_bytes(record_with_images(IMAGE_A, IMAGE_B)), {{entry, planted}}));
    const QByteArray archive = write_bytes(record_with_images(image, IMAGE_B), previous);

    const QList<ArchiveEntry> entries = entries_of(archive);
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const ArchiveEntry& e) { return e.name == entry; });
    QCOMPARE(found != entries.end() ? found->bytes : QByteArray(), written);
    if (found != entries.end())
        QCOMPARE(found->method == ZIP_CM_DEFLATE, copied);
    const ordered_json read = read_back(archive);
    QCOMPARE(read["designer"]["items"][0]["pixmap_b64"], written.isNull() ? marker(IMAGE_A) : IMAGE_A);
    QCOMPARE(read["gallery_albums"]["Characters"][0]["b64"], IMAGE_B);
}

// Objective: a file whose image entries are named with each other's hashes opens with a picture
// in each place, and a save over it keeps each picture where it was: the one a name wrongly
// claims is never copied in its place.
void tst_ProjectContainer::crossed_image_names_keep_each_picture()
{
    const QByteArray crossed =
        with_entries(write_bytes(record_with_images(IMAGE_A, IMAGE_B, IMAGE_C)),
                     {{asset_entry(IMAGE_A), decoded(IMAGE_B)}, {asset_entry(IMAGE_B), decoded(IMAGE_C)}});
    const QString path = save("crossed.tvl", crossed);
    const ordered_json opened = read_tvl_dict(path);
    QCOMPARE(opened["designer"]["items"][0]["pixmap_b64"], IMAGE_B);
    QCOMPARE(opened["gallery_albums"]["Characters"][0]["b64"], IMAGE_C);

    write_project_file(path, opened);
    const ordered_json reopened = read_tvl_dict(path);
    QCOMPARE(reopened["designer"]["items"][0]["pixmap_b64"], IMAGE_B);
    QCOMPARE(reopened["gallery_albums"]["Characters"][0]["b64"], IMAGE_C);
    QCOMPARE(reopened["gallery_albums"]["Characters"][0]["thumb_b64"], IMAGE_C);
    QCOMPARE(text_of(reopened), text_of(opened));
}

// Objective: no part is written larger than the reader takes back: a part at its limit is written
// as ever, one byte more refuses the whole save, before anything is written, naming the part and
// both sizes.
void tst_ProjectContainer::parts_larger_than_the_reader_takes_refused_data()
{
    QTest::addColumn<LimitField>("limit");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("what");
    const QString image_b = asset_entry(IMAGE_B);  // the largest image
    QTest::newRow("settings") << &ContainerLimits::section_bytes << "project.json"
                              << "The project's settings and cards (project.json)";
    QTest::newRow("story") << &ContainerLimits::section_bytes << "writing/books.json"
                           << "The story text (writing/books.json)";
    QTest::newRow("designer") << &ContainerLimits::section_bytes << "designer/state.json"
                              << "The designer pages (designer/state.json)";
    QTest::newRow("Sources") << &ContainerLimits::section_bytes << "gallery/albums.json"
                             << "The Sources folders (gallery/albums.json)";
    QTest::newRow("image") << &ContainerLimits::image_bytes << image_b
                           << "An image of the Sources folders (" + image_b.left(19) + ")";
    QTest::newRow("manifest") << &ContainerLimits::manifest_bytes << "manifest.json"
                              << "The manifest (manifest.json)";
}

void tst_ProjectContainer::parts_larger_than_the_reader_takes_refused()
{
    QFETCH(LimitField, limit);
    QFETCH(QString, entry);
    QFETCH(QString, what);
    // The section under test made the largest, so that its limit is the first one reached.
    ordered_json record = record_with_images(IMAGE_A, IMAGE_B, IMAGE_C);
    const std::string words(4000, 'w');
    if (entry == "project.json")
        record["ui_state"]["notes"] = words;
    else if (entry == "writing/books.json")
        record["books"][0]["summary"] = words;
    else if (entry == "designer/state.json")
        record["designer"]["items"][1]["text"] = words;
    else if (entry == "gallery/albums.json")
        record["gallery_albums"]["Characters"][0]["notes"] = words;
    const QByteArray archive = write_bytes(record);
    const qint64 size = entry_bytes(archive, entry).value().size();

    ContainerLimits at_size;
    at_size.*limit = size;
    QCOMPARE(write_bytes(record, std::nullopt, at_size), archive);
    ContainerLimits below = at_size;
    below.*limit = size - 1;
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    try {
        write_archive(record, std::nullopt, out, below);
        QFAIL("the archive was written");
    } catch (const TooLargeError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), refusal_of(what, size, size - 1));
    }
    QCOMPARE(out.size(), 0);
}

// Objective: a marker whose image is only in the previous archive gets its bytes from there; with
// no previous archive the asset is left out with an error, the marker is kept, and reading that
// archive logs the missing entry and keeps the marker too.
void tst_ProjectContainer::marker_bytes_come_from_previous_archive()
{
    const QString previous = save("previous.tvl", write_bytes(record_with_images(IMAGE_A, IMAGE_B)));
    const ordered_json record = record_with_images(marker(IMAGE_A), IMAGE_B);

    const QByteArray reused = write_bytes(record, previous);
    QCOMPARE(entry_bytes(reused, asset_entry(IMAGE_A)).value(), decoded(IMAGE_A));
    QCOMPARE(read_back(reused)["designer"]["items"][0]["pixmap_b64"], IMAGE_A);

    LogCapture log;
    const QByteArray alone = write_bytes(record);
    QCOMPARE(log.messages(), QStringList{QString::fromStdString(
                                 "error: tvl: asset " + sha256_hex(IMAGE_A)
                                 + " referenced but no bytes available to write (neither in previous archive nor new "
                                   "images)")});
    QCOMPARE(asset_names(alone), QStringList{asset_entry(IMAGE_B)});
    QCOMPARE(entry_json(alone, "designer/state.json")["items"][0]["pixmap_b64"], marker(IMAGE_A));
    QCOMPARE(entry_json(alone, "manifest.json")["asset_count"], 2);  // referenced, though not stored

    const ordered_json read = read_back(alone);
    QCOMPARE(read["designer"]["items"][0]["pixmap_b64"], marker(IMAGE_A));
    QCOMPARE(read["gallery_albums"]["Characters"][0]["b64"], IMAGE_B);
}

// Objective: a previous entry that does not read back intact costs only its reuse: fresh bytes
// are written in its place.
void tst_ProjectContainer::damaged_previous_entries_written_afresh()
{
    const ordered_json record = sample_record();
    const QByteArray fresh = write_bytes(record);
    // Entries are stored, so flipping a byte of the books text breaks that entry's CRC only.
    QByteArray damaged = fresh;
    const qsizetype at = damaged.indexOf("Caf");
    QVERIFY(at > 0);
    damaged[at] = 'K';
    const QString previous = save("damaged.tvl", damaged);

    LogCapture log;
    const QByteArray archive = write_bytes(record, previous);
    QCOMPARE(log.messages_starting("debug:"), QStringList{reuse_line(3)});
    // Read to compare, or copied on a checksum this run already knows: either way the damage is
    // told once.
    const QStringList warnings = log.messages_starting("warning: tvl:");
    QCOMPARE(warnings.filter(QStringLiteral("writing/books.json")).size(), 1);
    QCOMPARE(archive, fresh);
}

// Objective: an image entry this run has already found to be its image is copied on the checksum
// its archive declares, without being read first; bytes damaged under that checksum are still
// caught as they are copied, and the image is written afresh from the project's text.
void tst_ProjectContainer::checked_image_damaged_under_its_checksum_written_afresh()
{
    const ordered_json record = record_with_images(IMAGE_A, IMAGE_B);
    const QByteArray fresh = write_bytes(record);  // made from the project's texts: checked
    const QString previous = save("damaged.tvl", with_flipped_byte(fresh, decoded(IMAGE_A).right(40)));

    LogCapture log;
    const QByteArray archive = write_bytes(record, previous);
    QCOMPARE(log.messages_starting("warning: tvl: not reusing").size(), 0);
    QCOMPARE(log.messages_starting("warning: tvl: writing " + asset_entry(IMAGE_A) + " afresh").size(), 1);
    QCOMPARE(archive, fresh);
}

// Objective: a previous file that is missing, not an archive, or has no usable manifest turns
// reuse off and nothing else: the save is the same as one without a previous file.
void tst_ProjectContainer::unusable_previous_file_data()
{
    const QByteArray fresh = write_bytes(sample_record());
    QTest::addColumn<QByteArray>("previous");  // null: no such file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("plain JSON") << QByteArray(R"({"books":[]})");
    QTest::newRow("magic, then garbage") << QByteArray("PK\x03\x04 not an archive at all");
    QTest::newRow("no manifest") << with_entries(fresh, {{"manifest.json", QByteArray()}});
    QTest::newRow("manifest not JSON") << with_entries(fresh, {{"manifest.json", "{sections"}});
    QTest::newRow("manifest an array") << with_entries(fresh, {{"manifest.json", "[]"}});
    QTest::newRow("sections without hashes")
        << with_entries(fresh, {{"manifest.json", R"({"sections":[{"name":"project"},"writing"],"version":2})"}});
}

void tst_ProjectContainer::unusable_previous_file()
{
    QFETCH(QByteArray, previous);
    const ordered_json record = sample_record();
    const QString path = previous.isNull() ? dir_.filePath("nowhere.tvl") : save("previous.tvl", previous);

    LogCapture log;
    QCOMPARE(write_bytes(record, path), write_bytes(record));
    QVERIFY(log.messages_starting("debug: tvl incremental save").isEmpty());
}

// Objective: a marker whose entry is missing stays as the field's value with one error per read,
// while present assets still resolve.
void tst_ProjectContainer::missing_asset_keeps_marker()
{
    const std::string missing = "asset:" + std::string(64, 'f');
    ordered_json designer{{"items", ordered_json::array({ordered_json{{"pixmap_b64", missing}},
                                                         ordered_json{{"pixmap_b64", marker(IMAGE_C)}},
                                                         ordered_json{{"pixmap_b64", missing}}})}};
    const QByteArray archive = make_archive({{"project.json", R"({"integrity_blob":"x"})"},
                                             {"designer/state.json", canonical(designer)},
                                             {asset_entry(IMAGE_C), decoded(IMAGE_C)}});
    LogCapture log;
    const ordered_json read = read_back(archive);
    QCOMPARE(log.messages(),
             QStringList{QString::fromStdString("error: tvl: missing asset entry for reference " + missing)});
    QCOMPARE(read["designer"]["items"][0]["pixmap_b64"], missing);
    QCOMPARE(read["designer"]["items"][1]["pixmap_b64"], IMAGE_C);
    QCOMPARE(read["designer"]["items"][2]["pixmap_b64"], missing);
}

// Objective: a stored field that only looks like a marker reads back as the text it is, even when
// an entry of the name it spells exists; nothing is reported missing.
void tst_ProjectContainer::malformed_markers_read_as_text_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");  // an entry planted under the name the field spells
    QTest::newRow("parent folder") << "asset:../x"
                                   << "assets/../x";
    QTest::newRow("capitals") << "asset:" + QString(64, 'A') << "assets/" + QString(64, 'A');
    QTest::newRow("short") << "asset:" + QString(8, 'a') << "assets/" + QString(8, 'a');
}

void tst_ProjectContainer::malformed_markers_read_as_text()
{
    QFETCH(QString, field);
    QFETCH(QString, entry);
    const ordered_json designer{{"items", ordered_json::array({ordered_json{{"pixmap_b64", field}}})}};
    const ordered_json gallery{{"Folder", ordered_json::array({ordered_json{{"b64", field}}})}};
    const QByteArray archive = make_archive({{"project.json", R"({"integrity_blob":"x"})"},
                                             {"designer/state.json", canonical(designer)},
                                             {"gallery/albums.json", canonical(gallery)},
                                             {entry, decoded(IMAGE_A)}});
    LogCapture log;
    const ordered_json read = read_back(archive);
    QCOMPARE(log.messages(), QStringList{});
    QCOMPARE(read["designer"]["items"][0]["pixmap_b64"], field.toStdString());
    QCOMPARE(read["gallery_albums"]["Folder"][0]["b64"], field.toStdString());
}

// Objective: an archive that cannot be read, lacks "project.json" or holds a section that is not
// JSON fails both readers with a ContainerError that says what is wrong.
void tst_ProjectContainer::malformed_archive_fails_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("exact");
    QTest::newRow("no project.json") << make_archive({{"writing/books.json", "[]"}, {"manifest.json", "{}"}})
                                     << "Malformed .tvl container: missing project.json" << true;
    QTest::newRow("damaged archive") << QByteArray("PK\x03\x04 broken")
                                     << "Malformed .tvl container: not a readable ZIP archive" << false;
    QTest::newRow("project.json not JSON") << make_archive({{"project.json", "{\"a\":"}})
                                           << "Malformed .tvl container: project.json is not valid JSON" << false;
    QTest::newRow("story section not JSON") << make_archive({{"project.json", "{}"}, {"writing/books.json", "nope"}})
                                            << "Malformed .tvl container: writing/books.json is not valid JSON" << false;
    QTest::newRow("nested too deeply")
        << make_archive({{"project.json", QByteArray(100'000, '[') + QByteArray(100'000, ']')}})
        << "Malformed .tvl container: project.json is not valid JSON (the JSON text is nested more than 512 levels"
        << false;
    QTest::newRow("project.json not an object")
        << make_archive({{"project.json", "[1]"}}) << "Malformed .tvl container: project.json is not a JSON object"
        << true;
}

void tst_ProjectContainer::malformed_archive_fails()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, message);
    QFETCH(bool, exact);
    const QString path = save("malformed.tvl", archive);
    for (const auto& read :
         {std::function<void()>([&] { read_container(path); }), std::function<void()>([&] { read_tvl_dict(path); })}) {
        try {
            read();
            QFAIL("the read did not fail");
        } catch (const ContainerError& e) {
            const QString what = QString::fromUtf8(e.what());
            QVERIFY2(exact ? what == message : what.startsWith(message), qPrintable(what));
        }
    }
}

// Objective: Base64 decoding skips what is outside the alphabet and stops at the padding that ends
// the text; the asset holds the decoded bytes, is named by the hash of the text as given, and
// reads back as standard Base64.
void tst_ProjectContainer::lenient_base64_decoding_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("standard") << QByteArray("YWJjZA==") << QByteArray("abcd");
    QTest::newRow("line breaks") << QByteArray("YWJj\nZA==\n") << QByteArray("abcd");
    QTest::newRow("spaces and tabs") << QByteArray(" YW Jj\tZA = = ") << QByteArray("abcd");
    QTest::newRow("punctuation skipped") << QByteArray("YW*Jj!ZA==") << QByteArray("abcd");
    QTest::newRow("whole groups, no padding") << QByteArray("YWJj") << QByteArray("abc");
    QTest::newRow("single pad") << QByteArray("YWI=") << QByteArray("ab");
    QTest::newRow("text after the final pad ignored") << QByteArray("YWI=ZZZZ") << QByteArray("ab");
    QTest::newRow("early pad ignored") << QByteArray("Y=WI=") << QByteArray("ab");
    QByteArray every_byte(256, Qt::Uninitialized);
    for (int i = 0; i < every_byte.size(); ++i)
        every_byte[i] = char(i);
    QByteArray mime = every_byte.toBase64();
    for (qsizetype at = 76; at < mime.size(); at += 78)
        mime.insert(at, "\r\n");
    QTest::newRow("every byte value, MIME lines") << mime << every_byte;
}

void tst_ProjectContainer::lenient_base64_decoding()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    const std::string image = text.toStdString();
    const QByteArray archive = write_bytes(record_with_images(image, ""));

    QCOMPARE(asset_names(archive), QStringList{asset_entry(image)});
    QCOMPARE(entry_bytes(archive, asset_entry(image)).value(), bytes);
    QCOMPARE(read_back(archive)["designer"]["items"][0]["pixmap_b64"], bytes.toBase64().toStdString());
}

// Objective: an image field that is empty, not text, Base64 with a wrong padding, or "asset:"
// without exactly 64 lowercase hexadecimal digits stays in its section as it is, and no asset is
// written for it.
void tst_ProjectContainer::image_fields_kept_inline_data()
{
    QTest::addColumn<QByteArray>("value");  // JSON text
    const auto quoted = [](const std::string& text) { return QByteArray::fromStdString('"' + text + '"'); };
    QTest::newRow("marker with a path") << quoted("asset:../x");
    QTest::newRow("marker in capitals") << quoted("asset:" + std::string(64, 'F'));
    QTest::newRow("marker one digit short") << quoted("asset:" + std::string(63, 'a'));
    QTest::newRow("marker one digit over") << quoted("asset:" + std::string(65, 'a'));
    QTest::newRow("marker and a path") << quoted("asset:" + std::string(64, 'a') + "/../x");
    QTest::newRow("marker of Base64 letters") << quoted("asset:abc");
    QTest::newRow("empty") << QByteArray(R"("")");
    QTest::newRow("number") << QByteArray("42");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("object") << QByteArray(R"({"b64":"YWJjZA=="})");
    QTest::newRow("one pad short") << QByteArray(R"("YWJjZA=")");
    QTest::newRow("one character over a group") << QByteArray(R"("YWJjZ")");
    QTest::newRow("three characters, no pad") << QByteArray(R"("YWJ")");
    QTest::newRow("pad after one character") << QByteArray(R"("YWJjZ===")");
}

void tst_ProjectContainer::image_fields_kept_inline()
{
    QFETCH(QByteArray, value);
    const ordered_json image = parse(value);
    const ordered_json record = record_with_images(image, image, image);
    const QByteArray archive = write_bytes(record);

    QVERIFY(asset_names(archive).isEmpty());
    QCOMPARE(entry_json(archive, "manifest.json")["asset_count"], 0);
    const ordered_json gallery_item = entry_json(archive, "gallery/albums.json")["Characters"][0];
    QCOMPARE(text_of(entry_json(archive, "designer/state.json")["items"][0]["pixmap_b64"]), text_of(image));
    QCOMPARE(text_of(gallery_item["b64"]), text_of(image));
    QCOMPARE(text_of(gallery_item["thumb_b64"]), text_of(image));
    QCOMPARE(text_of(read_back(archive)), text_of(record));
}

// Objective: images are looked for only in designer items and in the items of Sources folders; a
// folder that is not a list, an item that is not an object, and any other key are left alone.
void tst_ProjectContainer::places_outside_the_walk_untouched_data()
{
    QTest::addColumn<QByteArray>("designer");
    QTest::addColumn<QByteArray>("gallery");
    const QByteArray image = QByteArray::fromStdString('"' + IMAGE_A + '"');
    QTest::newRow("folder not a list") << QByteArray("{}") << R"({"Folder":{"b64":)" + image + "}}";
    QTest::newRow("item not an object") << QByteArray("{}") << R"({"Folder":[)" + image + "]}";
    QTest::newRow("item a list") << QByteArray("{}") << R"({"Folder":[[{"b64":)" + image + "}]]}";
    QTest::newRow("other Sources key") << QByteArray("{}") << R"({"Folder":[{"image_b64":)" + image + "}]}";
    QTest::newRow("gallery a list") << QByteArray("{}") << R"([[{"b64":)" + image + "}]]";
    QTest::newRow("designer items not a list") << R"({"items":{"0":{"pixmap_b64":)" + image + "}}}" << QByteArray("{}");
    QTest::newRow("designer item not an object") << R"({"items":[)" + image + "]}" << QByteArray("{}");
    QTest::newRow("designer image outside items") << R"({"pixmap_b64":)" + image + "}" << QByteArray("{}");
    QTest::newRow("other designer key") << R"({"items":[{"b64":)" + image + "}]}" << QByteArray("{}");
}

void tst_ProjectContainer::places_outside_the_walk_untouched()
{
    QFETCH(QByteArray, designer);
    QFETCH(QByteArray, gallery);
    ordered_json record = sample_record();
    record["designer"] = parse(designer);
    record["gallery_albums"] = parse(gallery);
    const QByteArray archive = write_bytes(record);

    QVERIFY(asset_names(archive).isEmpty());
    QCOMPARE(entry_bytes(archive, "designer/state.json").value(), canonical(record["designer"]));
    QCOMPARE(entry_bytes(archive, "gallery/albums.json").value(), canonical(record["gallery_albums"]));
    QCOMPARE(text_of(read_back(archive)), text_of(record));
}

// Objective: the reader warns about a manifest from a newer format or one it cannot read, and
// reads the record all the same.
void tst_ProjectContainer::manifest_warnings_data()
{
    QTest::addColumn<QByteArray>("manifest");  // null: no manifest entry
    QTest::addColumn<QStringList>("warnings");
    const QString unreadable = "warning: tvl manifest unreadable; proceeding with fixed layout.";
    QTest::newRow("version 2") << QByteArray(R"({"format":"tvl-zip","version":2})") << QStringList{};
    QTest::newRow("version 3") << QByteArray(R"({"format":"tvl-zip","sections":[],"version":3})")
                               << QStringList{"warning: tvl container version 3 is newer than supported 2; "
                                              "attempting best-effort read."};
    QTest::newRow("version not a number") << QByteArray(R"({"version":"3"})") << QStringList{};
    QTest::newRow("not JSON") << QByteArray("{\"version\":") << QStringList{unreadable};
    QTest::newRow("an array") << QByteArray("[2]") << QStringList{unreadable};
    QTest::newRow("no manifest") << QByteArray() << QStringList{};
}

void tst_ProjectContainer::manifest_warnings()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QStringList, warnings);
    const ordered_json record = sample_record();
    const QByteArray archive = with_entries(write_bytes(record), {{"manifest.json", manifest}});

    LogCapture log;
    const ordered_json read = read_back(archive);
    QCOMPARE(log.messages(), warnings);
    QCOMPARE(text_of(read), text_of(record));
}

// Objective: archives of the older layout (books inline in "project.json", images inline, no
// asset entries) read to the same record, key order included, as the current layout.
void tst_ProjectContainer::older_layout_reads_like_current_data()
{
    const ordered_json record = sample_record();
    QTest::addColumn<QByteArray>("archive");
    QTest::newRow("everything in project.json") << make_archive({{"project.json", canonical(record)}});

    ordered_json project = record;
    project.erase("designer");
    project.erase("gallery_albums");
    QTest::newRow("sections without books and assets")
        << make_archive({{"project.json", canonical(project)},
                         {"designer/state.json", canonical(record["designer"])},
                         {"gallery/albums.json", canonical(record["gallery_albums"])},
                         {"manifest.json", R"({"format":"tvl-zip","version":1})"}});
}

void tst_ProjectContainer::older_layout_reads_like_current()
{
    QFETCH(QByteArray, archive);
    const ordered_json record = sample_record();
    const ordered_json older = read_back(archive);
    QCOMPARE(ordered_text_of(older), ordered_text_of(read_back(write_bytes(record))));
    QCOMPARE(text_of(older), text_of(record));
}

// Objective: the plain-JSON form is written indented by two spaces, in the record's key order,
// with non-ASCII escaped, and read back exactly as parsed; the container form of the same call
// is the fresh archive.
void tst_ProjectContainer::plain_json_written_and_read()
{
    const ordered_json record = parse(R"({"zeta":"Café ✓","alpha":[1,{"b":null,"a":true}],"empty":{}})");
    const QString plain = dir_.filePath("plain.tvl");
    write_tvl_dict(plain, record);

    QFile file(plain);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("{\n"
                                        "  \"zeta\": \"Caf\\u00e9 \\u2713\",\n"
                                        "  \"alpha\": [\n"
                                        "    1,\n"
                                        "    {\n"
                                        "      \"b\": null,\n"
                                        "      \"a\": true\n"
                                        "    }\n"
                                        "  ],\n"
                                        "  \"empty\": {}\n"
                                        "}"));
    QVERIFY(!::is_container_file(plain));
    QVERIFY(!read_container(plain).has_value());
    QCOMPARE(ordered_text_of(read_tvl_dict(plain)), ordered_text_of(record));

    const ordered_json project = sample_record();
    const QString container = dir_.filePath("container.tvl");
    write_tvl_dict(container, project, true);
    QFile written(container);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), write_bytes(project));
    QVERIFY(::is_container_file(container));
    QCOMPARE(text_of(read_tvl_dict(container)), text_of(project));
}

// Objective: a missing file fails both readers with a ContainerError naming it, and a plain file
// that is not JSON fails read_tvl_dict with the parser's error.
void tst_ProjectContainer::unreadable_files_fail()
{
    const QString missing = dir_.filePath("missing.tvl");
    QVERIFY_THROWS_EXCEPTION(ContainerError, read_container(missing));
    try {
        read_tvl_dict(missing);
        QFAIL("reading a missing file did not fail");
    } catch (const ContainerError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(missing), e.what());
    }
    QVERIFY_THROWS_EXCEPTION(JsonError, read_tvl_dict(save("broken.tvl", "{\"books\": [")));
}

// Objective: the archive's entries come in the fixed order (sections, assets by hash, manifest),
// each stored with the fixed time and attributes, and the manifest lists every section's hash.
void tst_ProjectContainer::entry_layout_and_attributes()
{
    const ordered_json record = record_with_images(IMAGE_C, IMAGE_B, IMAGE_A);
    const QByteArray archive = write_bytes(record);
    const QList<ArchiveEntry> entries = entries_of(archive);

    QStringList assets{asset_entry(IMAGE_A), asset_entry(IMAGE_B), asset_entry(IMAGE_C)};
    assets.sort();
    QCOMPARE(names_of(entries), SECTION_ENTRIES + assets + QStringList{"manifest.json"});
    const time_t first_dos_time = QDateTime(QDate(1980, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
    for (const ArchiveEntry& entry : entries) {
        QVERIFY2(entry.method == ZIP_CM_STORE, qPrintable(entry.name));
        QCOMPARE(entry.stored_size, entry.size);
        QCOMPARE(entry.mtime, first_dos_time);
        QCOMPARE(entry.opsys, zip_uint8_t(ZIP_OPSYS_UNIX));
        QCOMPARE(entry.attributes, zip_uint32_t(0x01A40000));
    }
    // The first local header's raw time and date fields: 00:00:00, 1980-01-01.
    QCOMPARE(archive.mid(10, 4), QByteArray("\x00\x00\x21\x00", 4));

    const ordered_json manifest = entry_json(archive, "manifest.json");
    QStringList keys;
    for (auto it = manifest.begin(); it != manifest.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    QCOMPARE(keys, QStringList({"asset_count", "format", "sections", "version"}));
    QCOMPARE(manifest["asset_count"], 3);
    QCOMPARE(manifest["format"], "tvl-zip");
    QCOMPARE(manifest["version"], 2);
    const QStringList names{"project", "writing", "designer", "gallery"};
    QCOMPARE(manifest["sections"].size(), size_t(4));
    for (int i = 0; i < 4; ++i) {
        const ordered_json& section = manifest["sections"][size_t(i)];
        QCOMPARE(
            text_of(section),
            text_of(ordered_json{
                {"entry", SECTION_ENTRIES[i].toStdString()},
                {"hash", QCryptographicHash::hash(entries[i].bytes, QCryptographicHash::Sha256).toHex().toStdString()},
                {"name", names[i].toStdString()}}));
    }
    QCOMPARE(entries.last().bytes, canonical(manifest));

    // The project section holds every key but the three split out, the seal unchanged.
    ordered_json rest = record;
    for (const char* key : {"books", "designer", "gallery_albums"})
        rest.erase(key);
    QCOMPARE(text_of(entry_json(archive, "project.json")), text_of(rest));
    QCOMPARE(entry_json(archive, "project.json")["integrity_blob"], record["integrity_blob"]);
}

// Objective: sections are canonical JSON: keys sorted at every level, no blanks, non-ASCII as
// UTF-8, no trailing newline; absent split-out keys give their empty values.
// Objective: the story text of a save is the canonical text of the story as it is now, whatever
// changed in its scenes since the save before: no scene is written as it was.
// Objective: whatever the scenes' texts were last made from (the save before, or the story of a
// file just read), the next save writes the story exactly as the record now holds it.
void tst_ProjectContainer::story_text_follows_every_scene_change_data()
{
    using Change = std::function<void(ordered_json& scenes)>;
    QTest::addColumn<bool>("learnt_from_file");
    QTest::addColumn<Change>("change");
    const QList<std::pair<const char*, Change>> changes{
        {"nothing", [](ordered_json&) {}},
        {"one character typed", [](ordered_json& s) { s[1]["content"] = "<p>Two!</p>"; }},
        {"a version edited", [](ordered_json& s) { s[0]["book_versions"]["2"] = "<p>New</p>"; }},
        {"a whole number made fractional", [](ordered_json& s) { s[2]["goal"] = 500.0; }},
        {"a scene removed", [](ordered_json& s) { s.erase(1); }},
        {"a scene added",
         [](ordered_json& s) { s.push_back(parse(R"({"id":"s4","content":"<p>Four</p>","book_versions":{}})")); }},
        {"two scenes with one id",
         [](ordered_json& s) { s.push_back(parse(R"({"id":"s1","content":"<p>Other</p>","book_versions":{}})")); }},
        {"keys in another order",
         [](ordered_json& s) {
             ordered_json reordered = ordered_json::object();
             reordered["content"] = s[0]["content"];
             reordered["book_versions"] = s[0]["book_versions"];
             reordered["id"] = s[0]["id"];
             s[0] = reordered;
         }},
    };
    for (const bool learnt : {false, true})
        for (const auto& [name, change] : changes)
            QTest::addRow("%s, %s", learnt ? "after an open" : "after a save", name) << learnt << change;
}

void tst_ProjectContainer::story_text_follows_every_scene_change()
{
    QFETCH(bool, learnt_from_file);
    QFETCH(std::function<void(ordered_json&)>, change);
    ordered_json record = sample_record();
    record["books"] = parse(R"([{"name":"Book","acts":[{"chapters":[{"name":"One","scenes":[
        {"id":"s1","content":"<p>One</p>","book_versions":{"1":"<p>One</p>"}},
        {"id":"s2","content":"<p>Two</p>","book_versions":{}},
        {"id":"s3","content":"<p>Three</p>","book_versions":{},"goal":500}]}]}]}])");
    const QByteArray before = write_bytes(record);
    if (learnt_from_file) {
        write_bytes(sample_record());  // what the process saved before is another project's
        const ProjectRead read = read_project_file(save("opened.tvl", before));
        QCOMPARE(read.story_text, entry_bytes(before, "writing/books.json").value());
        learn_story_text(read.story_text);
    }

    change(record["books"][0]["acts"][0]["chapters"][0]["scenes"]);
    const QByteArray archive = write_bytes(record);
    const JsonFormat canonical{.item_separator = ",", .key_separator = ":", .ensure_ascii = false, .sort_keys = true};
    QCOMPARE(entry_bytes(archive, "writing/books.json").value(),
             QByteArray::fromStdString(dumps(record["books"], canonical)));
    QCOMPARE(text_of(read_back(archive)), text_of(record));
}

// Objective: the images of a file just read teach the saves their names only where a name is the
// image's own hash: a save after learning from a file whose entry name lies still names the image
// by its hash, and the image comes back whole.
void tst_ProjectContainer::learnt_images_keep_their_true_names_data()
{
    QTest::addColumn<bool>("forged_name");
    QTest::newRow("named by its hash") << false;
    QTest::newRow("named by another hash") << true;
}

void tst_ProjectContainer::learnt_images_keep_their_true_names()
{
    QFETCH(bool, forged_name);
    // An image no other test saves, so that nothing learnt before answers for it.
    const std::string image = image_base64(QByteArray("learnt ") + QTest::currentDataTag());
    const std::string name = forged_name ? std::string(64, 'e') : sha256_hex(image);
    const ordered_json gallery{{"Characters", ordered_json::array({ordered_json{{"b64", "asset:" + name}}})}};
    const QString path = save("learnt.tvl", make_archive({{"project.json", R"({"integrity_blob":"x"})"},
                                                          {"gallery/albums.json", canonical(gallery)},
                                                          {QString::fromStdString("assets/" + name), decoded(image)}}));
    ProjectRead read = read_project_file(path);
    QCOMPARE(read.image_texts, (ImageTexts{{name, image}}));
    QCOMPARE(read.record["gallery_albums"]["Characters"][0]["b64"], image);

    learn_image_texts(std::move(read.image_texts));
    const QByteArray archive = write_bytes(read.record);
    QCOMPARE(asset_names(archive), QStringList{asset_entry(image)});
    QCOMPARE(entry_json(archive, "gallery/albums.json")["Characters"][0]["b64"], marker(image));
    QCOMPARE(entry_bytes(archive, asset_entry(image)).value(), decoded(image));
    QCOMPARE(text_of(read_back(archive)), text_of(read.record));
}

void tst_ProjectContainer::canonical_section_bytes()
{
    ordered_json record = parse(R"({"zeta":1,"alpha":{"b":[1, 2],"a":"é ✓"},"integrity_blob":"x"})");
    const QByteArray archive = write_bytes(record);
    QCOMPARE(entry_bytes(archive, "project.json").value(),
             QByteArray(R"({"alpha":{"a":"é ✓","b":[1,2]},"integrity_blob":"x","zeta":1})"));
    QCOMPARE(entry_bytes(archive, "writing/books.json").value(), QByteArray("[]"));
    QCOMPARE(entry_bytes(archive, "designer/state.json").value(), QByteArray("{}"));
    QCOMPARE(entry_bytes(archive, "gallery/albums.json").value(), QByteArray("{}"));
    QCOMPARE(entry_bytes(write_bytes(sample_record()), "writing/books.json").value(),
             QByteArray(R"([{"acts":[],"id":"book-1","name":"Café Book","summary":""}])"));
}

// Objective: a file is a container exactly when its first four bytes are the ZIP magic.
void tst_ProjectContainer::is_container_file_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no such file
    QTest::addColumn<bool>("container");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("three bytes of the magic") << QByteArray("PK\x03") << false;
    QTest::newRow("plain JSON") << QByteArray(R"({"books":[]})") << false;
    QTest::newRow("empty-archive magic") << QByteArray("PK\x05\x06") << false;
    QTest::newRow("the magic alone") << QByteArray("PK\x03\x04") << true;
    QTest::newRow("an archive") << write_bytes(sample_record()) << true;
}

void tst_ProjectContainer::is_container_file()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, container);
    const QString path = content.isNull() ? dir_.filePath("nowhere.tvl") : save("probe.tvl", content);
    QCOMPARE(::is_container_file(path), container);
}

// Objective: writing never changes the caller's record, whatever its image fields hold.
void tst_ProjectContainer::caller_record_unchanged()
{
    ordered_json record = record_with_images(IMAGE_A, marker(IMAGE_B), "YWJ");
    record["designer"]["items"].push_back(ordered_json{{"pixmap_b64", IMAGE_C}});
    const ordered_json copy = record;
    const QString previous = save("previous.tvl", write_bytes(record_with_images(IMAGE_A, IMAGE_B)));

    write_bytes(record);
    QCOMPARE(ordered_text_of(record), ordered_text_of(copy));
    write_bytes(record, previous);
    QCOMPARE(ordered_text_of(record), ordered_text_of(copy));
}

TORVEL_TEST_GUILESS_MAIN(tst_ProjectContainer)
#include "tst_project_container.moc"

// Objective: one damaged image, an image whose size claim is absurd, or a damaged section the story
// does not need opens as missing: images keep their markers, the rest of the project reads as
// saved, and each problem is described in words.
void tst_ProjectContainer::damaged_parts_open_as_missing_data()
{
    const QByteArray archive = write_bytes(record_with_images(IMAGE_A, IMAGE_B));
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("lost");  // which image keeps its marker: "designer", "sources" or none
    QTest::newRow("flipped byte in an image")
        << with_flipped_byte(archive, decoded(IMAGE_B).right(40)) << "An image of the Sources folders (assets/"
        << "sources";
    QTest::newRow("image claims a gigabyte")
        << with_declared_size(archive, asset_entry(IMAGE_A).toUtf8(), 1'000'000'000u)
        << "An image of the designer pages (assets/" << "designer";
    QTest::newRow("designer section not JSON")
        << with_entries(archive, {{"designer/state.json", "{broken"}})
        << "The designer pages (designer/state.json) could not be read" << "";
}

void tst_ProjectContainer::damaged_parts_open_as_missing()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, problem);
    QFETCH(QString, lost);
    const ProjectRead read = read_project_file(save("damaged-part.tvl", damaged));
    QCOMPARE(read.damage.size(), 1);
    QVERIFY2(read.damage.first().startsWith(problem), qPrintable(read.damage.first()));
    if (QTest::currentDataTag() == QLatin1String("image claims a gigabyte"))
        QVERIFY2(read.damage.first().endsWith("is 1.0 GB, more than the 100 MB it may take"),
                 qPrintable(read.damage.first()));
    QCOMPARE(read.record.at("books").at(0).at("name"), "Café Book");
    const ordered_json& sources_image = read.record.at("gallery_albums").at("Characters").at(0).at("b64");
    if (lost.isEmpty()) {
        QCOMPARE(read.record.at("designer"), ordered_json::object());
        QCOMPARE(sources_image, IMAGE_B);
        return;
    }
    const ordered_json& designer_image = read.record.at("designer").at("items").at(0).at("pixmap_b64");
    QCOMPARE(designer_image, lost == "designer" ? ordered_json(marker(IMAGE_A)) : ordered_json(IMAGE_A));
    QCOMPARE(sources_image, lost == "sources" ? ordered_json(marker(IMAGE_B)) : ordered_json(IMAGE_B));
}

// Objective: the sections the story is built from still refuse the file when damaged, and the
// message names the section.
void tst_ProjectContainer::damaged_story_refuses_the_file_data()
{
    const QByteArray archive = write_bytes(sample_record());
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("message");
    QTest::newRow("books flipped") << with_flipped_byte(archive, "Caf")
                                   << "Malformed .tvl container: writing/books.json is damaged (";
    const qsizetype books = archive.indexOf("writing/books.json");
    QTest::newRow("cut before the books") << archive.left(books - 30 + 10)
                                          << "Malformed .tvl container: writing/books.json is missing from the file";
    QTest::newRow("books listed but gone")
        << with_entries(archive, {{"writing/books.json", QByteArray()}})
        << "Malformed .tvl container: writing/books.json is missing from the file";
}

void tst_ProjectContainer::damaged_story_refuses_the_file()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, message);
    try {
        read_project_file(save("damaged-story.tvl", damaged));
        QFAIL("the read did not fail");
    } catch (const ContainerError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
    }
}

// Objective: an archive cut off inside its images (a full disk or an interrupted copy) opens with
// its sections and every whole image; the cut and the lost images open as missing and are named.
void tst_ProjectContainer::cut_off_archive_keeps_what_is_whole()
{
    const QByteArray archive = write_bytes(record_with_images(IMAGE_A, IMAGE_B, IMAGE_C));
    const QStringList assets = asset_names(archive);
    QCOMPARE(assets.size(), 3);
    // Cut inside the second image: the first is whole, the second cut, the third and the
    // manifest gone.
    const qsizetype second = archive.indexOf(assets[1].toUtf8());
    const QString path = save("cut.tvl", archive.left(second + assets[1].size() + 20));
    const ProjectRead read = read_project_file(path);
    QCOMPARE(read.record.at("books").at(0).at("name"), "Café Book");
    QCOMPARE(read.damage.size(), 2);
    QVERIFY2(read.damage[0].endsWith(" is damaged") || read.damage[0].endsWith("the file ends before it"),
             qPrintable(read.damage.join('|')));
    int restored = 0;
    for (const std::string& image : {IMAGE_A, IMAGE_B, IMAGE_C}) {
        const QString text = QString::fromStdString(dumps(read.record));
        restored += text.contains(QString::fromStdString(image)) ? 1 : 0;
        QVERIFY(text.contains(QString::fromStdString(image)) || text.contains(QString::fromStdString(marker(image))));
    }
    QCOMPARE(restored, 1);
}

// Objective: a plain project file larger than any project is refused by its size before a byte is
// read, in words, instead of exhausting memory.
void tst_ProjectContainer::oversized_plain_file_refused_before_reading()
{
    QFile sparse(dir_.filePath("huge.tvl"));
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    QVERIFY(sparse.resize(30'000'000'000LL));  // sparse: takes no disk space
    sparse.close();
    const qint64 read_before = bytes_read_by_process();
    try {
        read_tvl_dict(sparse.fileName());
        QFAIL("the read did not fail");
    } catch (const TooLargeError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "The project file is 30 GB, more than the 500 MB it may take");
    }
    QVERIFY2(bytes_read_by_process() - read_before < 1'000'000,
             qPrintable(QString::number(bytes_read_by_process() - read_before)));
}
