/*
 * Keeps the pictures of publishing runs as files with addresses, each stored once and shared
 * between runs. A run takes a number from run_started, asks for pictures under it and gives it
 * back to run_ended, which deletes what neither a live run nor the run just ended used. Pictures
 * are found by a fingerprint of their bytes or of their Base64 text, and both maps can point to
 * the same Picture. The mutex guards the maps, while checking and decoding happen outside it.
 * Files are written on pool threads, and `written` tells when and how that ended.
 */
#include "publishing/picture_store.h"

#include "platform/picture_files.h"
#include "platform/renderer_worker.h"
#include "publishing/picture_data_uri.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrentRun>

#include <stdexcept>

namespace {

const QString WEBP_TYPE = QStringLiteral("image/webp");

// The ending of a picture's file name once the picture has passed the picture checks. WebP is the
// renderer's to judge where Qt has no plug-in for it; anything else Qt cannot read is no picture.
// Throws with the reason.
QString checked_picture_suffix(const QByteArray& data)
{
    if (data.size() > MAX_RENDER_FILE_BYTES)
        throw std::runtime_error(QObject::tr("The picture is larger than the PDF engine takes.").toStdString());
    // A view of the same bytes without a copy, for QBuffer, which wants an array it may change;
    // `data` outlives it.
    QByteArray bytes = QByteArray::fromRawData(data.constData(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty() && sniffed_picture_type(data) == WEBP_TYPE)
        return QStringLiteral("webp");
    check_picture_data(data);
    // The name Qt gives the format, such as "png" or "jpeg", becomes the file's ending.
    return QString::fromLatin1(format);
}

// A failed write is no file to name again: the next run writes it anew.
bool write_failed(const PictureStore::Picture& picture)
{
    // The order counts: a refused picture has no valid future, and result() would wait for a write
    // still going on. Such a write counts as not failed.
    return picture.written.isValid() && picture.written.isFinished() && !picture.written.result().isEmpty();
}

}  // namespace

CheckedPicture checked_picture(QByteArray bytes)
{
    CheckedPicture checked;
    try {
        // Must come before the move, which empties `bytes`. When it throws, `checked` keeps no
        // bytes, only the refusal.
        checked.suffix = checked_picture_suffix(bytes);
        checked.bytes = std::move(bytes);
    } catch (const std::exception& e) {
        checked.refusal = QString::fromUtf8(e.what());
    }
    return checked;
}

CheckedPicture checked_base64_picture(QByteArrayView base64)
{
    QByteArray decoded = decoded_base64(base64);
    if (decoded.isEmpty())
        return {QByteArray(), QString(), QObject::tr("Its data is damaged.")};
    return checked_picture(std::move(decoded));
}

size_t qHash(const PictureStore::Fingerprint& fingerprint, size_t seed)
{
    return qHashMulti(seed, fingerprint.size, fingerprint.hash);
}

PictureStore::PictureStore() : seed_(size_t(QRandomGenerator::global()->generate64())) {}

// Delegates for the seed. With a folder given, _stored makes no temporary one.
PictureStore::PictureStore(QString folder) : PictureStore() { folder_ = std::move(folder); }

PictureStore::~PictureStore()
{
    // Writes may still be running, and the members, the temporary folder among them, go right
    // after this body.
    for (const auto& picture : std::as_const(by_bytes_))
        picture->written.waitForFinished();
}

PictureStore::Fingerprint PictureStore::fingerprint(QByteArrayView bytes) const
{
    // The seed is the store's own, so fingerprints compare only within one store.
    return {bytes.size(), qHash(bytes, seed_)};
}

quint64 PictureStore::run_started()
{
    const QMutexLocker lock(&mutex_);
    return ++runs_;
}

void PictureStore::run_ended(quint64 run)
{
    const QMutexLocker lock(&mutex_);
    // Refilled with this run's pictures alone. A picture in both maps is added once, because only
    // the first remove() still finds the run.
    last_ended_.clear();
    for (const auto& picture : std::as_const(by_bytes_))
        if (picture->runs.remove(run))
            last_ended_.append(picture);
    for (const auto& picture : std::as_const(by_base64_))
        if (picture->runs.remove(run))
            last_ended_.append(picture);
    // The texts of the last run that looked for tokens are kept, for the next to take.
    if (run == last_token_run_)
        tokens_found_.removeIf([run](const auto& entry) { return entry.value().run != run; });
    // Expects the mutex held and last_ended_ already filled.
    _forget_unused();
}

std::optional<QStringList> PictureStore::tokens_in(quint64 run, const QString& text)
{
    const QMutexLocker lock(&mutex_);
    // Runs can overlap: once run 4 has looked, a later look by run 3 leaves the number at 4, and
    // the end of run 3 discards no texts.
    last_token_run_ = std::max(last_token_run_, run);
    // Found by where the characters lie, not by what they say: a QString sharing the same data
    // hits, an equal text stored elsewhere misses.
    const auto found = tokens_found_.find(text.constData());
    if (found == tokens_found_.end() || found->text.size() != text.size())
        return std::nullopt;
    // Marks the text as used by this run, or the clearing in run_ended would drop it.
    found->run = run;
    return found->tokens;
}

void PictureStore::remember_tokens_in(quint64 run, const QString& text, const QStringList& tokens)
{
    const QMutexLocker lock(&mutex_);
    last_token_run_ = std::max(last_token_run_, run);
    tokens_found_.insert(text.constData(), {text, tokens, run});
}

void PictureStore::_forget_unused()
{
    // Kept: what a live run uses, and what the last run that ended used, for the next to name.
    const auto unused = [this](const std::shared_ptr<Picture>& picture) {
        return picture->runs.isEmpty() && !last_ended_.contains(picture);
    };
    // Only entries go here; files are deleted through by_bytes_, where every picture with a file
    // is stored.
    by_base64_.removeIf([&](const auto& entry) { return unused(entry.value()); });
    by_bytes_.removeIf([&](const auto& entry) {
        if (!unused(entry.value()))
            return false;
        // A write still going on could create the file again after its removal.
        entry.value()->written.waitForFinished();
        // Refused pictures have no path.
        if (!entry.value()->path.isEmpty())
            QFile::remove(entry.value()->path);
        return true;
    });
}

PictureStore::Held PictureStore::picture(quint64 run, const QByteArray& bytes)
{
    const Fingerprint key = fingerprint(bytes);
    {
        // Held for the lookup only, so that checking a large picture does not hold up other runs.
        // Two runs may then check the same bytes at once; _stored settles which picture stays.
        const QMutexLocker lock(&mutex_);
        if (const auto known = by_bytes_.constFind(key); known != by_bytes_.cend() && !write_failed(**known)) {
            (*known)->runs.insert(run);
            return *known;
        }
    }
    return _stored(run, by_bytes_, key, checked_picture(bytes));
}

PictureStore::Held PictureStore::picture_of_base64(quint64 run, QByteArrayView base64, const Fingerprint& text,
                                                   QFuture<CheckedPicture> decoded)
{
    {
        const QMutexLocker lock(&mutex_);
        if (const auto known = by_base64_.constFind(text); known != by_base64_.cend() && !write_failed(**known)) {
            (*known)->runs.insert(run);
            return *known;
        }
    }
    // A decoding started beforehand is waited for; without one the text is decoded here.
    const CheckedPicture checked = decoded.isValid() ? decoded.result() : checked_base64_picture(base64);
    // A refusal is kept under the text's fingerprint, so the same text is not decoded again while
    // the entry lasts.
    if (!checked.refusal.isEmpty())
        return _stored(run, by_base64_, text, checked);
    // Stored by its bytes, so a picture given once as bytes and once as Base64 shares one file.
    // _stored locks for itself, which is why the lock below comes after it.
    const Held stored = _stored(run, by_bytes_, fingerprint(checked.bytes), checked);
    const QMutexLocker lock(&mutex_);
    by_base64_.insert(text, std::const_pointer_cast<Picture>(stored));
    return stored;
}

bool PictureStore::knows_base64(const Fingerprint& text) const
{
    const QMutexLocker lock(&mutex_);
    // Marks no run as a user, so it does not keep the picture from being dropped.
    return by_base64_.contains(text);
}

PictureStore::Held PictureStore::_stored(quint64 run, Pictures& pictures, const Fingerprint& key,
                                         const CheckedPicture& checked)
{
    const QMutexLocker lock(&mutex_);
    // A reference into the map, created empty for a new key. Removing the key below ends it, so
    // that branch returns `picture` instead.
    std::shared_ptr<Picture>& stored = pictures[key];
    if (stored && !write_failed(*stored)) {  // another run stored the same bytes meanwhile
        stored->runs.insert(run);
        return stored;
    }
    auto picture = std::make_shared<Picture>();
    picture->runs.insert(run);
    if (!checked.refusal.isEmpty()) {
        picture->refusal = checked.refusal;
        return stored = picture;
    }
    // The temporary folder is made only when the first accepted picture needs it.
    if (folder_.isEmpty()) {
        own_folder_ = std::make_unique<QTemporaryDir>();
        if (!own_folder_->isValid()) {
            picture->refusal = own_folder_->errorString();  // told, and tried again by the next run
            pictures.remove(key);
            return picture;
        }
        folder_ = own_folder_->path();
    }
    stored = picture;
    // The counter only goes up, so a picture written anew after a failure gets a new name.
    picture->path = QDir(folder_).filePath(QStringLiteral("picture-%1.%2").arg(++files_).arg(checked.suffix));
    // Encoded for use as an address: a space in the folder's name becomes %20.
    picture->address = QString::fromLatin1(QUrl::fromLocalFile(picture->path).toEncoded());
    // The writing is no part of the document's text: it goes on while the text is built.
    picture->written = QtConcurrent::run([path = picture->path, data = checked.bytes] {
        // Works on its own copies of path and data, without touching the Picture or the lock. The
        // text returned is what write_failed reads: empty for success, and a short write counts as
        // a failure.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return file.errorString();
        return QString();
    });
    return picture;
}

QString PictureStore::folder() const
{
    // The folder can be set by _stored on another thread; until then it is empty unless one was
    // given.
    const QMutexLocker lock(&mutex_);
    return folder_;
}
