/*
 * Creates a drag payload that records the object it came from.
 */
#include "mimedata.h"

namespace kez::dman::data {

MimeData::MimeData(QObject *source) : source(source) {}

} // namespace kez::dman::data
