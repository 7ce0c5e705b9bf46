/*
 * Turns text into a fixed 32-character name through Qt's MD5.
 */
#include "common/utils/encrypt_util.h"
#include <QCryptographicHash>

QString EncryptUtil::encodeMd5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
