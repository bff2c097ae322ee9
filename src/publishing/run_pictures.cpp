#include "publishing/run_pictures.h"

#include "publishing/picture_data_uri.h"

#include <QObject>

#include <algorithm>

namespace {

QString suffix_of_type(const QString& type) { return type.mid(type.indexOf(u'/') + 1); }

}  // namespace

QString RunPictures::address_of_base64(const QString& key, const QByteArray& base64, const QString& label,
                                       std::shared_ptr<const void> keeper)
{
    auto found = addresses_.constFind(key);
    if (found != addresses_.cend())
        return found.value();
    if (keeper && std::find(keepers_.cbegin(), keepers_.cend(), keeper) == keepers_.cend())
        keepers_.push_back(std::move(keeper));
    return addresses_
        .insert(key, add({QString(), base64, true}, base64_picture_type(base64),
                         QObject::tr("the picture of the Sources item \"%1\"").arg(label)))
        .value();
}

QString RunPictures::address_of_file(const QString& path)
{
    auto found = addresses_.constFind(path);
    if (found != addresses_.cend())
        return found.value();
    const QByteArray bytes = read_picture_file_checked(path, QObject::tr("The picture"));
    return addresses_.insert(path, add({QString(), bytes, false}, picture_file_type(path, bytes), path)).value();
}

QString RunPictures::label(const QString& address) const { return labels_.value(address, address); }

QString RunPictures::add(InlineFile file, const QString& type, const QString& label)
{
    // Numbered, so no name from outside reaches the address.
    file.address = QStringLiteral("%1:picture-%2.%3")
                       .arg(QLatin1String(RUN_FILE_SCHEME))
                       .arg(files_.size() + 1)
                       .arg(suffix_of_type(type));
    files_.append(file);
    labels_.insert(file.address, label);
    return file.address;
}
