/*
 * Turns the pictures a document asks for into addresses, one per key, with a PictureStore behind
 * them. A key already in addresses_ is answered from there; otherwise the store is asked and
 * _taken() records its answer, a refused picture as an empty address. Base64 pictures can be
 * announced through foresee_base64(), and address_of_base64() later takes the prepared fingerprint
 * and decoding out of foreseen_. Accepted pictures queue in writes_, whose errors _finish_writes()
 * gathers when problems() is called or the object is destroyed.
 */
#include "publishing/run_pictures.h"

#include "publishing/picture_data_uri.h"
#include "publishing/publisher_log.h"

#include <QObject>
#include <QUrl>
#include <QSet>
#include <QtConcurrentMap>
#include <QtConcurrentRun>

RunPictures::RunPictures() : RunPictures(std::shared_ptr<PictureStore>()) {}

RunPictures::RunPictures(QString folder) : RunPictures(std::make_shared<PictureStore>(std::move(folder))) {}

// run_ is drawn from store_, which works because store_ is declared first: members are initialised
// in declaration order.
RunPictures::RunPictures(std::shared_ptr<PictureStore> store)
    : store_(store ? std::move(store) : std::make_shared<PictureStore>()), run_(store_->run_started())
{
}

RunPictures::~RunPictures()
{
    // Waits before run_ended(), so no write this run queued is still going when the store hears
    // that the run is over.
    _finish_writes();
    store_->run_ended(run_);
}

QString RunPictures::address(const QString& key, const std::function<QByteArray()>& bytes, const QString& label)
{
    if (const auto known = addresses_.constFind(key); known != addresses_.cend())
        return *known;
    try {
        return _taken(key, store_->picture(run_, bytes()), label);
    } catch (const std::exception& e) {
        _add_problem(label, QString::fromUtf8(e.what()));
        // operator[] stores an empty address for the key, so the next request returns at the top
        // and the problem is not listed twice.
        return addresses_[key];
    }
}

QString RunPictures::address_of_base64(const QString& key, QByteArrayView base64, const QString& item_name)
{
    if (const auto known = addresses_.constFind(key); known != addresses_.cend())
        return *known;
    // Without a foreseen entry the text is fingerprinted now, and an empty future tells that no
    // decoding was started.
    const Foreseen ahead = foreseen_.contains(key) ? foreseen_.take(key) : Foreseen{store_->fingerprint(base64), {}};
    return _taken(key, store_->picture_of_base64(run_, base64, ahead.text, ahead.decoded),
                  QObject::tr("the picture of the Sources item \"%1\"").arg(item_name));
}

void RunPictures::foresee_base64(const QString& key, QByteArrayView base64) { foresee_base64({{key, base64}}); }

void RunPictures::foresee_base64(const Base64Pictures& pictures)
{
    Base64Pictures unread;
    QSet<QString> keys;
    // A key repeated within the list is taken once: a, b, a gives two entries, and a is not
    // decoded twice.
    for (const auto& [key, base64] : pictures)
        if (!addresses_.contains(key) && !foreseen_.contains(key) && !keys.contains(key)) {
            keys.insert(key);
            unread.append({key, base64});
        }
    // blockingMapped() keeps the order of its input, so texts[at] belongs to unread[at].
    const QList<PictureStore::Fingerprint> texts =
        QtConcurrent::blockingMapped(unread, [store = store_.get()](const std::pair<QString, QByteArrayView>& picture) {
            return store->fingerprint(picture.second);
        });
    for (qsizetype at = 0; at < unread.size(); ++at) {
        Foreseen& ahead = foreseen_[unread[at].first];
        ahead.text = texts[at];
        if (store_->knows_base64(ahead.text))
            continue;  // nothing to decode: the text's fingerprint is all the run needs
        // The decoding may outlast the document's text: it works on a copy.
        ahead.decoded =
            QtConcurrent::run([copy = unread[at].second.toByteArray()] { return checked_base64_picture(copy); });
    }
}

std::optional<QStringList> RunPictures::tokens_in(const QString& text) { return store_->tokens_in(run_, text); }

void RunPictures::remember_tokens_in(const QString& text, const QStringList& tokens)
{
    store_->remember_tokens_in(run_, text, tokens);
}

QString RunPictures::_taken(const QString& key, const PictureStore::Held& picture, const QString& label)
{
    // The reference points into addresses_, so nothing below may insert there before the return: a
    // growing QHash moves its entries.
    QString& address = addresses_[key] = picture->address;
    if (address.isEmpty()) {
        _add_problem(label, picture->refusal);
        return address;
    }
    wrote_ = true;
    labels_.insert(address, label);
    writes_.append({label, picture});
    return address;
}

QString RunPictures::address_of_file(const QString& path)
{
    // A picture of the run's own, named again by the document.
    if (const QString own = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); labels_.contains(own))
        return own;
    return address(
        QStringLiteral("file:") + path, [&path] { return read_picture_file_bytes(path, QObject::tr("The picture")); },
        path);
}

const QStringList& RunPictures::problems()
{
    _finish_writes();
    return problems_;
}

void RunPictures::_finish_writes()
{
    // result() blocks until that write has ended. Clearing the list afterwards keeps a second call
    // from reporting the same error again.
    for (const PendingWrite& write : std::as_const(writes_))
        if (const QString error = write.picture->written.result(); !error.isEmpty())
            _add_problem(write.label, error);
    writes_.clear();
    foreseen_.clear();  // what the document never asked for
}

void RunPictures::_add_problem(const QString& label, const QString& reason)
{
    qCWarning(lcPublisher).noquote() << "Picture left out:" << label << reason;
    problems_.append(QObject::tr("A picture could not be read, so it is missing from the PDF:") + u'\n' + label + u'\n'
                     + reason);
}

QStringList RunPictures::folders() const { return wrote_ ? QStringList{store_->folder()} : QStringList(); }

QString RunPictures::label(const QString& address) const { return labels_.value(address, address); }
