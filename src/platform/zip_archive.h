// ZIP archives as the program's file formats use them: project files, asset packs, Word and
// Scrivener packages. Reading checks every entry name, never trusts a size a header claims
// (entries are read in chunks up to the caller's limit) and still finds the entries of an archive
// whose end is cut off; writing puts stored or deflated entries straight into a device.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// An archive or entry that cannot be read or written; the message says which and why.
class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entry whose bytes are there but do not read back intact (a checksum or length that does not
// match, data that does not inflate).
class ZipEntryDamagedError : public ZipError {
public:
    using ZipError::ZipError;
};

struct ZipEntryInfo {
    std::string name;
    qint64 size = 0;  // as the archive declares it; reading checks the real size too
    // The checksum of the entry's bytes as the archive declares it; reading and copying check the
    // bytes against it. None when the archive does not say.
    std::optional<quint32> crc;
};

// The checksum (CRC-32) an archive declares for an entry holding `bytes`.
quint32 zip_checksum(QByteArrayView bytes);

// A relative entry name that stays inside the folder it would be unpacked into: no absolute or
// drive-rooted path, no "." or ".." segment, no backslash, no control character.
bool is_safe_entry_name(const std::string& name);

class ZipReader {
public:
    // Opens the archive at `path`. When its directory at the end is missing or damaged (a cut-off
    // download, a disk that filled up), the entries whose own headers are intact are found by
    // walking the file from the start, and `salvaged` becomes true. Throws ZipError when the file
    // cannot be read or holds no entry at all.
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;

    // The entries with safe names, in archive order; unsafe names are logged and left out.
    const std::vector<ZipEntryInfo>& entries() const;
    // The names of the entries left out as unsafe, in archive order, so callers can report them.
    const std::vector<std::string>& unsafe_names() const;
    bool contains(const std::string& name) const;
    // The entry `name`; nullptr when there is none.
    const ZipEntryInfo* entry(const std::string& name) const;
    bool salvaged() const;

    // The entry's bytes, or no value when there is no such entry. Throws TooLargeError when the
    // entry declares or turns out to hold more than `max_bytes` (`what` names it in the message),
    // and ZipEntryDamagedError when it does not read back intact.
    std::optional<QByteArray> read(const std::string& name, qint64 max_bytes, const QString& what);

private:
    friend class ZipWriter;  // copies entries without reading them
    class Impl;
    std::unique_ptr<Impl> impl_;
};

enum class ZipCompression { Stored, Deflated };

// Writes an archive into a device that can seek back (a file or a buffer). Every entry gets the
// same time (1980-01-01 00:00) and permissions (rw-r--r--), so equal content gives equal bytes.
class ZipWriter {
public:
    // Throws ZipError.
    explicit ZipWriter(QIODevice& out);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds an entry; its bytes are read only when the archive closes, so data wrapped with
    // QByteArray::fromRawData must live until then. Throws ZipError for an unsafe name.
    void add(const std::string& name, const QByteArray& bytes, ZipCompression compression = ZipCompression::Stored);
    // Adds the entry `name` of `source` under the same name and compression. Nothing is read until
    // the archive closes; a stored entry's bytes then go straight from one file to the other with
    // the checksum they had (which is checked on the way), a deflated one is compressed again.
    // `source` must stay open until then. False, adding nothing, when `source` has no such entry
    // or was read without its directory.
    bool add_copy(const std::string& name, ZipReader& source);
    // What the archive takes once written, when every entry is stored.
    qint64 stored_size() const;
    // Writes the whole archive. Throws ZipError with the device's own reason when it refused, and
    // ZipEntryDamagedError when an entry copied from another archive did not read back intact;
    // the device may then hold part of an archive, which a later writer over it cuts off.
    void close();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
