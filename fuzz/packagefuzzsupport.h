#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Helpers of the package fuzz targets.
namespace kez::fuzz {

// The slot entries every fuzzed package index may name: (entry name, data).
const QList<QPair<QByteArray, QByteArray>> &packageSlotEntries();

// Runs every reading operation of a package on the package at `path`; when
// it loads and saves, the saved package must load with the same model name,
// categories and slot names.
void exercisePackage(const QString &path);

} // namespace kez::fuzz
