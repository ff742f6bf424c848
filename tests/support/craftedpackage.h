#pragma once

#include "pythonrunner.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Package archives written by Python's zipfile, so that a test can put any
// index text and any entries into one: "package.dat" first, then the entries.

// A display name as the index stores it.
inline QString packageIndexName(const QString &name)
{
    return QString::fromLatin1(name.toUtf8().toHex());
}

// Writes the package with the model line and the category lines given; false
// when no Python with zipfile is there.
inline bool writeCraftedPackage(const QString &path, const QString &modelName, const QString &categoryLines,
                                const QList<QPair<QString, QByteArray>> &entries)
{
    const QString index = QStringLiteral("VORNE KEZ DATAMANAGER PACKAGE FILE\nVERSION:1\nMODELNAME:%1\n%2\n")
                              .arg(modelName, categoryLines);
    QStringList arguments{path, QString::fromLatin1(index.toUtf8().toHex())};
    for (const auto &[name, bytes] : entries)
        arguments << name << QString::fromLatin1(bytes.toHex());
    const QString output = runPython(QStringLiteral("import sys, zipfile\n"
                                                    "a = sys.argv[1:]\n"
                                                    "with zipfile.ZipFile(a[0], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                                    "    z.writestr('package.dat', bytes.fromhex(a[1]))\n"
                                                    "    for i in range(2, len(a), 2):\n"
                                                    "        z.writestr(a[i], bytes.fromhex(a[i + 1]))\n"
                                                    "print('written')\n"),
                                     arguments, {QStringLiteral("zipfile")});
    return output == QStringLiteral("written");
}
