#include "platform/zip_archive.h"

#include "platform/file_limits.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QLoggingCategory>

#include <zip.h>
#include <zlib.h>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <unordered_map>

// Named rather than anonymous: the classes below hold these types as members.
namespace zip_internal {

Q_LOGGING_CATEGORY(lcZip, "platform.zip")

constexpr qint64 ENTRY_READ_CHUNK_BYTES = 1 << 20;

// Every entry gets the same time and attributes, so unchanged content gives unchanged bytes.
// 1980-01-01 00:00:00 is the earliest time a ZIP entry can hold.
constexpr zip_uint16_t ENTRY_DOS_TIME = 0;
constexpr zip_uint16_t ENTRY_DOS_DATE = (1 << 5) | 1;  // year 1980 + 0, month 1, day 1
constexpr zip_uint32_t ENTRY_ATTRIBUTES = 0644 << 16;  // rw-r--r--, no file-type bits

// Local file header of the ZIP format: a signature and 26 bytes of fields, then name and extra.
constexpr quint32 LOCAL_HEADER_SIGNATURE = 0x04034b50;
constexpr qint64 LOCAL_HEADER_BYTES = 30;
constexpr quint16 FLAG_ENCRYPTED = 0x0001;
constexpr quint16 FLAG_SIZES_AFTER_DATA = 0x0008;
constexpr quint16 METHOD_STORED = 0;
constexpr quint16 METHOD_DEFLATED = 8;
constexpr quint32 ZIP64_SIZE = 0xFFFFFFFF;

quint16 le16(const char* p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 le32(const char* p) { return quint32(le16(p)) | quint32(le16(p + 2)) << 16; }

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

// An entry as its own local header describes it, for an archive read without its directory.
struct LocalEntry {
    qint64 data_offset = 0;
    qint64 compressed_size = 0;
    qint64 size = 0;
    quint32 crc = 0;
    quint16 method = 0;
    bool cut_off = false;  // the file ends inside the entry's data
};

[[noreturn]] void throw_damaged(const std::string& name, const std::string& reason)
{
    throw ZipEntryDamagedError(name + " is damaged (" + reason + ")");
}

// Raw deflate data to at most `max_bytes` + 1 bytes; the caller compares sizes.
QByteArray inflated(const QByteArray& data, qint64 max_bytes, const std::string& name)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw ZipError("cannot start inflating " + name);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    int status = Z_OK;
    while (status == Z_OK && out.size() <= max_bytes) {
        const qsizetype before = out.size();
        const qsizetype room = qsizetype(std::min<qint64>(ENTRY_READ_CHUNK_BYTES, max_bytes + 1 - before));
        out.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = uInt(room);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + room - qsizetype(stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;  // the data ends before the deflate stream does
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END && out.size() <= max_bytes)
        throw_damaged(name, "the compressed data does not inflate");
    return out;
}

}  // namespace zip_internal

using namespace zip_internal;

bool is_safe_entry_name(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;  // a drive letter
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment(name.data() + start, end - start);
        // A trailing "/" marks a folder entry; empty segments elsewhere are not.
        if ((segment.empty() && end != name.size()) || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}

class ZipReader::Impl {
public:
    explicit Impl(const QString& path) : path_(path)
    {
        ZipErrorText error;
        zip_source_t* source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, error.get());
        if (source) {
            archive_.reset(zip_open_from_source(source, ZIP_RDONLY, error.get()));
            if (!archive_)
                zip_source_free(source);  // a failed open leaves the source with us
        }
        if (archive_) {
            list_directory();
            return;
        }
        const std::string reason = error.text();
        salvage();
        if (entries_.empty())
            throw ZipError("not a readable ZIP archive (" + reason + ")");
        qCWarning(lcZip).noquote() << QStringLiteral("%1: the archive's directory is unreadable (%2); found %3 entries "
                                                     "by their own headers")
                                          .arg(path)
                                          .arg(QString::fromStdString(reason))
                                          .arg(entries_.size());
    }

    std::optional<QByteArray> read(const std::string& name, qint64 max_bytes, const QString& what)
    {
        const auto found = index_.find(name);
        if (found == index_.end())
            return std::nullopt;
        const ZipEntryInfo& info = entries_[found->second];
        if (info.size > max_bytes)
            throw_too_large(what, info.size, max_bytes);
        return archive_ ? read_listed(found->second, name)
                        : read_local(local_[found->second], name, max_bytes, what);
    }

    bool salvaged() const { return !archive_; }

    // The entry's index in libzip's directory; none when salvaged or without the entry.
    std::optional<zip_uint64_t> directory_index(const std::string& name) const
    {
        const auto found = index_.find(name);
        if (!archive_ || found == index_.end())
            return std::nullopt;
        return directory_index_[found->second];
    }

    zip_t* archive() const { return archive_.get(); }

    std::vector<ZipEntryInfo> entries_;
    std::unordered_map<std::string, size_t> index_;  // name -> position in entries_; the first wins
    std::vector<std::string> unsafe_names_;

private:
    void add_entry(std::string name, qint64 size, std::optional<quint32> crc)
    {
        if (!is_safe_entry_name(name)) {
            qCWarning(lcZip).noquote() << QStringLiteral("%1: ignoring the entry with the unsafe name \"%2\"")
                                              .arg(path_, QString::fromStdString(name));
            unsafe_names_.push_back(std::move(name));
            return;
        }
        if (index_.emplace(name, entries_.size()).second)
            entries_.push_back({std::move(name), size, crc});
    }

    void list_directory()
    {
        const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(archive_.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
                continue;
            const size_t before = entries_.size();
            add_entry(stat.name, (stat.valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(stat.size, INT64_MAX)) : 0,
                      (stat.valid & ZIP_STAT_CRC) ? std::optional(quint32(stat.crc)) : std::nullopt);
            if (entries_.size() > before)
                directory_index_.push_back(zip_uint64_t(i));
        }
    }

    // Walks the local headers from the start of the file up to the first that is not one.
    void salvage()
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const qint64 file_size = file.size();
        qint64 offset = 0;
        while (offset + LOCAL_HEADER_BYTES <= file_size && file.seek(offset)) {
            const QByteArray header = file.read(LOCAL_HEADER_BYTES);
            if (header.size() != LOCAL_HEADER_BYTES || le32(header.constData()) != LOCAL_HEADER_SIGNATURE)
                break;
            const char* h = header.constData();
            const quint16 flags = le16(h + 6);
            LocalEntry entry;
            entry.method = le16(h + 8);
            entry.crc = le32(h + 14);
            entry.compressed_size = le32(h + 18);
            entry.size = le32(h + 22);
            const qint64 name_length = le16(h + 26);
            const qint64 extra_length = le16(h + 28);
            // Without sizes in the header the entry's end cannot be found, nor anything after it.
            if ((flags & FLAG_SIZES_AFTER_DATA) || entry.compressed_size == ZIP64_SIZE || entry.size == ZIP64_SIZE)
                break;
            const std::string name = file.read(name_length).toStdString();
            entry.data_offset = offset + LOCAL_HEADER_BYTES + name_length + extra_length;
            entry.cut_off = entry.data_offset + entry.compressed_size > file_size;
            if (!(flags & FLAG_ENCRYPTED)) {
                const size_t before = entries_.size();
                add_entry(name, entry.size, entry.crc);
                if (entries_.size() > before)
                    local_.push_back(entry);
            }
            offset = entry.data_offset + entry.compressed_size;
        }
    }

    QByteArray read_listed(size_t position, const std::string& name)
    {
        std::unique_ptr<zip_file_t, ZipFree> file(zip_fopen_index(archive_.get(), directory_index_[position], 0));
        if (!file)
            throw_damaged(name, zip_strerror(archive_.get()));
        // The declared size is within the limit (checked by the caller), but only a claim: the
        // buffer grows with the data that really arrives, so a few bytes that claim hundreds of
        // megabytes never take them. Data beyond the claim, or short of it, is damage.
        const qint64 declared = entries_[position].size;
        QByteArray bytes;
        qint64 got = 0;
        while (got < declared) {
            const qint64 chunk = std::min(ENTRY_READ_CHUNK_BYTES, declared - got);
            if (got + chunk > bytes.capacity())
                bytes.reserve(qsizetype(std::min(declared, std::max(got + chunk, 2 * qint64(bytes.capacity())))));
            bytes.resize(qsizetype(got + chunk));
            const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, zip_uint64_t(chunk));
            if (n < 0)
                throw_damaged(name, zip_file_strerror(file.get()));
            if (n == 0)
                throw_damaged(name, "it is shorter than the archive's directory says");
            got += n;
        }
        bytes.resize(qsizetype(got));
        // libzip checks the checksum when a read reaches the end of the entry.
        char past_end = 0;
        const zip_int64_t more = zip_fread(file.get(), &past_end, 1);
        if (more < 0)
            throw_damaged(name, zip_file_strerror(file.get()));
        if (more > 0)
            throw_damaged(name, "it is longer than the archive's directory says");
        return bytes;
    }

    QByteArray read_local(const LocalEntry& entry, const std::string& name, qint64 max_bytes, const QString& what)
    {
        if (entry.cut_off)
            throw_damaged(name, "the file ends inside it");
        if (entry.method != METHOD_STORED && entry.method != METHOD_DEFLATED)
            throw_damaged(name, "compression method " + std::to_string(entry.method) + " is not supported");
        // Deflate never grows data by more than a few bytes per 16 KB block.
        if (entry.compressed_size > max_bytes + max_bytes / 64 + 1024)
            throw_too_large(what, entry.compressed_size, max_bytes);
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(entry.data_offset))
            throw ZipError("cannot read " + name + ": " + file.errorString().toStdString());
        const QByteArray data = file.read(entry.compressed_size);
        if (data.size() != entry.compressed_size)
            throw_damaged(name, "the file ends inside it");
        QByteArray bytes = entry.method == METHOD_STORED ? data : inflated(data, max_bytes, name);
        if (bytes.size() > max_bytes)
            throw_too_large(what, -1, max_bytes);
        const quint32 crc = zip_checksum(bytes);
        if (bytes.size() != entry.size || crc != entry.crc)
            throw_damaged(name, "its checksum does not match");
        return bytes;
    }

    QString path_;
    std::unique_ptr<zip_t, ZipFree> archive_;  // null for an archive read by its local headers
    std::vector<zip_uint64_t> directory_index_;  // per entry: its index in libzip's directory
    std::vector<LocalEntry> local_;              // per entry, when salvaged
};

ZipReader::ZipReader(const QString& path) : impl_(std::make_unique<Impl>(path)) {}
ZipReader::~ZipReader() = default;
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;

const std::vector<ZipEntryInfo>& ZipReader::entries() const { return impl_->entries_; }

const std::vector<std::string>& ZipReader::unsafe_names() const { return impl_->unsafe_names_; }

bool ZipReader::contains(const std::string& name) const { return impl_->index_.count(name) != 0; }

quint32 zip_checksum(QByteArrayView bytes)
{
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), z_size_t(bytes.size())));
}

const ZipEntryInfo* ZipReader::entry(const std::string& name) const
{
    const auto found = impl_->index_.find(name);
    return found == impl_->index_.end() ? nullptr : &impl_->entries_[found->second];
}

bool ZipReader::salvaged() const { return impl_->salvaged(); }

std::optional<QByteArray> ZipReader::read(const std::string& name, qint64 max_bytes, const QString& what)
{
    return impl_->read(name, max_bytes, what);
}

namespace zip_internal {

// Asks the system to start writing what `file` holds so far to the disk, without waiting for it.
void start_writeback(QFileDevice& file)
{
    if (!file.flush())
        return;  // the write that failed is reported where it happened
#if defined(Q_OS_LINUX)
    if (const int handle = file.handle(); handle >= 0)
        (void)sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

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
        case ZIP_SOURCE_COMMIT_WRITE:
            // A device written before (an archive written again after a failed try) may hold
            // more than this archive.
            return cut_off_after_archive() ? 0 : device_failed(ZIP_ER_WRITE);
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:  // the caller discards what was written
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_WRITE:
            if (out_.write(static_cast<const char*>(data), qint64(length)) != qint64(length))
                return device_failed(ZIP_ER_WRITE);
            written_since_writeback_ += qint64(length);
            if (written_since_writeback_ >= WRITEBACK_STEP_BYTES) {
                written_since_writeback_ = 0;
                if (auto* file = qobject_cast<QFileDevice*>(&out_))
                    start_writeback(*file);
            }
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

    bool cut_off_after_archive()
    {
        if (out_.pos() == out_.size())
            return true;
        if (auto* file = qobject_cast<QFileDevice*>(&out_))
            return file->resize(out_.pos());
        if (auto* buffer = qobject_cast<QBuffer*>(&out_)) {
            buffer->buffer().truncate(out_.pos());
            return true;
        }
        return false;
    }

    zip_int64_t device_failed(int zip_error)
    {
        device_error_ = out_.errorString();
        zip_error_set(&error_, zip_error, 0);
        return -1;
    }

    // A large archive goes to the disk while it is still being written, so that the sync that
    // ends a save waits only for its last part.
    static constexpr qint64 WRITEBACK_STEP_BYTES = 4 << 20;

    QIODevice& out_;
    const qint64 start_;
    qint64 written_since_writeback_ = 0;
    zip_error_t error_;
    QString device_error_;
};

}  // namespace zip_internal

class ZipWriter::Impl {
public:
    static constexpr qint64 DIRECTORY_ENTRY_BYTES = 46;
    static constexpr qint64 END_RECORD_BYTES = 22;

    explicit Impl(QIODevice& out) : output_(out)
    {
        ZipErrorText error;
        zip_source_t* source = zip_source_function_create(&DeviceOutput::command, &output_, error.get());
        if (source) {
            archive_.reset(zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, error.get()));
            if (!archive_)
                zip_source_free(source);  // a failed open leaves the source with us
        }
        if (!archive_)
            throw ZipError("Cannot start the archive: " + error.text());
    }

    void add(const std::string& name, const QByteArray& bytes, ZipCompression compression)
    {
        if (!is_safe_entry_name(name))
            throw ZipError("Cannot add the entry \"" + name + "\": the name is not a safe relative path");
        held_.push_back(bytes);
        stored_size_ += bytes.size() + LOCAL_HEADER_BYTES + DIRECTORY_ENTRY_BYTES + 2 * qint64(name.size());
        zip_t* archive = archive_.get();
        const zip_int32_t method = compression == ZipCompression::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        add_source(name, zip_source_buffer(archive, held_.back().constData(), zip_uint64_t(bytes.size()), 0), method);
    }

    bool add_copy(const std::string& name, const ZipReader::Impl& from)
    {
        const std::optional<zip_uint64_t> index = from.directory_index(name);
        if (!index)
            return false;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(from.archive(), *index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_COMP_METHOD))
            return false;
        // Read raw and written with the method it has, a stored entry's bytes move as they are
        // with the source's checksum, which libzip checks on the way.
        add_source(name, zip_source_zip(archive_.get(), from.archive(), *index, ZIP_FL_COMPRESSED, 0, -1),
                   zip_int32_t(stat.comp_method));
        stored_size_ += qint64(stat.comp_size) + LOCAL_HEADER_BYTES + DIRECTORY_ENTRY_BYTES + 2 * qint64(name.size());
        return true;
    }

    qint64 stored_size() const { return stored_size_ + END_RECORD_BYTES; }

    void close()
    {
        if (zip_close(archive_.get()) != 0) {
            const QString& device_error = output_.device_error();
            const std::string reason = std::string("Cannot write the archive: ") + zip_strerror(archive_.get());
            if (!device_error.isEmpty())
                throw ZipError(device_error.toStdString());
            // Only a copied entry is checked while it is written: its source does not read back.
            if (zip_error_code_zip(zip_get_error(archive_.get())) == ZIP_ER_CRC)
                throw ZipEntryDamagedError(reason);
            throw ZipError(reason);
        }
        archive_.release();  // zip_close freed it
        held_.clear();
    }

private:
    void add_source(const std::string& name, zip_source_t* source, zip_int32_t method)
    {
        zip_t* archive = archive_.get();
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, 0) : -1;
        if (source && index < 0)
            zip_source_free(source);
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), method, 0) != 0
            || zip_file_set_dostime(archive, zip_uint64_t(index), ENTRY_DOS_TIME, ENTRY_DOS_DATE, 0) != 0
            || zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, ENTRY_ATTRIBUTES) != 0)
            throw ZipError("Cannot add " + name + " to the archive: " + zip_strerror(archive));
    }

    DeviceOutput output_;  // declared first: outlives the archive that writes to it
    std::unique_ptr<zip_t, ZipFree> archive_;
    std::vector<QByteArray> held_;  // libzip reads the entries' bytes only when the archive closes
    qint64 stored_size_ = 0;
};

ZipWriter::ZipWriter(QIODevice& out) : impl_(std::make_unique<Impl>(out)) {}
ZipWriter::~ZipWriter() = default;

void ZipWriter::add(const std::string& name, const QByteArray& bytes, ZipCompression compression)
{
    impl_->add(name, bytes, compression);
}

bool ZipWriter::add_copy(const std::string& name, ZipReader& source)
{
    return impl_->add_copy(name, *source.impl_);
}

qint64 ZipWriter::stored_size() const { return impl_->stored_size(); }

void ZipWriter::close() { impl_->close(); }
