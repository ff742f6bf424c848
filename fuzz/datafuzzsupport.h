#pragma once

#include <QByteArray>
#include <QList>

namespace kez::dman::data {
class DataCategory;
class KeyboardInfo;
} // namespace kez::dman::data

// Helpers of the data-file fuzz targets.
namespace kez::fuzz {

// Every data category, in a fixed order; the resources are registered first.
const QList<const dman::data::DataCategory *> &allDataCategories();
// The instrument models.
const QList<const dman::data::KeyboardInfo *> &allModels();

// Makes the stored CRC-32 of a data-file container match its data region, so
// that the checks behind it get fuzzed; leaves images too short to hold one alone.
void fixContainerCrc(QByteArray &image);

} // namespace kez::fuzz
