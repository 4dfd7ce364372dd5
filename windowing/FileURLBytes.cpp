/*
 * Parses the bytes strictly with QUrl, accepts only local file URLs with an absolute decoded path,
 * and builds the CFURL from that path.
 */
#include "windowing/FileURLBytes.h"

#include <QUrl>

CFURLRef CFURLCreateWithBytes(CFAllocatorRef, const std::uint8_t* bytes, CFIndex length, CFStringEncoding encoding,
                              CFURLRef) {
  if (!bytes || length <= 0) return nullptr;
  if (encoding != kCFStringEncodingUTF8 && encoding != kCFStringEncodingASCII) return nullptr;
  const QUrl url = QUrl::fromEncoded(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length)),
                                     QUrl::StrictMode);
  if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return nullptr;
  const QString host = url.host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return nullptr;
  const QString path = url.path(QUrl::FullyDecoded);
  // Tested on the decoded path, where %00 has already become a real NUL.
  if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return nullptr;
  return CFURLCreateWithPathText(path.toStdString(), kCFURLPOSIXPathStyle, path.endsWith(QLatin1Char('/')));
}
