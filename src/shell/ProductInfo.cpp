/*
 * Returns the version compiled in as PICTOVA_VERSION and hands strictly parsed addresses to the
 * desktop.
 */
#include "shell/ProductInfo.h"

#include <QDesktopServices>
#include <QUrl>

QString ProductVersion() { return QStringLiteral(PICTOVA_VERSION); }

void OpenWebAddress(const QString& address) { QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode)); }
